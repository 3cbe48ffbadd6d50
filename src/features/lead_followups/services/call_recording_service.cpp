/*
 * Fetches the call recordings, turns one into a lead and judges by its address whether a recording
 * can be played. Both requests first await the auth headers and throw an AppError carrying the
 * status when the answer is no success. Parsing is strict: a record that does not fit makes the
 * whole fetch fail, so callers get a complete list or an exception.
 */
#include "features/lead_followups/services/call_recording_service.h"

#include "core/utils/date_utils.h"

#include "core/send/send_guard.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

namespace {

AppError unreadable()
{
    return AppError(QStringLiteral("A recording could not be read"));
}

// A missing key yields an undefined value, which is no string, so it fails just as null or a
// number does. An empty string passes.
QString required(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        throw unreadable();
    return v.toString();
}

} // namespace

CallRecording CallRecording::fromJson(const QJsonObject &o)
{
    CallRecording r;
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue duration = o.value(QStringLiteral("duration_seconds"));
    // The types are checked first because toInteger() would quietly turn a text or null into 0.
    if (!id.isDouble() || !duration.isDouble())
        throw unreadable();
    r.id = id.toInteger();
    r.durationSeconds = duration.toInteger();
    r.phoneNumber = required(o, "phone_number");
    r.callType = required(o, "call_type");
    r.callDateText = required(o, "call_datetime");
    // The moment is parsed from the kept text, and one that cannot be parsed rejects the record,
    // so dateText() has a valid time to format.
    r.callDateTime = date_utils::parseMoment(r.callDateText);
    if (!r.callDateTime.isValid())
        throw unreadable();
    r.audioUrl = required(o, "audio_url");
    r.status = required(o, "status");
    // The one optional field: null or a missing key leaves leadName as it was, while a number or
    // an object rejects the record.
    const QJsonValue lead = o.value(QStringLiteral("lead_name"));
    if (lead.isString())
        r.leadName = lead.toString();
    else if (!lead.isNull() && !lead.isUndefined())
        throw unreadable();
    return r;
}

// The C locale keeps English month names whatever the user's language: five past two in the
// afternoon of 3 March 2024 reads "03 Mar 2024, 02:05 PM".
QString CallRecording::dateText() const
{
    // Its own fields: a zoned time in UTC, a zone-less one as written.
    return QLocale::c().toString(callDateTime, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QCoro::Task<QList<CallRecording>> CallRecordingService::fetchRecordings()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    auto getting = net::get(ApiConfig::api(QStringLiteral("/call-recordings/")), headers);
    const net::Response r = co_await std::move(getting);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load recordings (%1)").arg(r.status), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A body that is not JSON gives a null document, which is no array either, so both cases end
    // here. An empty array is a valid answer and returns an empty list.
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load recordings (unreadable answer)"));
    QList<CallRecording> out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            throw unreadable();
        out.append(CallRecording::fromJson(v.toObject()));
    }
    co_return out;
}

QCoro::Task<> CallRecordingService::createLeadFromRecording(qint64 id, QString name,
                                                           QString idempotencyKey)
{
    const QString path =
        net::recordPath(QStringLiteral("/call-recordings/"), id, QStringLiteral("/create-lead/"));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    // Without a key the header is left out rather than sent empty.
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}}).toJson(QJsonDocument::Compact);
    auto posting = net::post(ApiConfig::api(path), headers, body);
    const net::Response r = co_await std::move(posting);
    // The server's own message wins; if it has none, the text names the status, as in "Lead
    // creation failed (500)". The body of a successful answer is not read.
    if (!r.isSuccess()) {
        const QString message = net::answerMessage(r.body);
        throw AppError(message.isEmpty()
                           ? QStringLiteral("Lead creation failed (%1)").arg(r.status)
                           : message,
                       r.status);
    }
}

bool CallRecordingService::isPlayableAudio(const QString &address)
{
    static const QStringList types{QStringLiteral("mp3"), QStringLiteral("wav"),
                                   QStringLiteral("m4a"), QStringLiteral("aac"),
                                   QStringLiteral("ogg"), QStringLiteral("oga"),
                                   QStringLiteral("opus"), QStringLiteral("amr"),
                                   QStringLiteral("3gp"), QStringLiteral("webm")};
    // Taking the path alone drops a query or fragment: "/rec/call.MP3?x=1" leaves "call.MP3" as
    // the last section, and its ending in lower case, "mp3", is on the list.
    const QString path = QUrl(address).path();
    const QString name = path.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf() gives -1 without a dot and 0 for a bare ".mp3"; both are turned down, since a
    // name must stand before the ending.
    return dot > 0 && types.contains(name.mid(dot + 1).toLower());
}
