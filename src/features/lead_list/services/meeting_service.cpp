/*
 * Builds the requests of the lead meeting endpoints and reads their answers. Each call takes the
 * signed-in user's headers from AuthService, sends through net, and turns an unwanted status into
 * an AppError, except the address look-up, which answers with nothing instead. The helpers at the
 * top read loosely typed JSON without failing, so DashboardMeeting::fromJson can take a partial
 * record. The functions keep no state between calls; the bodies come from static builders that can
 * be used without sending.
 */
#include "features/lead_list/services/meeting_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>
#include <chrono>

namespace {

constexpr auto kAddressLimit = std::chrono::seconds(12);

// Gives any scalar as text, so a field the server sends as a number or flag still shows. Missing,
// null, array and object values all give an empty string.
QString meetingText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers lose their fraction part: 5.0 reads "5", while 2.5 goes on to the 17-digit
        // form and reads "2.5".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    return {};
}

// Takes a JSON number or a numeric string, so 42 and " 42 " both give 42. Anything else, null and
// unreadable text included, gives 0, the same as a record without an id.
qint64 meetingInt(const QJsonValue &v)
{
    if (v.isDouble())
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Strict on purpose of the caller's flags: the string "true" or the number 1 counts as false, so
// an action is offered only on a real JSON true.
bool meetingFlag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() && v.toBool();
}

// Joins the id and an action word with slashes on both sides; id 7 with "start" ends in
// "/meetings/7/start/".
QString meetingUrl(qint64 meetingId, const QString &action)
{
    return ApiConfig::api(
        net::recordPath(QStringLiteral("/meetings/"), meetingId, QLatin1Char('/') + action + QLatin1Char('/')));
}

QByteArray meetingBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The signed-in headers plus the JSON content type. An exception from requireAuthHeaders passes
// through to the caller, before any request is sent.
QCoro::Task<net::Headers> meetingHeaders()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

// "<what> (<status>) <body>" unless the status is exactly 200.
void requireOk(const net::Response &r, const QString &what)
{
    if (r.status == 200)
        return;
    // The body is filled in last, so a "%1" inside the server's text is left as it is. The status
    // also travels as a number beside the message.
    throw AppError(
        QStringLiteral("%1 (%2) %3").arg(what).arg(r.status).arg(QString::fromUtf8(r.body)),
        r.status);
}

// An unknown coordinate becomes an explicit null, which keeps the key in the body instead of
// dropping it.
QJsonValue coordinate(std::optional<double> v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

DashboardMeeting DashboardMeeting::fromJson(const QJsonObject &o)
{
    DashboardMeeting m;
    m.id = meetingInt(o.value(QStringLiteral("id")));
    m.title = meetingText(o, QStringLiteral("title"));
    m.meetingType = meetingText(o, QStringLiteral("meeting_type"));
    m.bucket = meetingText(o, QStringLiteral("bucket"));
    m.scheduledDatetime = meetingText(o, QStringLiteral("scheduled_datetime"));
    m.location = meetingText(o, QStringLiteral("location"));
    m.meetingLink = meetingText(o, QStringLiteral("meeting_link"));
    m.startAddress = meetingText(o, QStringLiteral("start_address"));
    m.notes = meetingText(o, QStringLiteral("notes"));
    m.canStart = meetingFlag(o, QStringLiteral("can_start"));
    m.canComplete = meetingFlag(o, QStringLiteral("can_complete"));
    m.canCancel = meetingFlag(o, QStringLiteral("can_cancel"));
    return m;
}

// The text is parsed only here, on demand, so a meeting with an unreadable time still loads and
// merely lacks a time.
std::optional<QDateTime> DashboardMeeting::scheduledIst() const
{
    const QDateTime at = date_utils::reportDateValue(scheduledDatetime);
    if (!at.isValid())
        return std::nullopt;
    return date_utils::toIst(at);
}

// Both coordinate keys are always present, null when unknown. An address of spaces alone counts as
// empty and is left out; any other goes as given, outer spaces included.
QJsonObject MeetingService::startBody(std::optional<double> latitude,
                                      std::optional<double> longitude, const QString &address)
{
    QJsonObject body;
    body.insert(QStringLiteral("latitude"), coordinate(latitude));
    body.insert(QStringLiteral("longitude"), coordinate(longitude));
    if (!address.trimmed().isEmpty())
        body.insert(QStringLiteral("address"), address);
    return body;
}

QJsonObject MeetingService::completeBody(const QString &notes, std::optional<double> latitude,
                                         std::optional<double> longitude)
{
    QJsonObject body;
    body.insert(QStringLiteral("notes"), notes);
    // A position is sent whole or not at all: with only a latitude, neither key appears. This
    // differs from startBody, which sends nulls.
    if (latitude && longitude) {
        body.insert(QStringLiteral("latitude"), *latitude);
        body.insert(QStringLiteral("longitude"), *longitude);
    }
    return body;
}

// Tries rising precisions until the text reads back as the same double. For 77, one digit gives
// "8e+01", which is 80, and two give "77", which then becomes "77.0".
QString MeetingService::coordinateText(double value)
{
    QString text = QString::number(value, 'g', 17);
    // The shortest text that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // The short form may use an exponent: 100 matches at one digit as "1e+02". It is rewritten as
    // "100.0000000000", stripped to "100." and completed below to "100.0".
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        text = QString::number(value, 'f', 10).remove(QRegularExpression(QStringLiteral("0+$")));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    else if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    return text;
}

QCoro::Task<QList<DashboardMeeting>> MeetingService::fetchForLead(qint64 leadId)
{
    const QString url =
        ApiConfig::api(net::recordPath(QStringLiteral("/lms/meetings-dashboard/lead/"), leadId, QStringLiteral("/")));
    net::Headers headers = co_await meetingHeaders();
    net::Response r = co_await net::get(url, headers);
    // Only one retry: if no token comes back, or the second answer is again not 200, the status
    // check below throws. The headers are kept mutable so that the retry can swap in the new
    // token.
    if (r.status == 401) {
        const std::optional<QString> token = co_await AuthService::refreshAccessToken();
        if (token && !token->isEmpty()) {
            headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
            r = co_await net::get(url, headers);
        }
    }
    if (r.status != 200)
        throw AppError(QStringLiteral("Failed to load meetings"), r.status);
    // The list may be the whole answer or sit under "meetings". An object without that key gives
    // an empty list, while a body that is not JSON gives neither form and throws, even with status
    // 200.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    QJsonArray items;
    if (doc.isArray())
        items = doc.array();
    else if (doc.isObject())
        items = doc.object().value(QStringLiteral("meetings")).toArray();
    else
        throw AppError(QStringLiteral("Failed to load meetings"), r.status);
    QList<DashboardMeeting> meetings;
    for (const QJsonValue &v : items) {
        if (v.isObject())
            meetings.append(DashboardMeeting::fromJson(v.toObject()));
    }
    co_return meetings;
}

// The address is taken by value because the coroutine goes on after its caller's arguments may be
// gone; the same holds for the texts of the two calls below.
QCoro::Task<> MeetingService::startMeeting(qint64 meetingId, std::optional<double> latitude,
                                           std::optional<double> longitude, QString address)
{
    const QByteArray body = meetingBody(startBody(latitude, longitude, address));
    const net::Headers headers = co_await meetingHeaders();
    const QString url = meetingUrl(meetingId, QStringLiteral("start"));
    const net::Response r = co_await net::post(url, headers, body);
    requireOk(r, QStringLiteral("Failed to start meeting"));
}

QCoro::Task<> MeetingService::completeMeeting(qint64 meetingId, QString notes,
                                              std::optional<double> latitude,
                                              std::optional<double> longitude)
{
    const QByteArray body = meetingBody(completeBody(notes, latitude, longitude));
    const net::Headers headers = co_await meetingHeaders();
    const QString url = meetingUrl(meetingId, QStringLiteral("complete"));
    const net::Response r = co_await net::post(url, headers, body);
    requireOk(r, QStringLiteral("Failed to complete meeting"));
}

QCoro::Task<> MeetingService::cancelMeeting(qint64 meetingId, QString reason)
{
    QJsonObject request;
    request.insert(QStringLiteral("status"), QStringLiteral("CANCELLED"));
    request.insert(QStringLiteral("reason"), reason);
    const QByteArray body = meetingBody(request);
    const net::Headers headers = co_await meetingHeaders();
    const QString url = meetingUrl(meetingId, QStringLiteral("status"));
    // net::put takes the body before the headers, the reverse of net::post above.
    const net::Response r = co_await net::put(url, body, headers);
    requireOk(r, QStringLiteral("Failed to cancel meeting"));
}

QCoro::Task<std::optional<QString>> MeetingService::lookupAddress(double latitude, double longitude)
{
    // The header fetch and the request are both inside the try, so a missing sign-in or a time-out
    // gives no address instead of an exception.
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("latitude"), coordinateText(latitude));
        query.addQueryItem(QStringLiteral("longitude"), coordinateText(longitude));
        const QString url = ApiConfig::api(QStringLiteral("/meetings/address/")) +
                            QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
        net::Headers headers = co_await AuthService::requireAuthHeaders();
        // A GET carries no body, so no content type is sent with it.
        headers.remove(QStringLiteral("Content-Type"));
        const net::Timeout limit = kAddressLimit;
        const net::Response r = co_await net::get(url, headers, limit);
        if (r.status != 200)
            co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            co_return std::nullopt;
        const QString address = meetingText(doc.object(), QStringLiteral("address")).trimmed();
        if (address.isEmpty())
            co_return std::nullopt;
        co_return address;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
