/*
 * Talks to the backend about the meetings of a lead and turns replies into Meeting objects or
 * AppError. The writing calls share one path: build the URL and the JSON body, await the headers,
 * send, then let requireSuccess judge the answer. The body builders are plain functions without
 * network access, so what is sent can be checked on its own. Reading the list has its own stricter
 * checks, and the address lookup turns every failure into an empty result. No state is kept
 * between calls.
 */
#include "features/lead_meetings/services/meeting_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTimeZone>
#include <chrono>
#include <cmath>

namespace {

// Passed only to the address lookup; the other calls here set no limit of their own.
constexpr auto kAddressLimit = std::chrono::seconds(12);

// The default suffix ends the path at the record itself; an action such as "/start/" replaces it,
// so a suffix must bring its own slashes.
QString recordUrl(const QString &prefix, qint64 id, const QString &suffix = QStringLiteral("/"))
{
    return ApiConfig::api(net::recordPath(prefix, id, suffix));
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// For requests that carry a JSON body. A failure to get the session headers leaves through the
// co_await, before anything is sent.
QCoro::Task<net::Headers> jsonHeaders()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

// For GET requests, which have no body to describe, so the content type is taken out of the
// session headers.
QCoro::Task<net::Headers> bearerOnly()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.remove(QStringLiteral("Content-Type"));
    co_return h;
}

// "<what> (<status>) <body>" so that the server's message can be brought out; a body that is
// not a JSON object (an HTML error page) is left out.
void requireSuccess(const net::Response &r, const QString &what)
{
    if (r.isSuccess())
        return;
    // The second arg() also scans the text put in by the first, so what must not contain a place
    // marker such as %1. The callers pass fixed phrases.
    const QString head = QStringLiteral("%1 (%2)").arg(what).arg(r.status);
    // Text that fails to parse gives a null document, and a JSON array is no object either, so
    // both end with the short message. A 502 with an HTML page gives "Meeting create failed
    // (502)"; a 400 with {"a":1} gives "Meeting create failed (400) {"a":1}".
    if (!QJsonDocument::fromJson(r.body).isObject())
        throw AppError(head, r.status);
    throw AppError(head + QLatin1Char(' ') + QString::fromUtf8(r.body), r.status);
}

// An absent value becomes JSON null, while an empty string stays "", so the server can tell the
// two apart.
QJsonValue textOrNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue numberOrNull(std::optional<double> v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The conversion must come before formatting because the Z is simply appended: 10:30 at +05:30
// becomes 05:00:00.000Z.
QString MeetingService::utcText(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Tries 1 to 17 significant digits and keeps the first text that parses back to the same double;
// 17 are enough for any finite double. For 12.5, one and two digits fail and three give "12.5".
QString MeetingService::coordinateText(double value)
{
    QString text = QString::number(value, 'g', 17);
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // The 'g' format may choose an exponent: 100 already matches at one digit as "1e+02". It is
    // written again as "100.000000000000" and cut back to "100.", and the last step makes it
    // "100.0".
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        text = QString::number(value, 'f', 12);
        // Stops at the decimal point, which 12 decimals guarantee, so zeros of the whole part are
        // not cut.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    // A whole number such as "77" has no point yet and becomes "77.0".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    else if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    return text;
}

// All six keys are present every time; a missing link or location is sent as null and not left
// out.
QJsonObject MeetingService::createBody(const QString &title, const QString &meetingType,
                                       const QDateTime &scheduled,
                                       const std::optional<QString> &meetingLink,
                                       const std::optional<QString> &location, const QString &notes)
{
    return QJsonObject{{QStringLiteral("title"), title},
                       {QStringLiteral("meeting_type"), meetingType},
                       {QStringLiteral("scheduled_datetime"), utcText(scheduled)},
                       {QStringLiteral("meeting_link"), textOrNull(meetingLink)},
                       {QStringLiteral("location"), textOrNull(location)},
                       {QStringLiteral("notes"), notes}};
}

// Shares createBody so that both requests keep the same keys. A link survives only when the type
// is exactly "ONLINE" and the text is not empty; otherwise meeting_link is null. The location is
// passed on for every type.
QJsonObject MeetingService::editBody(const QString &title, const QString &meetingType,
                                     const QDateTime &scheduled,
                                     const std::optional<QString> &meetingLink,
                                     const std::optional<QString> &location, const QString &notes)
{
    const bool online = meetingType == QLatin1String("ONLINE");
    std::optional<QString> link;
    if (online && meetingLink && !meetingLink->isEmpty())
        link = meetingLink;
    return createBody(title, meetingType, scheduled, link, location, notes);
}

// Both position keys are always sent, each null on its own when unknown, whereas an empty address
// drops its key.
QJsonObject MeetingService::startBody(std::optional<double> latitude,
                                      std::optional<double> longitude, const QString &address)
{
    QJsonObject body{{QStringLiteral("latitude"), numberOrNull(latitude)},
                     {QStringLiteral("longitude"), numberOrNull(longitude)}};
    if (!address.isEmpty())
        body.insert(QStringLiteral("address"), address);
    return body;
}

QJsonObject MeetingService::completeBody(const QString &notes, std::optional<double> latitude,
                                         std::optional<double> longitude)
{
    QJsonObject body{{QStringLiteral("notes"), notes}};
    // Unlike startBody, a position counts only as a pair: with a latitude alone, neither key is
    // sent.
    if (latitude && longitude) {
        body.insert(QStringLiteral("latitude"), *latitude);
        body.insert(QStringLiteral("longitude"), *longitude);
    }
    return body;
}

// Failures give one fixed message without the server's text, so requireSuccess is not used here.
QCoro::Task<QList<Meeting>> MeetingService::fetchMeetings(qint64 leadId)
{
    const QString url = recordUrl(QStringLiteral("/lead-meetings/"), leadId);
    const net::Headers headers = co_await bearerOnly();
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load meetings"), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // Covers unparsable text as well as a wrong shape. An empty array passes and gives an empty
    // list.
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load meetings"), r.status);
    QList<Meeting> out;
    for (const QJsonValue &v : doc.array()) {
        // One element that is not an object fails the whole load; no partial list is returned.
        if (!v.isObject())
            throw AppError(QStringLiteral("Failed to load meetings"), r.status);
        out.append(Meeting::fromJson(v.toObject()));
    }
    co_return out;
}

// The parameters are taken by value because the coroutine suspends: its own copies stay valid
// after the caller's arguments are gone.
QCoro::Task<> MeetingService::createMeeting(qint64 leadId, QString title, QString meetingType,
                                            QDateTime scheduled, std::optional<QString> meetingLink,
                                            std::optional<QString> location, QString notes,
                                            QString idempotencyKey)
{
    const QString url = recordUrl(QStringLiteral("/lead-meetings/"), leadId);
    const QByteArray body =
        compact(createBody(title, meetingType, scheduled, meetingLink, location, notes));
    net::Headers headers = co_await jsonHeaders();
    // An empty key means no header at all, not a header with an empty value.
    if (!idempotencyKey.isEmpty())
        headers.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    const net::Response r = co_await net::post(url, headers, body);
    requireSuccess(r, QStringLiteral("Meeting create failed"));
}

QCoro::Task<> MeetingService::editMeeting(qint64 meetingId, QString title, QString meetingType,
                                          QDateTime scheduled, std::optional<QString> meetingLink,
                                          std::optional<QString> location, QString notes)
{
    const QString url = recordUrl(QStringLiteral("/meetings/"), meetingId);
    const QByteArray body =
        compact(editBody(title, meetingType, scheduled, meetingLink, location, notes));
    const net::Headers headers = co_await jsonHeaders();
    // net::put takes the body before the headers, the reverse of net::post.
    const net::Response r = co_await net::put(url, body, headers);
    requireSuccess(r, QStringLiteral("Meeting update failed"));
}

// A meeting can be started without a position; startBody then sends nulls.
QCoro::Task<> MeetingService::startMeeting(qint64 meetingId, std::optional<double> latitude,
                                           std::optional<double> longitude, QString address)
{
    const QString url =
        recordUrl(QStringLiteral("/meetings/"), meetingId, QStringLiteral("/start/"));
    const QByteArray body = compact(startBody(latitude, longitude, address));
    const net::Headers headers = co_await jsonHeaders();
    const net::Response r = co_await net::post(url, headers, body);
    requireSuccess(r, QStringLiteral("Failed to start meeting"));
}

QCoro::Task<> MeetingService::completeMeeting(qint64 meetingId, QString notes,
                                              std::optional<double> latitude,
                                              std::optional<double> longitude)
{
    const QString url =
        recordUrl(QStringLiteral("/meetings/"), meetingId, QStringLiteral("/complete/"));
    const QByteArray body = compact(completeBody(notes, latitude, longitude));
    const net::Headers headers = co_await jsonHeaders();
    const net::Response r = co_await net::post(url, headers, body);
    requireSuccess(r, QStringLiteral("Failed to complete meeting"));
}

// Cancelling is a status change sent with PUT. The reason key is sent even when the text is empty.
QCoro::Task<> MeetingService::cancelMeeting(qint64 meetingId, QString reason)
{
    const QString url =
        recordUrl(QStringLiteral("/meetings/"), meetingId, QStringLiteral("/status/"));
    const QByteArray body =
        compact(QJsonObject{{QStringLiteral("status"), QStringLiteral("CANCELLED")},
                            {QStringLiteral("reason"), reason}});
    const net::Headers headers = co_await jsonHeaders();
    const net::Response r = co_await net::put(url, body, headers);
    requireSuccess(r, QStringLiteral("Failed to cancel meeting"));
}

QCoro::Task<std::optional<QString>> MeetingService::lookupAddress(double latitude, double longitude)
{
    // The awaits for headers and reply are inside the try too, so a missing session or a network
    // error also ends as "no address" and callers need no handler.
    try {
        const QString url = ApiConfig::api(
            net::withQuery(QStringLiteral("/meetings/address/"),
                           {{QStringLiteral("latitude"), coordinateText(latitude)},
                            {QStringLiteral("longitude"), coordinateText(longitude)}}));
        const net::Headers headers = co_await bearerOnly();
        const net::Timeout limit = kAddressLimit;
        const net::Response r = co_await net::get(url, headers, limit);
        // Stricter than the other calls: a 2xx other than 200 counts as no address.
        if (r.status != 200)
            co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            co_return std::nullopt;
        const QJsonValue v = doc.object().value(QStringLiteral("address"));
        if (v.isNull() || v.isUndefined())
            co_return std::nullopt;
        // QJsonDocument holds only an array or object at the top, so a value that is not a string
        // is wrapped in an array and the brackets are cut off: 42 becomes "[42]", then "42".
        QString text =
            v.isString()
                ? v.toString()
                : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                      .mid(1)
                      .chopped(1);
        // Trimmed before the check so that an address of blanks counts as none.
        text = text.trimmed();
        if (text.isEmpty())
            co_return std::nullopt;
        co_return text;
    } catch (...) {
        co_return std::nullopt;
    }
}
