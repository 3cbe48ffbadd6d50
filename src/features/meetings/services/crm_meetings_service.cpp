/*
 * Talks to the CRM server about meetings, follow-ups and their report. Each call builds a path and
 * a query or JSON body, passes through send, which adds the sign-in headers and picks the HTTP
 * verb, and then turns the answer into model objects. Failed statuses and unreadable answers
 * become an AppError, whose text is taken from the server's body where it has one. The calls
 * differ in which error reader they use and in whether an empty answer is accepted, so choose the
 * helper by those two points.
 */
#include "features/meetings/services/crm_meetings_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/meetings/models/meeting_json.h"
#include "features/meetings/services/crm_meetings_service_frame.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace crm_meetings_frame;

// ---- Shared helpers

namespace crm_meetings_frame {

// An unset value leaves its key out of the query altogether. A value that is set but empty is
// still sent, as a key with empty text.
void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<QString> &value)
{
    if (value)
        q.append({key, *value});
}

void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        q.append({key, QString::number(*value)});
}

// An invalid date is treated like an unset one, so no empty day reaches the server. 7 March 2025
// is written as 2025-03-07.
void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<QDate> &value)
{
    if (value && value->isValid())
        q.append({key, value->toString(QStringLiteral("yyyy-MM-dd"))});
}

// Gives an explicit null for an unset or invalid day, where addOpt would drop the key.
QJsonValue dayOrNull(const std::optional<QDate> &day)
{
    if (!day || !day->isValid())
        return QJsonValue::Null;
    return day->toString(QStringLiteral("yyyy-MM-dd"));
}

// The orNull overloads keep the key in the JSON body with a null value, so the server can tell "no
// value" from a key that was not sent.
QJsonValue orNull(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// Never returns. Callers use it as the end of a failed check and carry on below it as if the check
// had passed, so it must keep throwing.
void badShape(const QString &what)
{
    throw AppError(QStringLiteral("Unreadable answer from the server (%1).").arg(what));
}

} // namespace crm_meetings_frame

namespace {

QString failedText(int status)
{
    return QStringLiteral("Request failed (%1).").arg(status);
}

// A value written into a message.
QString meetingsMessageText(const QJsonValue &v)
{
    return meeting_json::anyText(v).trimmed();
}

// Text of spaces alone counts as no message, so the user sees the status instead of a blank error.
QString orFailed(const QString &message, int status)
{
    return message.trimmed().isEmpty() ? failedText(status) : message;
}

// The key of an object's first member in the order the server wrote it (QJsonObject keeps
// its keys sorted); empty when the text does not start like an object with a key.
QString firstMemberKey(const QByteArray &body)
{
    const QByteArray text = body.trimmed();
    int i = 0;
    if (i >= text.size() || text.at(i) != '{')
        return {};
    ++i;
    // JSON allows blanks and line breaks between the brace and the first key.
    while (i < text.size() && QChar::isSpace(uchar(text.at(i))))
        ++i;
    if (i >= text.size() || text.at(i) != '"')
        return {};
    int end = i + 1;
    // Looks for the key's closing quote. A quote after a backslash belongs to the key, and a
    // doubled backslash cancels itself out, which is why the flag is reset after one character.
    for (bool escaped = false; end < text.size(); ++end) {
        if (escaped)
            escaped = false;
        else if (text.at(end) == '\\')
            escaped = true;
        else if (text.at(end) == '"')
            break;
    }
    // The key is cut out with its quotes and parsed as a one-item array, so the JSON parser
    // resolves its escapes. In {"phone":["Bad"]} the quotes stand at 1 and 7, so mid takes 7
    // characters and the array is ["phone"].
    const QByteArray array = "[" + text.mid(i, end - i + 1) + "]";
    return QJsonDocument::fromJson(array).array().at(0).toString();
}

// Needs a non-empty object, since the fallback reads begin(); both callers check that first. For
// {"title":"A","agenda":"B"} it gives "A", while the sorted QJsonObject alone would give "B".
QJsonValue firstMember(const QByteArray &body, const QJsonObject &o)
{
    const QString key = firstMemberKey(body);
    return o.contains(key) ? o.value(key) : o.begin().value();
}

} // namespace

// Looks for the message under "error", then "detail", then in the first member the server wrote. A
// body that is not a JSON object, or is an empty one, gives the status text.
QString CrmMeetingsService::errorOf(const QByteArray &body, int status)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || doc.object().isEmpty())
        return failedText(status);
    const QJsonObject o = doc.object();
    QJsonValue picked = o.value(QStringLiteral("error"));
    // Null and missing both move on to the next key. An empty string does not: it stays picked and
    // ends as the status text.
    if (picked.isNull() || picked.isUndefined())
        picked = o.value(QStringLiteral("detail"));
    if (picked.isNull() || picked.isUndefined())
        picked = firstMember(body, o);
    QString message;
    // A list of messages becomes one line, so ["Too long","Bad date"] reads "Too long Bad date".
    if (picked.isArray()) {
        QStringList parts;
        for (const QJsonValue &item : picked.toArray())
            parts.append(meetingsMessageText(item));
        message = parts.join(QLatin1Char(' '));
    } else {
        message = meetingsMessageText(picked);
    }
    return orFailed(message, status);
}

// Unlike errorOf, gives "error" and "detail" no precedence: the first member in the server's order
// is the message. A list keeps its brackets, so {"title":["Too long","Bad"]} reads "[Too long,
// Bad]".
QString CrmMeetingsService::postErrorOf(const QByteArray &body, int status)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || doc.object().isEmpty())
        return failedText(status);
    const QJsonValue first = firstMember(body, doc.object());
    if (first.isArray()) {
        QStringList parts;
        for (const QJsonValue &item : first.toArray())
            parts.append(meetingsMessageText(item));
        return orFailed(
            QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]"), status);
    }
    return orFailed(meetingsMessageText(first), status);
}

// Here a blank "error" also moves on to "detail". A body that does not parse yields an empty
// object, so it ends at the fixed text, which carries no status.
QString CrmMeetingsService::reportErrorOf(const QByteArray &body)
{
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    for (const char *key : {"error", "detail"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isNull() && !v.isUndefined() && !meetingsMessageText(v).isEmpty())
            return meetingsMessageText(v);
    }
    return QStringLiteral("Could not build the report");
}

// The two parts are independent: team is sent only when true, and an employee can be named with or
// without it.
CrmMeetingsService::Query CrmMeetingsService::scope(bool team, std::optional<qint64> employeeId)
{
    Query q;
    if (team)
        q.append({QStringLiteral("team"), QStringLiteral("1")});
    addOpt(q, QStringLiteral("employee"), employeeId);
    return q;
}

// The bounds are texts and go out as given, with no date check or reformatting; either one can be
// left open.
CrmMeetingsService::Query CrmMeetingsService::contactViewWindow(const std::optional<QString> &from,
                                                                const std::optional<QString> &to)
{
    Query q;
    addOpt(q, QStringLiteral("from"), from);
    addOpt(q, QStringLiteral("to"), to);
    return q;
}

// The pattern writes no zone, so the time is moved to UTC first and the Z is added by hand. 10:30
// on 7 March 2025 at UTC+5:30 becomes 2025-03-07T05:00:00.000Z.
QString CrmMeetingsService::utcText(const QDateTime &local)
{
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// The tail is given without a leading slash, which is added here. An unknown type throws before
// any request is made.
QString CrmMeetingsService::partyPath(const QString &partyType, qint64 partyId, const QString &tail)
{
    // Only the two party types and a read id ever go into a path.
    if (partyType != QLatin1String("client") && partyType != QLatin1String("associate"))
        throw AppError(
            QStringLiteral("Unknown party type \"%1\": nothing was sent.").arg(partyType));
    net::requireId(partyId, QStringLiteral("the ") + partyType);
    return net::recordPath(QStringLiteral("/crm/parties/%1/").arg(partyType), partyId,
                           QLatin1Char('/') + tail);
}

// ---- Transport

QCoro::Task<CrmMeetingsService::Answer> CrmMeetingsService::send(QByteArray method,
                                                                 QString pathAndQuery,
                                                                 std::optional<QByteArray> body,
                                                                 QString idempotencyKey)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    // Without a key the header is left out rather than sent empty.
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QString address = ApiConfig::api(pathAndQuery);
    net::Response r;
    // Any method other than these three goes out as a DELETE, so a new verb needs its own branch.
    if (method == "GET")
        r = co_await net::get(address, headers);
    else if (method == "POST")
        r = co_await net::post(address, headers, body);
    else if (method == "PATCH") {
        // A PATCH always carries a body: without one, an empty JSON object is sent.
        const QByteArray patchBody = body.value_or(QByteArray("{}"));
        r = co_await net::patch(address, patchBody, headers);
    } else
        r = co_await net::del(address, headers, body);
    // The status is not judged here. Each caller decides what counts as success and which error
    // reader suits it.
    co_return Answer{r.status, r.body};
}

// Only status 200 is a success for a read. The result is an array or an object, and an empty body
// fails as "not JSON".
QCoro::Task<QJsonValue> CrmMeetingsService::getJson(QString path, Query query)
{
    const QByteArray method("GET");
    const QString address = net::withQuery(path, query);
    const std::optional<QByteArray> noBody;
    const Answer a = co_await send(method, address, noBody);
    if (a.status != 200)
        throw AppError(errorOf(a.body, a.status), a.status);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(a.body, &error);
    if (error.error != QJsonParseError::NoError)
        badShape(QStringLiteral("not JSON"));
    // A parsed QJsonDocument holds either an array or an object, so what is not an array is taken
    // as an object.
    co_return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// For endpoints that must answer with an object; an array throws instead of being read as an empty
// record.
QCoro::Task<QJsonObject> CrmMeetingsService::getObject(QString path, Query query)
{
    const QJsonValue v = co_await getJson(path, query);
    if (!v.isObject())
        badShape(QStringLiteral("not an object"));
    co_return v.toObject();
}

namespace {

// An empty body counts as an empty object, for writes that answer with nothing. Any other body
// must be a JSON object, or this throws even though the request itself succeeded.
QJsonObject meetingsObjectOf(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        crm_meetings_frame::badShape(QStringLiteral("not an object"));
    return doc.object();
}

QByteArray meetingsBodyText(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Failures are worded by postErrorOf, not errorOf, so the text differs from that of postChecked
// and patchJson. The idempotency key is optional; an empty one sends no header.
QCoro::Task<QJsonObject> CrmMeetingsService::postJson(QString path, QJsonObject body,
                                                      QString idempotencyKey)
{
    const QByteArray method("POST");
    const std::optional<QByteArray> text = meetingsBodyText(body);
    const Answer a = co_await send(method, path, text, idempotencyKey);
    if (!a.ok())
        throw AppError(postErrorOf(a.body, a.status), a.status);
    co_return meetingsObjectOf(a.body);
}

// Differs from postJson in three ways: the body may be absent, in which case none is sent, errors
// go through errorOf, and an empty answer is a failure.
QCoro::Task<QJsonObject> CrmMeetingsService::postChecked(QString path,
                                                         std::optional<QJsonObject> body)
{
    const QByteArray method("POST");
    std::optional<QByteArray> text;
    if (body)
        text = meetingsBodyText(*body);
    const Answer a = co_await send(method, path, text);
    if (!a.ok())
        throw AppError(errorOf(a.body, a.status), a.status);
    // What these posts ask for is their answer: an empty one is none.
    if (a.body.trimmed().isEmpty())
        crm_meetings_frame::badShape(QStringLiteral("empty"));
    co_return meetingsObjectOf(a.body);
}

// Accepts an empty answer as an empty object, so a caller that reads fields from the result must
// allow for missing ones.
QCoro::Task<QJsonObject> CrmMeetingsService::patchJson(QString path, QJsonObject body)
{
    const QByteArray method("PATCH");
    const std::optional<QByteArray> text = meetingsBodyText(body);
    const Answer a = co_await send(method, path, text);
    if (!a.ok())
        throw AppError(errorOf(a.body, a.status), a.status);
    co_return meetingsObjectOf(a.body);
}

// ---- Meetings, invitations and follow-ups

namespace {

// The id is checked before it enters the path. An empty tail addresses the meeting itself; a tail
// such as "start/" names an action and brings its own closing slash.
QString meetingPath(qint64 id, const QString &tail = {})
{
    net::requireId(id, QStringLiteral("the meeting"));
    return net::recordPath(QStringLiteral("/crm/meetings/"), id, QLatin1Char('/') + tail);
}

QList<CrmMeeting> meetingsOf(const QJsonValue &v, int *skipped)
{
    return recordsOf<CrmMeeting>(v, QStringLiteral("meetings"), skipped);
}

} // namespace

// "when" and "page" are always sent, and the other filters only when set. The search text is a
// plain string, so there empty means no search.
QCoro::Task<CrmMeetingPage> CrmMeetingsService::fetchMeetingPage(CrmMeetingQuery query)
{
    Query q{{QStringLiteral("when"), query.when}};
    addOpt(q, QStringLiteral("campaign"), query.campaign);
    q.append({QStringLiteral("page"), QString::number(query.page)});
    addOpt(q, QStringLiteral("meeting_type"), query.meetingType);
    addOpt(q, QStringLiteral("party_type"), query.partyType);
    addOpt(q, QStringLiteral("employee"), query.employeeId);
    addOpt(q, QStringLiteral("date_from"), query.dateFrom);
    addOpt(q, QStringLiteral("date_to"), query.dateTo);
    if (!query.search.isEmpty())
        q.append({QStringLiteral("search"), query.search});
    const QString path = QStringLiteral("/crm/meetings/");
    const QJsonObject o = co_await getObject(path, q);
    co_return CrmMeetingPage::fromJson(o);
}

QCoro::Task<QList<CrmMeeting>> CrmMeetingsService::fetchMeetings(qint64 partyId, QString partyType,
                                                                 int *skipped)
{
    const Query q{{QStringLiteral("party_type"), partyType},
                  {QStringLiteral("party_id"), QString::number(partyId)}};
    const QString path = QStringLiteral("/crm/meetings/");
    const QJsonValue v = co_await getJson(path, q);
    // The answer may be a bare array or an object with the list under "results"; both end up in
    // the same reader, which gets skipped to report the records it left out.
    co_return meetingsOf(v.isObject() ? v.toObject().value(QStringLiteral("results")) : v, skipped);
}

QCoro::Task<CrmMeeting> CrmMeetingsService::fetchMeeting(qint64 id)
{
    const QString path = meetingPath(id);
    const Query none;
    const QJsonObject o = co_await getObject(path, none);
    co_return CrmMeeting::fromJson(o);
}

// Unset optional fields are left out, not sent as null. Title, type, time, agenda and both
// attendee fields are always present, so with no one chosen "attendees" is an empty array.
QJsonObject CrmMeetingsService::meetingBody(const CrmNewMeeting &m)
{
    QJsonObject body;
    if (m.client)
        body.insert(QStringLiteral("client"), *m.client);
    if (m.associate)
        body.insert(QStringLiteral("associate"), *m.associate);
    body.insert(QStringLiteral("title"), m.title);
    body.insert(QStringLiteral("meeting_type"), m.meetingType);
    // Expects a valid time; createMeeting checks that before it calls this.
    body.insert(QStringLiteral("scheduled_datetime"), utcText(m.scheduled));
    if (m.meetingLink)
        body.insert(QStringLiteral("meeting_link"), *m.meetingLink);
    if (m.location)
        body.insert(QStringLiteral("location"), *m.location);
    body.insert(QStringLiteral("agenda"), m.agenda);
    QJsonArray attendees;
    for (qint64 id : m.attendees)
        attendees.append(id);
    body.insert(QStringLiteral("attendees"), attendees);
    body.insert(QStringLiteral("external_attendees"), m.externalAttendees);
    if (m.campaign)
        body.insert(QStringLiteral("campaign"), *m.campaign);
    return body;
}

// The time is checked before the body is built, so an unset date fails with its own message and
// nothing is sent. Repeating a failed attempt under the same key lets the server recognise it as
// the same creation.
QCoro::Task<CrmMeeting> CrmMeetingsService::createMeeting(CrmNewMeeting m, QString idempotencyKey)
{
    if (!m.scheduled.isValid())
        throw AppError(QStringLiteral("Pick the date."));
    const QJsonObject body = meetingBody(m);
    const QString path = QStringLiteral("/crm/meetings/");
    const QJsonObject o = co_await postJson(path, body, idempotencyKey);
    co_return CrmMeeting::fromJson(o);
}

// An unknown place does not stop the start: its parts go out as nulls with the keys still present.
// The answer's content is dropped, yet it must still be empty or a JSON object for postJson to
// succeed.
QCoro::Task<> CrmMeetingsService::startMeeting(qint64 id, CrmMeetingPlace place)
{
    const QJsonObject body{{QStringLiteral("start_latitude"), orNull(place.latitude)},
                           {QStringLiteral("start_longitude"), orNull(place.longitude)},
                           {QStringLiteral("start_location"), orNull(place.location)}};
    const QString path = meetingPath(id, QStringLiteral("start/"));
    co_await postJson(path, body);
}

// Works like startMeeting, with the place under the "end_" keys and the notes sent even when
// empty.
QCoro::Task<> CrmMeetingsService::completeMeeting(qint64 id, CrmMeetingPlace place, QString notes)
{
    const QJsonObject body{{QStringLiteral("notes"), notes},
                           {QStringLiteral("end_latitude"), orNull(place.latitude)},
                           {QStringLiteral("end_longitude"), orNull(place.longitude)},
                           {QStringLiteral("end_location"), orNull(place.location)}};
    const QString path = meetingPath(id, QStringLiteral("complete/"));
    co_await postJson(path, body);
}

// Returns what the server lists under "emailed_to", so the caller can tell the user who was told
// of the cancellation.
QCoro::Task<QStringList> CrmMeetingsService::cancelMeeting(qint64 id, QString reason)
{
    const QString path = meetingPath(id, QStringLiteral("cancel/"));
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    const QJsonObject o = co_await postJson(path, body);
    co_return meeting_json::texts(o, QStringLiteral("emailed_to"));
}

QCoro::Task<QStringList> CrmMeetingsService::sendInvite(qint64 id)
{
    const QString path = meetingPath(id, QStringLiteral("send-invite/"));
    // Left empty on purpose: postJson always sends a body, so this goes out as {}.
    const QJsonObject body;
    const QJsonObject o = co_await postJson(path, body);
    co_return meeting_json::texts(o, QStringLiteral("recipients"));
}

// A client or associate that is not given is left out of the body; channel and note are always
// there.
QJsonObject CrmMeetingsService::followUpBody(const QString &channel, const QString &note,
                                             std::optional<QDate> nextDate,
                                             std::optional<qint64> clientId,
                                             std::optional<qint64> associateId)
{
    QJsonObject body;
    if (clientId)
        body.insert(QStringLiteral("client"), *clientId);
    if (associateId)
        body.insert(QStringLiteral("associate"), *associateId);
    body.insert(QStringLiteral("channel"), channel);
    body.insert(QStringLiteral("note"), note);
    // An invalid date is dropped along with its key, so dayOrNull only formats here and never
    // yields its null.
    if (nextDate && nextDate->isValid())
        body.insert(QStringLiteral("next_followup_date"), dayOrNull(nextDate));
    return body;
}

// Returns the follow-up as the server stored it, read from the answer and not from the arguments.
QCoro::Task<CrmFollowUp> CrmMeetingsService::createFollowUp(QString channel, QString note,
                                                            std::optional<QDate> nextDate,
                                                            std::optional<qint64> clientId,
                                                            std::optional<qint64> associateId,
                                                            QString idempotencyKey)
{
    const QJsonObject body = followUpBody(channel, note, nextDate, clientId, associateId);
    const QString path = QStringLiteral("/crm/followups/");
    const QJsonObject o = co_await postJson(path, body, idempotencyKey);
    co_return CrmFollowUp::fromJson(o);
}

// Writes through skipped after the await, so the pointer must stay valid until the task has
// finished; null is allowed.
QCoro::Task<QList<CrmMeetingAttendee>> CrmMeetingsService::fetchAttendeeOptions(int *skipped)
{
    const QString path = QStringLiteral("/crm/meetings/attendee-options/");
    const Query none;
    const QJsonValue v = co_await getJson(path, none);
    if (!v.isArray())
        badShape(QStringLiteral("attendee options"));
    QList<CrmMeetingAttendee> out;
    int unread = 0;
    for (const QJsonValue &item : v.toArray()) {
        // One bad entry does not cost the whole list: it is counted and the loop goes on. Of three
        // entries with one unreadable, two are returned and skipped becomes 1.
        try {
            if (!item.isObject())
                throw AppError(QStringLiteral("Unreadable attendee option."));
            out.append(CrmMeetingAttendee::fromJson(item.toObject()));
        } catch (const std::exception &) {
            ++unread;
        }
    }
    // Written on every successful read, zero included, so a count left from an earlier call is
    // replaced. If the request itself throws, it is left as it was.
    if (skipped)
        *skipped = unread;
    co_return out;
}

QCoro::Task<CrmMeetingEmployeeOptions> CrmMeetingsService::fetchEmployeeOptions()
{
    const QString path = QStringLiteral("/crm/meetings/employee-options/");
    const Query none;
    const QJsonObject o = co_await getObject(path, none);
    co_return CrmMeetingEmployeeOptions::fromJson(o);
}

// ---- Meetings and follow-ups report

QCoro::Task<QJsonObject> CrmMeetingsService::fetchReportPreview(Query query)
{
    // Goes to send directly instead of through getObject, so that a failure is worded by
    // reportErrorOf.
    const QByteArray method("GET");
    const QString path = net::withQuery(QStringLiteral("/crm/meetings-followups/report/"), query);
    const std::optional<QByteArray> noBody;
    const Answer a = co_await send(method, path, noBody);
    if (a.status != 200)
        throw AppError(reportErrorOf(a.body), a.status);
    // A read always has a body; an empty 200 is no preview.
    if (a.body.trimmed().isEmpty())
        badShape(QStringLiteral("no preview"));
    co_return meetingsObjectOf(a.body);
}

QCoro::Task<QByteArray> CrmMeetingsService::downloadReport(Query query)
{
    const QByteArray method("GET");
    const QString path =
        net::withQuery(QStringLiteral("/crm/meetings-followups/report/export/"), query);
    const std::optional<QByteArray> noBody;
    const Answer a = co_await send(method, path, noBody);
    if (a.status != 200)
        throw AppError(reportErrorOf(a.body), a.status);
    // The body is the file itself, so it is returned as raw bytes and never parsed as JSON; only
    // the error path reads it as text.
    co_return a.body;
}
