/*
 * Reads parties and what belongs to them, edits their notes and fetches the contact-view audit.
 * Calls on one party build their path with partyPath; the wider ones use a fixed path and a query
 * that leaves out absent filters. Notes are timeline entries: they are added under the path the
 * timeline is read from, and changed or deleted there by entry id. Both gap calls read one
 * endpoint through gapsByType, one adding up the counts per party type and the other keeping them
 * apart.
 */
#include "features/meetings/services/crm_meetings_service.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "features/meetings/models/meeting_json.h"
#include "features/meetings/services/crm_meetings_service_frame.h"

#include <QJsonArray>

using namespace crm_meetings_frame;

namespace {

// Refuses a field before any request is made, because fetchPartyContact uses it twice: as the
// query value and as the key to read from the answer. The match is exact, so "Email" is refused.
void requireField(const QString &field)
{
    static const QStringList known{QStringLiteral("mobile"), QStringLiteral("email"),
                                   QStringLiteral("address")};
    if (!known.contains(field))
        throw AppError(
            QStringLiteral("Unknown contact field \"%1\": nothing was sent.").arg(field));
}

// Reads an object of objects, party type first and gap second: {"client": {"x": 2, "y": 3}} gives
// out["client"]["y"] = 3. An empty inner object keeps its party type with no counts.
QMap<QString, QMap<QString, int>> gapsByType(const QJsonObject &o)
{
    QMap<QString, QMap<QString, int>> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        // One party type of the wrong shape fails the whole answer instead of being skipped, since
        // a total with a type missing would look complete.
        if (!it.value().isObject())
            meeting_json::fail(it.key(), QStringLiteral("is not an object"));
        out.insert(it.key(), meeting_json::counts(it.value(), it.key()));
    }
    return out;
}

} // namespace

QCoro::Task<CrmPartyDirectoryPage> CrmMeetingsService::fetchDirectory(CrmDirectoryQuery query)
{
    const QString path = QStringLiteral("/crm/meetings-followups/directory/");
    // Type and page are sent on each call, the defaults included; the filters below go only when
    // they are set.
    Query q{{QStringLiteral("type"), query.partyType},
            {QStringLiteral("page"), QString::number(query.page)}};
    if (!query.search.isEmpty())
        q.append({QStringLiteral("search"), query.search});
    addOpt(q, QStringLiteral("campaign"), query.campaignId);
    addOpt(q, QStringLiteral("gap"), query.gap);
    // Several products travel as one parameter: "a" and "b" become product=a,b.
    if (!query.products.isEmpty())
        q.append({QStringLiteral("product"), query.products.join(QLatin1Char(','))});
    addOpt(q, QStringLiteral("associate"), query.associateId);
    // The team flag follows the query here, so an employee can be sent without it, unlike in
    // fetchGapCounts, which sets it on each call.
    q.append(scope(query.team, query.employeeId));
    const QJsonObject o = co_await getObject(path, q);
    co_return CrmPartyDirectoryPage::fromJson(o);
}

QCoro::Task<QMap<QString, int>> CrmMeetingsService::fetchGapCounts(std::optional<qint64> employeeId)
{
    const QString path = QStringLiteral("/crm/meetings-followups/gaps/");
    const Query q = scope(true, employeeId);
    const QJsonObject o = co_await getObject(path, q);
    QMap<QString, int> out;
    const auto byType = gapsByType(o);
    for (auto it = byType.begin(); it != byType.end(); ++it) {
        // The sum starts again for each party type: {"client": {"x": 2, "y": 3}} gives client = 5.
        // A type without counts stays in the result with 0, so callers can tell it from a type the
        // server did not name.
        int sum = 0;
        for (int n : it.value())
            sum += n;
        out.insert(it.key(), sum);
    }
    co_return out;
}

QCoro::Task<QMap<QString, QMap<QString, int>>>
CrmMeetingsService::fetchGapCountsByType(QStringList products)
{
    const QString path = QStringLiteral("/crm/meetings-followups/gaps/");
    // No scope is sent from here: neither the team flag nor an employee, only the products.
    Query q;
    if (!products.isEmpty())
        q.append({QStringLiteral("product"), products.join(QLatin1Char(','))});
    const QJsonObject o = co_await getObject(path, q);
    co_return gapsByType(o);
}

QCoro::Task<QJsonObject> CrmMeetingsService::fetchDashboard(std::optional<qint64> employeeId)
{
    const QString path = QStringLiteral("/crm/meetings-followups/dashboard/");
    Query q;
    // Only the employee is sent, without the team flag that scope could add. The answer is handed
    // on undecoded, so its shape is the caller's to check.
    addOpt(q, QStringLiteral("employee"), employeeId);
    co_return co_await getObject(path, q);
}

QCoro::Task<int> CrmMeetingsService::readMoods(QList<QPair<QString, qint64>> parties)
{
    const QString path = QStringLiteral("/crm/meetings-followups/ai-moods/");
    QJsonArray list;
    // Pairs keep the caller's order and duplicates, and an empty list still makes the request,
    // with "parties": [].
    for (const auto &p : parties)
        list.append(
            QJsonObject{{QStringLiteral("type"), p.first}, {QStringLiteral("id"), p.second}});
    const std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("parties"), list}};
    const QJsonObject o = co_await postChecked(path, body);
    // Counts the entries the server returned, not the parties sent. The moods themselves are
    // dropped, so a caller that wants to show them has to read them by another call.
    co_return static_cast<int>(meeting_json::list(o, QStringLiteral("moods")).size());
}

QCoro::Task<QList<CrmTimelineEntry>> CrmMeetingsService::fetchPartyTimeline(QString partyType,
                                                                            qint64 partyId,
                                                                            int *skipped)
{
    const QString path = partyPath(partyType, partyId, QStringLiteral("timeline/"));
    const Query none;
    const QJsonValue v = co_await getJson(path, none);
    // The timeline is a bare JSON list, hence getJson rather than getObject. *skipped is written
    // only after a good answer: it must stay alive across the await, and after a failure it still
    // holds its earlier value.
    co_return recordsOf<CrmTimelineEntry>(v, QStringLiteral("timeline"), skipped);
}

QCoro::Task<CrmPartyProfile> CrmMeetingsService::fetchPartyProfile(QString partyType,
                                                                   qint64 partyId)
{
    const QString path = partyPath(partyType, partyId, QStringLiteral("profile/"));
    const Query none;
    const QJsonObject o = co_await getObject(path, none);
    co_return CrmPartyProfile::fromJson(o);
}

QCoro::Task<QString> CrmMeetingsService::fetchPartyContact(QString partyType, qint64 partyId,
                                                           QString field)
{
    // The check runs inside the coroutine, so the caller meets the exception when it awaits the
    // task, not at the call itself.
    requireField(field);
    const QString path = partyPath(partyType, partyId, QStringLiteral("contact/"));
    const Query q{{QStringLiteral("field"), field}};
    const QJsonObject o = co_await getObject(path, q);
    // The answer is read under the key that was asked for: a request for "email" reads "email" and
    // nothing else.
    co_return meeting_json::anyText(o, field).trimmed();
}

QCoro::Task<CrmTimelineEntry> CrmMeetingsService::addPartyNote(QString partyType, qint64 partyId,
                                                               QString note)
{
    const QString path = partyPath(partyType, partyId, QStringLiteral("timeline/"));
    const QJsonObject body{{QStringLiteral("note"), note}};
    const QJsonObject o = co_await postJson(path, body);
    co_return CrmTimelineEntry::fromJson(o);
}

QCoro::Task<CrmTimelineEntry> CrmMeetingsService::updatePartyNote(QString partyType, qint64 partyId,
                                                                  qint64 entryId, QString note)
{
    // Only the entry id is checked here, before it goes into the path. recordPath builds just the
    // tail, which partyPath then sets behind the party's own part.
    net::requireId(entryId, QStringLiteral("the note"));
    const QString path =
        partyPath(partyType, partyId,
                  net::recordPath(QStringLiteral("timeline/"), entryId, QStringLiteral("/")));
    const QJsonObject body{{QStringLiteral("note"), note}};
    const QJsonObject o = co_await patchJson(path, body);
    co_return CrmTimelineEntry::fromJson(o);
}

QCoro::Task<> CrmMeetingsService::deletePartyNote(QString partyType, qint64 partyId, qint64 entryId)
{
    net::requireId(entryId, QStringLiteral("the note"));
    const QByteArray method("DELETE");
    const QString path =
        partyPath(partyType, partyId,
                  net::recordPath(QStringLiteral("timeline/"), entryId, QStringLiteral("/")));
    const std::optional<QByteArray> noBody;
    const Answer a = co_await send(method, path, noBody);
    // A delete has no entry to decode, so the status alone decides and an empty 2xx body is a
    // success.
    if (!a.ok())
        throw AppError(errorOf(a.body, a.status), a.status);
}

QCoro::Task<CrmContactViewReport>
CrmMeetingsService::fetchContactViewReport(CrmContactViewQuery query)
{
    const QString path = QStringLiteral("/crm/reports/contact-views/");
    // Turns a day into the text contactViewWindow expects. An invalid QDate counts as absent: its
    // toString() is empty, and without this test the query would carry an empty bound.
    const auto day = [](const std::optional<QDate> &d) -> std::optional<QString> {
        if (!d || !d->isValid())
            return std::nullopt;
        return d->toString(QStringLiteral("yyyy-MM-dd"));
    };
    Query q = contactViewWindow(day(query.from), day(query.to));
    q.append({QStringLiteral("page"), QString::number(query.page)});
    if (!query.search.isEmpty())
        q.append({QStringLiteral("search"), query.search});
    addOpt(q, QStringLiteral("viewer"), query.viewerId);
    addOpt(q, QStringLiteral("party_type"), query.partyType);
    addOpt(q, QStringLiteral("field"), query.field);
    const QJsonObject o = co_await getObject(path, q);
    co_return CrmContactViewReport::fromJson(o);
}

QCoro::Task<QList<CrmContactViewTap>>
CrmMeetingsService::fetchContactViewLog(CrmContactViewLogQuery query)
{
    const QString path = QStringLiteral("/crm/reports/contact-views/log/");
    // The bounds are text already and pass through unchanged, while the report above formats its
    // days first. Both share contactViewWindow, so the two requests name their bounds alike.
    Query q = contactViewWindow(query.from, query.to);
    addOpt(q, QStringLiteral("viewer"), query.viewerId);
    addOpt(q, QStringLiteral("party_type"), query.partyType);
    addOpt(q, QStringLiteral("party_id"), query.partyId);
    addOpt(q, QStringLiteral("field"), query.field);
    const QJsonObject o = co_await getObject(path, q);
    QList<CrmContactViewTap> out;
    for (const QJsonValue &v : meeting_json::list(o, QStringLiteral("views"))) {
        // An item that is no object is read as an empty one rather than skipped, and unlike in
        // recordsOf nothing is counted. The server's order is kept.
        const QJsonObject entry = v.toObject();
        out.append({meeting_json::anyText(entry, QStringLiteral("field")),
                    meeting_json::anyText(entry, QStringLiteral("viewed_at"))});
    }
    co_return out;
}
