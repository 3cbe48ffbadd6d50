/*
 * Serves the meetings hub of the development backend: client and associate parties, their
 * timeline, meetings, campaigns, contact reveals and canned AI answers. Handlers share the store's
 * collections and keep no state of their own. Facts such as counts, last contact and can_work are
 * worked out from the meeting and timeline records at each read, so a write changes only the
 * underlying record and the next read reflects it. A handler that writes on a person's behalf
 * first checks rights through helpers such as worksParty, managesMeeting and managesCampaign, and
 * refuses before it touches the store.
 */
#include "meetings_hub_views.h"

#include "payment_views.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QTimeZone>

namespace norvane::devserver::meetings_hub {

namespace {

// The store collections these handlers work on. A party's meetings and follow-ups are not stored
// in its own record; they are found by scanning the meetings and the timeline for its id.
const QString kParties = QStringLiteral("hub_parties");
const QString kTimeline = QStringLiteral("hub_timeline");
const QString kCampaigns = QStringLiteral("hub_campaigns");
const QString kViews = QStringLiteral("hub_contact_views");
const QString kMeetings = QStringLiteral("meetings");
constexpr int kPageSize = 25;
// Timeline entries of meetings take ids of their own, clear of the stored entries'.
constexpr qint64 kMeetingEntryBase = 1000000000;

stub::Response jsonAnswer(int status, const QJsonValue &v)
{
    return stub::Response::json(status, v);
}

// A refusal carries its reason under "detail"; complaints about a single form field use that
// field's name as the key instead, as addNote and createCampaign do for a blank value.
stub::Response refused(int status, const QString &detail)
{
    return jsonAnswer(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

stub::Response notPermitted()
{
    return refused(403, QStringLiteral("You do not have permission to perform this action."));
}

// Filing meetings under a campaign: for a CRM person who manages every meeting named (else 403
// and none moves).
std::optional<stub::Response> moveRefusal(const ViewContext &c, const QJsonArray &ids)
{
    if (!payments::inCrm(c))
        return notPermitted();
    // The whole list is checked before moveMeetings writes anything, which is what makes a refusal
    // leave every meeting where it was. An id the store does not know is passed over here; the
    // later update finds nothing for it and it is not counted as moved.
    for (const QJsonValue &id : ids) {
        const auto meeting = c.store.find(kMeetings, id.toInteger());
        if (meeting && !managesMeeting(c, *meeting))
            return refused(403,
                           QStringLiteral("Only the meeting's owner or attendees can move it."));
    }
    return std::nullopt;
}

// The hub's parties are the CRM's: someone without the CRM portal works none of them.
bool worksHub(const ViewContext &c)
{
    return payments::inCrm(c);
}

// A note is changed or removed by the one who wrote it, and only a note is.
bool mayEditEvent(const ViewContext &c, const QJsonObject &e)
{
    // Both conditions matter: can_edit is stored as true on notes and false on follow-ups and
    // meeting steps, and the author's name must equal the signed-in person's. A request without a
    // creator is refused before any names are compared.
    return e.value(QLatin1String("can_edit")) == QJsonValue(true) && !c.creator.isEmpty() &&
           e.value(QLatin1String("created_by_name")).toString() == signedInName(c.store, c.creator);
}

// The route, not the request, says whether a party is a client or an associate, so one handler
// serves both kinds.
QString typeOf(const ViewContext &c)
{
    return c.extra.value(QLatin1String("party_type")).toString();
}

std::optional<QJsonObject> partyOf(const ViewContext &c, const QString &type, qint64 id)
{
    // The id alone is not enough. A client's id asked for under an associate route yields nothing,
    // and the callers turn that into a 404.
    const auto p = c.store.find(kParties, id);
    if (!p || p->value(QLatin1String("party_type")).toString() != type)
        return std::nullopt;
    return p;
}

// Missing, null or malformed text gives an invalid time, not an error, so callers that care test
// for absence first.
QDateTime timeOf(const QJsonValue &v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

// Absent here means a missing key, a null or an empty string. Other values count as present,
// including 0 and false, so this is a test for text and times and not for truth.
bool has(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isNull() && !v.isUndefined() && !(v.isString() && v.toString().isEmpty());
}

// The meetings of a party: those naming it as their client or their associate.
QList<QJsonObject> meetingsOf(const ViewContext &c, const QString &type, qint64 id)
{
    // Any type other than "associate" is looked up as a client. A meeting without the key reads as
    // 0, so the comparison depends on parties having ids other than 0.
    const QLatin1String key =
        type == QLatin1String("associate") ? QLatin1String("associate") : QLatin1String("client");
    QList<QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kMeetings))
        if (v.toObject().value(key).toInteger() == id)
            out.append(v.toObject());
    return out;
}

// The follow-ups logged for a party: its timeline's follow-up entries.
QList<QJsonObject> followUpsOf(const ViewContext &c, const QString &type, qint64 id)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kTimeline)) {
        const QJsonObject e = v.toObject();
        // All three fields must agree. The event type must be spelled exactly as followUp writes
        // it; an entry with another spelling would still show on the timeline but drop out of the
        // follow-up count and the last follow-up time.
        if (e.value(QLatin1String("party_type")).toString() == type &&
            e.value(QLatin1String("party_id")).toInteger() == id &&
            e.value(QLatin1String("event_type")).toString() == QLatin1String("FOLLOW_UP"))
            out.append(e);
    }
    return out;
}

// When a meeting was held: its end, else its start, else its slot.
QJsonValue heldAt(const QJsonObject &m)
{
    // The order is the rule: the first time present wins. A meeting that ended at 11:20 after a
    // 10:00 slot counts as held at 11:20, and one completed with no recorded times counts at its
    // slot. With none of the three the answer is null.
    for (const char *key : {"ended_at", "started_at", "scheduled_datetime"})
        if (has(m, key))
            return m.value(QLatin1String(key));
    return {};
}

// The later of two times; a null one loses.
QJsonValue later(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isNull() || a.isUndefined())
        return b;
    if (b.isNull() || b.isUndefined())
        return a;
    // On equal times the first argument is kept. The value is handed back as it was stored, not
    // reformatted, so the text in an answer is the text of the record.
    return timeOf(b) > timeOf(a) ? b : a;
}

// The party with its meeting and follow-up facts as its records give them: how many of each,
// when it was last met and followed up, when it was last spoken to, its next meeting.
QJsonObject withFacts(const ViewContext &c, QJsonObject p)
{
    // The party arrives by value, so the facts go into a copy and are not written to the store.
    // Facts already present under these names are overwritten, which means the records win over
    // anything stored on the party.
    const QString type = p.value(QLatin1String("party_type")).toString();
    const qint64 id = p.value(QLatin1String("id")).toInteger();
    const QList<QJsonObject> meetings = meetingsOf(c, type, id);
    const QList<QJsonObject> followUps = followUpsOf(c, type, id);
    // Read once before the loop, so that the meetings are all judged against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonValue lastMet, next, lastFollowUp;
    for (const QJsonObject &m : meetings) {
        const QString status = m.value(QLatin1String("status")).toString();
        const QJsonValue at = m.value(QLatin1String("scheduled_datetime"));
        // Only completed meetings move the last met time, and only scheduled ones still ahead
        // compete for the next one, the earliest winning. Cancelled and running meetings set
        // neither, though they are included in meeting_count.
        if (status == QLatin1String("COMPLETED"))
            lastMet = later(lastMet, heldAt(m));
        else if (status == QLatin1String("SCHEDULED") && timeOf(at) >= now &&
                 (next.isNull() || next.isUndefined() || timeOf(at) < timeOf(next)))
            next = at;
    }
    for (const QJsonObject &f : followUps)
        lastFollowUp = later(lastFollowUp, f.value(QLatin1String("created_at")));
    // Inserting an undefined value into a JSON object drops the key, so undefined is turned into
    // null to keep the key in the answer.
    const auto orNull = [](const QJsonValue &v) { return v.isUndefined() ? QJsonValue() : v; };
    p.insert(QStringLiteral("meeting_count"), int(meetings.size()));
    p.insert(QStringLiteral("followup_count"), int(followUps.size()));
    p.insert(QStringLiteral("last_met_at"), orNull(lastMet));
    p.insert(QStringLiteral("last_followup_at"), orNull(lastFollowUp));
    // Contact means a meeting or a follow-up, whichever came last. Last met on 10 May and followed
    // up on 14 May gives 14 May; with no follow-up at all it stays 10 May. Notes do not count.
    p.insert(QStringLiteral("last_contact_at"), orNull(later(lastMet, lastFollowUp)));
    p.insert(QStringLiteral("next_meeting_at"), orNull(next));
    return p;
}

// The parties with their facts.
QList<QJsonObject> partiesWithFacts(const ViewContext &c)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kParties))
        out.append(withFacts(c, v.toObject()));
    return out;
}

// A meeting's steps as timeline entries: scheduled, started, then completed or cancelled.
QList<QJsonObject> meetingEntries(const QJsonObject &m, const QString &type, qint64 partyId)
{
    const QString title = m.value(QLatin1String("title")).toString();
    const QString status = m.value(QLatin1String("status")).toString();
    const qint64 id = m.value(QLatin1String("id")).toInteger();
    const bool online =
        m.value(QLatin1String("meeting_type")).toString() == QLatin1String("ONLINE");
    const QString where =
        online ? QStringLiteral("Online") : m.value(QLatin1String("location")).toString();
    QList<QJsonObject> out;
    // Builds one entry, or none when the step has no time, since the timeline is ordered by
    // created_at. The id is the base plus ten times the meeting's id plus the step: meeting 42,
    // step 3 gives 1000000423. Steps must stay below 10, or the ids of neighbouring meetings would
    // run into each other.
    const auto add = [&](int step, const char *kind, const QString &label, const QJsonValue &at,
                         const QJsonValue &description) {
        if (at.isNull() || at.isUndefined())
            return;
        out.append(
            QJsonObject{{QStringLiteral("id"), kMeetingEntryBase + id * 10 + step},
                        {QStringLiteral("party_type"), type},
                        {QStringLiteral("party_id"), partyId},
                        {QStringLiteral("event_type"), QLatin1String(kind)},
                        {QStringLiteral("title"), label + QStringLiteral(": ") + title},
                        {QStringLiteral("description"), description},
                        {QStringLiteral("created_at"), at},
                        {QStringLiteral("created_by_name"), m.value(QLatin1String("owner_name"))},
                        {QStringLiteral("reference_id"), id},
                        {QStringLiteral("can_edit"), false}});
    };
    add(1, "MEETING_SCHEDULED", QStringLiteral("Meeting scheduled"),
        m.value(QLatin1String("created_at")), where);
    // A completed meeting still shows its start, so its history stays whole. One completed without
    // a recorded start simply has no such entry.
    if (status == QLatin1String("IN_PROGRESS") || status == QLatin1String("COMPLETED"))
        add(2, "MEETING_STARTED", QStringLiteral("Meeting started"),
            m.value(QLatin1String("started_at")), QString());
    // The time comes from heldAt, so a completed meeting without an end is still listed, at its
    // start or its slot.
    if (status == QLatin1String("COMPLETED"))
        add(3, "MEETING_COMPLETED", QStringLiteral("Meeting completed"), heldAt(m),
            m.value(QLatin1String("notes")).toString());
    if (status == QLatin1String("CANCELLED"))
        add(4, "MEETING_CANCELLED", QStringLiteral("Meeting cancelled"),
            m.value(QLatin1String("cancelled_at")),
            m.value(QLatin1String("cancel_reason")).toString());
    return out;
}

// The gaps a party is in, by its dates.
QSet<QString> gapsOf(const QJsonObject &p, const QDate &today)
{
    QSet<QString> out;
    // Works only on a party that has been through withFacts, because the last contact, meeting and
    // follow-up times are put there. The first two gaps exclude each other. The limit is strict:
    // with today 31 July the bound is 1 July, so contact on 1 July is no gap and contact on 30
    // June is.
    if (!has(p, "last_contact_at"))
        out << QStringLiteral("not_contacted");
    else if (timeOf(p.value(QLatin1String("last_contact_at"))).date() < today.addDays(-30))
        out << QStringLiteral("no_contact_30d");
    // These two exclude each other as well, so a party is in at most two gaps. A follow-up older
    // than the last meeting does not count: met on 10 May and last followed up on 8 May means
    // no_followup. A follow-up at the same moment as the meeting closes the gap.
    if (!has(p, "last_met_at"))
        out << QStringLiteral("never_met");
    else if (!has(p, "last_followup_at") ||
             timeOf(p.value(QLatin1String("last_followup_at"))) < timeOf(p.value(QLatin1String("last_met_at"))))
        out << QStringLiteral("no_followup");
    return out;
}

// The India day of a party's next follow-up; invalid when none is set.
QDate nextFollowUpOf(const QJsonObject &p)
{
    // Only the first ten characters are read, so a full timestamp is taken for its day just as a
    // plain date is. Missing or unreadable text gives the invalid date that dueOf tests for.
    return QDate::fromString(p.value(QLatin1String("next_followup_date")).toString().left(10), Qt::ISODate);
}

// Where the dashboard lists a party: by its next follow-up against today; empty without one.
QString dueOf(const QJsonObject &p, const QDate &today)
{
    // With today 5 May, 4 May is overdue, 5 May is today and 6 May is upcoming. The returned words
    // are also the section names of the dashboard, so renaming one here would leave that section
    // empty there.
    const QDate next = nextFollowUpOf(p);
    if (!next.isValid())
        return {};
    if (next < today)
        return QStringLiteral("overdue");
    return next == today ? QStringLiteral("today") : QStringLiteral("upcoming");
}

// An empty list means no filter. Otherwise one shared product is enough: asking for A and B keeps
// a party that holds only B. A party without products passes only when nothing is asked.
bool hasProduct(const QJsonObject &p, const QStringList &products)
{
    if (products.isEmpty())
        return true;
    for (const QJsonValue &v : p.value(QLatin1String("products")).toArray())
        if (products.contains(v.toString()))
            return true;
    return false;
}

// The list arrives as one comma-separated value and is decoded before it is split. Empty pieces
// are dropped, so "A,,B" gives two products and a lone comma gives none, which hasProduct then
// reads as no filter.
QStringList productsOf(const ViewContext &c)
{
    const QString v = c.request.query.queryItemValue(QStringLiteral("product"), QUrl::FullyDecoded);
    return v.isEmpty() ? QStringList() : v.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Whether the signed-in person works the party: a super user or a CRM ADMIN works every party,
// anyone else of the CRM the parties they own or serve as RM, SM, AM or RE; the others are
// their team's, only followed.
bool worksParty(const ViewContext &c, const QJsonObject &p)
{
    if (!payments::inCrm(c))
        return false;
    // The empty list names no additional right, so the call asks only for the standing described
    // above. Such a person passes without being named on the party.
    if (payments::holdsCrmRight(c, {}))
        return true;
    const QString me = signedInName(c.store, c.creator);
    // The roles hold names, not ids, so the comparison is by name. An empty name is ruled out
    // first; without that test, an unfilled role would read as an empty string and match a person
    // with no name.
    for (const char *key : {"owner", "rm", "sm", "am", "re"})
        if (!me.isEmpty() && p.value(QLatin1String(key)).toString() == me)
            return true;
    return false;
}

// Whether a party is in the asked scope: the team's (team=1) or the reader's own book.
bool inScope(const ViewContext &c, const QJsonObject &p)
{
    // Only the exact value 1 widens the scope. Any other value, or none, falls back to the
    // reader's own parties.
    return c.request.query.queryItemValue(QStringLiteral("team")) == QLatin1String("1") ||
           worksParty(c, p);
}

// The party as the signed-in person reads it: with their can_work.
QJsonObject partyRead(const ViewContext &c, QJsonObject p)
{
    // The flag depends on the reader, so it is set on a copy at read time and not stored with the
    // party.
    p.insert(QStringLiteral("can_work"), worksParty(c, p));
    return p;
}

// Renames id and name to party_id and party_name. The counts and can_work exist only after
// withFacts and partyRead have run, so the row must be built last.
QJsonObject dashboardRow(const QJsonObject &p)
{
    return QJsonObject{{QStringLiteral("party_type"), p.value(QLatin1String("party_type"))},
                       {QStringLiteral("party_id"), p.value(QLatin1String("id"))},
                       {QStringLiteral("party_name"), p.value(QLatin1String("name"))},
                       {QStringLiteral("followup_count"), p.value(QLatin1String("followup_count"))},
                       {QStringLiteral("meeting_count"), p.value(QLatin1String("meeting_count"))},
                       {QStringLiteral("can_work"), p.value(QLatin1String("can_work"))},
                       {QStringLiteral("mood"), p.value(QLatin1String("mood"))},
                       {QStringLiteral("mood_reason"), p.value(QLatin1String("mood_reason"))},
                       {QStringLiteral("owner"), p.value(QLatin1String("owner"))}};
}

// Copies a fixed list of keys, so a row leaves out the party's mobile, email and address; those
// leave through contact, which records who saw them. Keys the party lacks are left out instead of
// being sent as null.
QJsonObject directoryRow(const QJsonObject &p)
{
    QJsonObject o;
    for (const char *key : {"id", "name", "code", "products", "client_count", "owner", "can_work", "meeting_count",
                            "next_meeting_at", "last_met_at", "last_followup_at", "last_contact_at"}) {
        const QJsonValue v = p.value(QLatin1String(key));
        if (!v.isUndefined())
            o.insert(QLatin1String(key), v);
    }
    return o;
}

// Matches any part of the text in any case. The pan can find a party even though directoryRow does
// not return it.
bool matchesSearch(const QJsonObject &p, const QString &search)
{
    if (search.isEmpty())
        return true;
    for (const char *key : {"name", "code", "pan"})
        if (p.value(QLatin1String(key)).toString().contains(search, Qt::CaseInsensitive))
            return true;
    return false;
}

// A campaign is changed or removed by its creator, a super user or a CRM ADMIN, unless head
// office manages it.
bool managesCampaign(const ViewContext &c, const QJsonObject &campaign)
{
    // The lock is tested before any right, so a head-office campaign is closed even to a super
    // user.
    if (!payments::inCrm(c) || campaign.value(QLatin1String("locked")) == QJsonValue(true))
        return false;
    return payments::holdsCrmRight(c, {}) ||
           campaign.value(QLatin1String("created_by_name")).toString() ==
               signedInName(c.store, c.creator);
}

// Counts are worked out at each read from the meetings that carry the campaign's id, and added to
// a copy. Each meeting lands in exactly one group, so the five groups add up to meeting_count. One
// completed, one cancelled and one scheduled for tomorrow give 3 in all, with completed, cancelled
// and upcoming at 1 each.
QJsonObject campaignWithCounts(const ViewContext &c, QJsonObject campaign)
{
    const qint64 id = campaign.value(QLatin1String("id")).toInteger();
    int all = 0, upcoming = 0, overdue = 0, completed = 0, cancelled = 0, inProgress = 0;
    QDateTime next;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue &v : c.store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        if (m.value(QLatin1String("campaign")).toInteger() != id)
            continue;
        ++all;
        // Status is looked at before time. A completed meeting lies in the past too, and would be
        // called overdue if the clock were asked first.
        const QString status = m.value(QLatin1String("status")).toString();
        const QDateTime at = timeOf(m.value(QLatin1String("scheduled_datetime")));
        if (status == QLatin1String("COMPLETED"))
            ++completed;
        else if (status == QLatin1String("CANCELLED"))
            ++cancelled;
        else if (status == QLatin1String("IN_PROGRESS"))
            ++inProgress;
        else if (at < now)
            ++overdue;
        else {
            // Only meetings still ahead can be the next one. The first sets it and an earlier one
            // replaces it; with none, next_meeting_at is sent as null.
            ++upcoming;
            if (!next.isValid() || at < next)
                next = at;
        }
    }
    campaign.insert(QStringLiteral("meeting_count"), all);
    campaign.insert(QStringLiteral("upcoming_count"), upcoming);
    campaign.insert(QStringLiteral("overdue_count"), overdue);
    campaign.insert(QStringLiteral("completed_count"), completed);
    campaign.insert(QStringLiteral("cancelled_count"), cancelled);
    campaign.insert(QStringLiteral("in_progress_count"), inProgress);
    campaign.insert(QStringLiteral("next_meeting_at"), next.isValid() ? QJsonValue(next.toString(Qt::ISODate)) : QJsonValue());
    campaign.insert(QStringLiteral("can_edit"), managesCampaign(c, campaign));
    return campaign;
}

// Campaign ids of a party: of its meetings.
QSet<qint64> campaignsOf(const ViewContext &c, const QJsonObject &p)
{
    // A set, because a party may have several meetings under one campaign and must count once for
    // it. Meetings whose campaign was cleared to null by moveMeetings or deleteCampaign are
    // skipped by the number test.
    QSet<qint64> out;
    const bool client = p.value(QLatin1String("party_type")).toString() == QLatin1String("client");
    const qint64 id = p.value(QLatin1String("id")).toInteger();
    for (const QJsonValue &v : c.store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        if (m.value(client ? QLatin1String("client") : QLatin1String("associate")).toInteger() == id &&
            m.value(QLatin1String("campaign")).isDouble())
            out << m.value(QLatin1String("campaign")).toInteger();
    }
    return out;
}

// A follow-up entry's title opens with its channel, as the timeline reads it ("Call follow-up").
QString channelLabel(const QString &channel)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("CALL"), QStringLiteral("Call")},
        {QStringLiteral("WHATSAPP"), QStringLiteral("WhatsApp")},
        {QStringLiteral("MESSAGE"), QStringLiteral("Message")},
        {QStringLiteral("EMAIL"), QStringLiteral("Email")},
        {QStringLiteral("VISIT"), QStringLiteral("Visit")}};
    // A channel outside the table is not refused; its entry is titled "Other follow-up".
    return labels.value(channel, QStringLiteral("Other"));
}

// A body that is not a JSON object reads as an empty one, so handlers meet missing fields and
// answer with their own refusals.
QJsonObject body(const ViewContext &c)
{
    return c.request.json().toObject();
}

// Always UTC and always the same layout. contactViews relies on that when it compares these times
// as plain text.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Takes only the fields a person may set. Keys such as locked or created_by_name in the body are
// ignored, which keeps ownership and the lock out of the caller's hands. Keys not sent stay out of
// the result, so an update leaves them as they were, while an explicit null is passed on.
QJsonObject campaignFields(const QJsonObject &b)
{
    QJsonObject o;
    for (const char *key : {"name", "description", "priority", "status", "start_date", "end_date"}) {
        const QJsonValue v = b.value(QLatin1String(key));
        if (!v.isUndefined())
            o.insert(QLatin1String(key), v);
    }
    return o;
}

} // namespace

// Sorts the parties that have a next follow-up day into overdue, today and upcoming. It is not
// narrowed to the reader's own book: every such party is listed, and can_work tells which of them
// the reader may act on.
stub::Response dashboard(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    QMap<QString, QJsonArray> sections;
    for (const QJsonObject &p : partiesWithFacts(c)) {
        const QString due = dueOf(p, c.store.today());
        if (!due.isEmpty())
            sections[due].append(dashboardRow(partyRead(c, p)));
    }
    QJsonObject out;
    // The three sections are written even when nothing fell into them, as an empty list with count
    // 0.
    for (const QString &key : {QStringLiteral("today"), QStringLiteral("overdue"), QStringLiteral("upcoming")})
        out.insert(key, QJsonObject{{QStringLiteral("parties"), sections.value(key)},
                                    {QStringLiteral("count"), sections.value(key).size()}});
    return jsonAnswer(200, out);
}

stub::Response gaps(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QStringList products = productsOf(c);
    QMap<QString, QMap<QString, int>> counts;
    // Seeded with zeros, so a gap nobody is in still appears in the answer with 0 for both kinds.
    for (const QString &key : {QStringLiteral("total"), QStringLiteral("not_contacted"), QStringLiteral("no_contact_30d"),
                               QStringLiteral("never_met"), QStringLiteral("no_followup")})
        counts[key] = {{QStringLiteral("client"), 0}, {QStringLiteral("associate"), 0}};
    for (const QJsonObject &p : partiesWithFacts(c)) {
        if (!hasProduct(p, products) || !inScope(c, p))
            continue;
        const QString type = p.value(QLatin1String("party_type")).toString();
        // A party counts once in the total but may count in two gaps, so the gaps need not add up
        // to the total. One never contacted adds 1 to total, to not_contacted and to never_met.
        counts[QStringLiteral("total")][type] += 1;
        for (const QString &g : gapsOf(p, c.store.today()))
            counts[g][type] += 1;
    }
    QJsonObject out;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        out.insert(it.key(), QJsonObject{{QStringLiteral("client"), it.value().value(QStringLiteral("client"))},
                                         {QStringLiteral("associate"), it.value().value(QStringLiteral("associate"))}});
    return jsonAnswer(200, out);
}

// Applies the filters to the parties with their facts, counts both kinds, and sends one page of
// the asked kind. An empty filter is skipped; filters that are given must all hold.
stub::Response directory(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QUrlQuery &q = c.request.query;
    const QString type = q.queryItemValue(QStringLiteral("type")).isEmpty() ? QStringLiteral("client")
                                                                           : q.queryItemValue(QStringLiteral("type"));
    // A missing, unreadable or negative page number becomes page 1.
    const int page = std::max(1, q.queryItemValue(QStringLiteral("page")).toInt());
    const QString search = q.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    const QString gap = q.queryItemValue(QStringLiteral("gap"));
    const QString campaign = q.queryItemValue(QStringLiteral("campaign"));
    const QString associate = q.queryItemValue(QStringLiteral("associate"));
    const QStringList products = productsOf(c);
    QJsonArray rows;
    QMap<QString, int> counts{{QStringLiteral("client"), 0}, {QStringLiteral("associate"), 0}};
    for (const QJsonObject &p : partiesWithFacts(c)) {
        if (!matchesSearch(p, search) || !hasProduct(p, products) || !inScope(c, p))
            continue;
        // The name is compared with the gaps the party is in, so a name gapsOf does not produce
        // matches nobody.
        if (!gap.isEmpty() && !gapsOf(p, c.store.today()).contains(gap))
            continue;
        if (!campaign.isEmpty() && !campaignsOf(c, p).contains(campaign.toLongLong()))
            continue;
        if (!associate.isEmpty() && p.value(QLatin1String("associate_id")).toInteger() != associate.toLongLong())
            continue;
        const QString t = p.value(QLatin1String("party_type")).toString();
        // Counted before the kind is looked at, so the answer carries the figures of both clients
        // and associates under the same filters, whichever of them is listed.
        counts[t] += 1;
        if (t == type)
            rows.append(directoryRow(partyRead(c, p)));
    }
    // With 60 rows, page 3 starts at 50 and holds the last ten, and has_more is false because 75
    // is not below 60. A page past the end gives no rows but still the true count.
    const int from = (page - 1) * kPageSize;
    QJsonArray pageRows;
    for (int i = from; i < std::min<int>(from + kPageSize, rows.size()); ++i)
        pageRows.append(rows.at(i));
    return jsonAnswer(200, QJsonObject{{QStringLiteral("results"), pageRows},
                                       {QStringLiteral("count"), rows.size()},
                                       {QStringLiteral("has_more"), from + kPageSize < rows.size()},
                                       {QStringLiteral("counts"), QJsonObject{{QStringLiteral("client"), counts.value(QStringLiteral("client"))},
                                                                              {QStringLiteral("associate"), counts.value(QStringLiteral("associate"))}}}});
}

// Counts, for each campaign, the clients and associates that have a meeting under it. The stored
// parties are read without their facts, since only kind and products matter here.
stub::Response campaignPartyCounts(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QStringList products = productsOf(c);
    QMap<qint64, QMap<QString, int>> per;
    QMap<QString, int> all{{QStringLiteral("client"), 0}, {QStringLiteral("associate"), 0}};
    for (const QJsonValue &v : c.store.all(kParties)) {
        const QJsonObject p = v.toObject();
        if (!hasProduct(p, products))
            continue;
        const QString t = p.value(QLatin1String("party_type")).toString();
        // A party counts once in "all" and once in each campaign it has a meeting in. With
        // meetings in campaigns 3, 3 and 8 it adds 1 to campaign 3 and 1 to campaign 8. A campaign
        // without parties gets no key in the answer.
        all[t] += 1;
        for (qint64 id : campaignsOf(c, p))
            per[id][t] += 1;
    }
    QJsonObject campaigns;
    for (auto it = per.begin(); it != per.end(); ++it)
        campaigns.insert(QString::number(it.key()), QJsonObject{{QStringLiteral("client"), it.value().value(QStringLiteral("client"))},
                                                                {QStringLiteral("associate"), it.value().value(QStringLiteral("associate"))}});
    return jsonAnswer(200, QJsonObject{{QStringLiteral("all"), QJsonObject{{QStringLiteral("client"), all.value(QStringLiteral("client"))},
                                                                           {QStringLiteral("associate"), all.value(QStringLiteral("associate"))}}},
                                       {QStringLiteral("campaigns"), campaigns}});
}

stub::Response profile(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const auto p = partyOf(c, typeOf(c), c.ids.value(0));
    if (!p)
        return refused(404, QStringLiteral("Not found."));
    QJsonObject o{{QStringLiteral("type"), typeOf(c)}, {QStringLiteral("id"), p->value(QLatin1String("id"))}};
    // A fixed list again, without mobile, email or address. The has_ flags below say only whether
    // such a detail exists; its value has to be asked for through contact.
    for (const char *key :
         {"name", "code", "ridav_code", "category", "pan", "ba_name", "ba_code", "state", "rm",
          "sm", "am", "re", "is_active", "products", "client_count"}) {
        const QJsonValue v = p->value(QLatin1String(key));
        if (!v.isUndefined())
            o.insert(QLatin1String(key), v);
    }
    o.insert(QStringLiteral("can_work"), worksParty(c, *p));
    o.insert(QStringLiteral("has_mobile"), has(*p, "mobile"));
    o.insert(QStringLiteral("has_email"), has(*p, "email"));
    o.insert(QStringLiteral("has_address"), has(*p, "address"));
    return jsonAnswer(200, o);
}

// Reveals one contact detail and records the reveal. The order matters: party, field and right are
// checked first, then the view is stored, then the value is sent, so a refused request leaves no
// view behind and a revealed value has its record.
stub::Response contact(const ViewContext &c)
{
    const auto p = partyOf(c, typeOf(c), c.ids.value(0));
    if (!p)
        return refused(404, QStringLiteral("Not found."));
    const QString field = c.request.query.queryItemValue(QStringLiteral("field"));
    // The field name becomes a key into the party and later a counter in contactViews, so only
    // these three may pass. Without the check, any field of the party could be read by naming it.
    if (field != QLatin1String("mobile") && field != QLatin1String("email") && field != QLatin1String("address"))
        return refused(400, QStringLiteral("Ask for mobile, email or address."));
    if (!worksParty(c, *p))
        return refused(403, QStringLiteral("This party is outside your book: its contact details stay with its RM."));
    // The view is the revealer's, as the people table names them.
    QJsonObject revealer;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            revealer = v.toObject();
    c.store.create(kViews, QJsonObject{{QStringLiteral("viewer_id"), revealer.value(QLatin1String("id"))},
                                       {QStringLiteral("viewer"), revealer.value(QLatin1String("full_name"))},
                                       {QStringLiteral("party_type"), typeOf(c)},
                                       {QStringLiteral("party_id"), p->value(QLatin1String("id"))},
                                       {QStringLiteral("party_name"), p->value(QLatin1String("name"))},
                                       {QStringLiteral("party_code"), p->value(QLatin1String("code"))},
                                       {QStringLiteral("field"), field},
                                       {QStringLiteral("viewed_at"), nowText()}});
    return jsonAnswer(200, QJsonObject{{field, p->value(field)}});
}

// Merges the stored entries of a party with the steps worked out from its meetings, newest first.
// The meeting steps are not saved, so a changed meeting shows up at the next read.
stub::Response timeline(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QString type = typeOf(c);
    const qint64 id = c.ids.value(0);
    QList<QJsonObject> rows;
    for (const QJsonValue &v : c.store.all(kTimeline)) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("party_type")).toString() == type && e.value(QLatin1String("party_id")).toInteger() == id)
            rows.append(e);
    }
    for (const QJsonObject &m : meetingsOf(c, type, id))
        rows.append(meetingEntries(m, type, id));
    // The sort is stable: entries with the same time keep the order in which they were added,
    // stored ones before meeting steps, and the steps of one meeting in their natural order.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return timeOf(a.value(QLatin1String("created_at"))) > timeOf(b.value(QLatin1String("created_at")));
    });
    QJsonArray out;
    for (QJsonObject e : rows) {
        // The stored flag says only that the entry is a kind that can be edited. It is replaced
        // here with the answer for this reader, so someone else's note comes back as false.
        e.insert(QStringLiteral("can_edit"), mayEditEvent(c, e));
        out.append(e);
    }
    return jsonAnswer(200, out);
}

// Stores a note on a party the signed-in person works. Whitespace is trimmed first, so a note of
// blanks only is refused with 400.
stub::Response addNote(const ViewContext &c)
{
    if (!worksHub(c))
        return refused(403, QStringLiteral("You do not have permission to perform this action."));
    const auto p = partyOf(c, typeOf(c), c.ids.value(0));
    if (!p)
        return refused(404, QStringLiteral("Not found."));
    if (!worksParty(c, *p))
        return refused(403, QStringLiteral("Notes on your team's parties stay with their RM."));
    const QString note = body(c).value(QLatin1String("note")).toString().trimmed();
    if (note.isEmpty())
        return jsonAnswer(400, QJsonObject{{QStringLiteral("note"), QJsonArray{QStringLiteral("This field may not be blank.")}}});
    // The author's name and can_edit must both be written, because mayEditEvent tests them when
    // the note is changed or removed later.
    const QJsonObject e = c.store.create(kTimeline, QJsonObject{{QStringLiteral("party_type"), typeOf(c)},
                                                                {QStringLiteral("party_id"), c.ids.value(0)},
                                                                {QStringLiteral("event_type"), QStringLiteral("NOTE")},
                                                                {QStringLiteral("title"), QStringLiteral("Note")},
                                                                {QStringLiteral("description"), note},
                                                                {QStringLiteral("created_by_name"), signedInName(c.store, c.creator)},
                                                                {QStringLiteral("created_at"), nowText()},
                                                                {QStringLiteral("can_edit"), true}},
                                         c.request.header("Idempotency-Key"));
    return jsonAnswer(201, e);
}

// The route gives the party's id first and the entry's second, and both must fit: a note asked for
// under another party's id is a 404. Steps worked out from meetings are not in the store, so their
// ids end here as well.
stub::Response updateNote(const ViewContext &c)
{
    const auto e = c.store.find(kTimeline, c.ids.value(1));
    if (!e || e->value(QLatin1String("party_id")).toInteger() != c.ids.value(0))
        return refused(404, QStringLiteral("Not found."));
    if (!mayEditEvent(c, *e))
        return refused(403, QStringLiteral("Only notes you wrote can be changed."));
    const QString note = body(c).value(QLatin1String("note")).toString().trimmed();
    if (note.isEmpty())
        return refused(400, QStringLiteral("Note is required."));
    // Only the text changes. The time and the author stay, so an edited note keeps its place on
    // the timeline.
    return jsonAnswer(200, *c.store.update(kTimeline, e->value(QLatin1String("id")).toInteger(),
                                           QJsonObject{{QStringLiteral("description"), note}}));
}

// Looks the entry up as updateNote does, so a follow-up is found but refused with 403, and only
// the author's own note is removed. Success is a 204 without a body.
stub::Response deleteNote(const ViewContext &c)
{
    const auto e = c.store.find(kTimeline, c.ids.value(1));
    if (!e || e->value(QLatin1String("party_id")).toInteger() != c.ids.value(0))
        return refused(404, QStringLiteral("Not found."));
    if (!mayEditEvent(c, *e))
        return refused(403, QStringLiteral("Only notes you wrote can be deleted."));
    c.store.remove(kTimeline, c.ids.value(1));
    return stub::Response{204, {}, "application/json", {}, 0};
}

// Unlike the profile routes, the party comes from the query. The meetings are sent whole and all
// at once, without paging, so count equals the number of results.
stub::Response partyMeetings(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QString type = c.request.query.queryItemValue(QStringLiteral("party_type"));
    const qint64 id = c.request.query.queryItemValue(QStringLiteral("party_id")).toLongLong();
    const QString key = type == QLatin1String("associate") ? QStringLiteral("associate") : QStringLiteral("client");
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kMeetings))
        if (v.toObject().value(key).toInteger() == id)
            out.append(v);
    return jsonAnswer(200, QJsonObject{{QStringLiteral("results"), out}, {QStringLiteral("count"), out.size()}});
}

// Lists only ACTIVE campaigns unless a status is named; "all", in lower case, turns the filter
// off. Counts and can_edit are added to each at the time of reading.
stub::Response campaigns(const ViewContext &c)
{
    QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    if (status.isEmpty())
        status = QStringLiteral("ACTIVE");
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kCampaigns)) {
        const QJsonObject o = v.toObject();
        if (status == QLatin1String("all") || o.value(QLatin1String("status")).toString() == status)
            out.append(campaignWithCounts(c, o));
    }
    return jsonAnswer(200, out);
}

stub::Response campaignDetail(const ViewContext &c)
{
    const auto o = c.store.find(kCampaigns, c.ids.value(0));
    if (!o)
        return refused(404, QStringLiteral("Not found."));
    return jsonAnswer(200, campaignWithCounts(c, *o));
}

// Decides whether the signed-in person may change a meeting; guardedMeeting and moveRefusal both
// rest on it. An explicit can_manage of false overrules everything, even a super user, while a
// missing or true value only lets the other tests go on.
bool managesMeeting(const ViewContext &c, const QJsonObject &meeting)
{
    if (meeting.value(QLatin1String("can_manage")) == QJsonValue(false) || !payments::inCrm(c))
        return false;
    if (payments::holdsCrmRight(c, {}))
        return true;
    qint64 me = 0;
    QString name;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator) {
            me = v.toObject().value(QLatin1String("id")).toInteger();
            name = v.toObject().value(QLatin1String("full_name")).toString();
        }
    // The owner is matched by name, attendees by id.
    if (!name.isEmpty() && meeting.value(QLatin1String("owner_name")).toString() == name)
        return true;
    for (const QJsonValue &a : meeting.value(QLatin1String("attendee_details")).toArray())
        if (me > 0 && a.toObject().value(QLatin1String("id")).toInteger() == me)
            return true;
    return false;
}

// Puts the meeting rules in front of another view, which the route names under "then". The view
// runs only after the checks pass. A route without an id, such as one that makes a meeting, needs
// only the CRM portal; one with an id also needs the meeting to exist and to be managed by the
// caller.
stub::Response guardedMeeting(const ViewContext &c)
{
    // A missing or unknown name gives no view. The handler answers 500 at once, before any rights
    // are tested, because the mistake lies in the route and not in the request.
    const StoreView *then = storeView(c.extra.value(QLatin1String("then")).toString());
    if (!then)
        return refused(500, QStringLiteral("A guarded route names its view."));
    if (!payments::inCrm(c))
        return notPermitted();
    if (!c.ids.isEmpty()) {
        const auto meeting = c.store.find(kMeetings, c.ids.first());
        if (!meeting)
            return refused(404, QStringLiteral("Not found."));
        if (!managesMeeting(c, *meeting))
            return refused(403,
                           QStringLiteral("Only the meeting's owner or attendees can change it."));
    }
    // A step taken now (start, complete, cancel) is stamped with the time it was taken.
    const QString stamp = c.extra.value(QLatin1String("stamp")).toString();
    if (stamp.isEmpty())
        return (*then)(c);
    // The context is shared and const, so the time goes into a copy. It is put in both set and
    // defaults under the field the route names. If that is started_at, for instance,
    // meetingEntries can then place the start on the timeline.
    ViewContext stamped = c;
    stamped.set.insert(stamp, nowText());
    stamped.defaults.insert(stamp, nowText());
    return (*then)(stamped);
}

stub::Response createCampaign(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    QJsonObject fields = campaignFields(body(c));
    if (fields.value(QLatin1String("name")).toString().trimmed().isEmpty())
        return jsonAnswer(400, QJsonObject{{QStringLiteral("name"), QJsonArray{QStringLiteral("This field may not be blank.")}}});
    // Written after the caller's fields, so these two win over anything sent: a new campaign
    // starts ACTIVE, which is what campaigns lists by default, and belongs to the signed-in
    // person, which is how managesCampaign knows its creator.
    fields.insert(QStringLiteral("status"), QStringLiteral("ACTIVE"));
    fields.insert(QStringLiteral("created_by_name"), signedInName(c.store, c.creator));
    const QJsonObject made = c.store.create(kCampaigns, fields, c.request.header("Idempotency-Key"));
    return jsonAnswer(201, campaignWithCounts(c, made));
}

stub::Response updateCampaign(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const auto o = c.store.find(kCampaigns, c.ids.value(0));
    if (!o)
        return refused(404, QStringLiteral("Not found."));
    // managesCampaign would refuse a locked campaign too. It is tested separately so that the
    // caller learns that head office holds it and not that they are the wrong person.
    if (o->value(QLatin1String("locked")) == QJsonValue(true))
        return refused(403, QStringLiteral("This campaign is managed by head office and cannot be changed."));
    if (!managesCampaign(c, *o))
        return refused(403, QStringLiteral("Only the campaign's creator can change it."));
    // Only the fields sent are merged in. The answer is built from the updated record, with its
    // counts worked out anew.
    const auto updated = c.store.update(kCampaigns, c.ids.value(0), campaignFields(body(c)));
    return jsonAnswer(200, campaignWithCounts(c, *updated));
}

stub::Response deleteCampaign(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const auto o = c.store.find(kCampaigns, c.ids.value(0));
    if (!o)
        return refused(404, QStringLiteral("Not found."));
    if (o->value(QLatin1String("locked")) == QJsonValue(true))
        return refused(403, QStringLiteral("This campaign is managed by head office and cannot be deleted."));
    if (!managesCampaign(c, *o))
        return refused(403, QStringLiteral("Only the campaign's creator can delete it."));
    // Meetings carry the campaign's id and copies of its name and priority. All three are cleared
    // before the campaign goes, so that no meeting is left naming one that no longer exists. The
    // meetings themselves stay.
    for (const QJsonValue &v : c.store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        if (m.value(QLatin1String("campaign")).toInteger() == c.ids.value(0))
            c.store.update(kMeetings, m.value(QLatin1String("id")).toInteger(),
                           QJsonObject{{QStringLiteral("campaign"), QJsonValue()}, {QStringLiteral("campaign_name"), QJsonValue()},
                                       {QStringLiteral("campaign_priority"), QJsonValue()}});
    }
    c.store.remove(kCampaigns, c.ids.value(0));
    return stub::Response{204, {}, "application/json", {}, 0};
}

// Files meetings under a campaign, or takes them out of one when the target is null. Rights over
// the meetings are checked first, then the campaign, and only then is anything written.
stub::Response moveMeetings(const ViewContext &c)
{
    const QJsonObject b = body(c);
    if (const auto refusal = moveRefusal(c, b.value(QLatin1String("meeting_ids")).toArray()))
        return *refusal;
    const QJsonValue target = b.value(QLatin1String("campaign"));
    std::optional<QJsonObject> campaign;
    // Null means taking the meetings out, and needs no campaign. A body without the key is not
    // null, so it goes to the look-up and does not clear anything by accident.
    if (!target.isNull()) {
        campaign = c.store.find(kCampaigns, target.toInteger());
        if (!campaign)
            return refused(400, QStringLiteral("No such campaign."));
        if (campaign->value(QLatin1String("locked")) == QJsonValue(true))
            return refused(403, QStringLiteral("Meetings cannot be filed under a head-office campaign."));
        if (!managesCampaign(c, *campaign))
            return refused(
                403, QStringLiteral("Only the campaign's creator can file meetings under it."));
    }
    int moved = 0;
    for (const QJsonValue &v : b.value(QLatin1String("meeting_ids")).toArray()) {
        // The name and priority are copied along with the id, because meetings are read without
        // looking up their campaign. Clearing writes null to the same three keys, so no part of
        // the old campaign lingers.
        const QJsonObject changes =
            campaign ? QJsonObject{{QStringLiteral("campaign"), campaign->value(QLatin1String("id"))},
                                   {QStringLiteral("campaign_name"), campaign->value(QLatin1String("name"))},
                                   {QStringLiteral("campaign_priority"), campaign->value(QLatin1String("priority"))}}
                     : QJsonObject{{QStringLiteral("campaign"), QJsonValue()}, {QStringLiteral("campaign_name"), QJsonValue()},
                                   {QStringLiteral("campaign_priority"), QJsonValue()}};
        // Counts only the updates that found a record: with ids 5 and 999, where 999 is unknown,
        // moved is 1.
        if (c.store.update(kMeetings, v.toInteger(), changes))
            ++moved;
    }
    return jsonAnswer(200, QJsonObject{{QStringLiteral("moved"), moved}});
}

// Gives each named party a mood and stores it, so the dashboard shows it from then on. Parties
// that are not found are skipped, so the answer may be shorter than the request.
stub::Response readMoods(const ViewContext &c)
{
    static const QStringList moods{QStringLiteral("INTERESTED"), QStringLiteral("NEUTRAL"), QStringLiteral("COLD"),
                                   QStringLiteral("UNHAPPY")};
    QJsonArray out;
    for (const QJsonValue &v : body(c).value(QLatin1String("parties")).toArray()) {
        const QJsonObject want = v.toObject();
        const auto p = partyOf(c, want.value(QLatin1String("type")).toString(), want.value(QLatin1String("id")).toInteger());
        if (!p)
            continue;
        // Chosen from the id, not from any text, so the same party gets the same mood on every
        // call. For id 601 the remainder by 4 is 1, which is NEUTRAL.
        const QString mood = moods.at(int(p->value(QLatin1String("id")).toInteger() % moods.size()));
        c.store.update(kParties, p->value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("mood"), mood},
                                   {QStringLiteral("mood_reason"), QStringLiteral("Read from the last follow-ups")}});
        out.append(QJsonObject{{QStringLiteral("type"), want.value(QLatin1String("type"))},
                               {QStringLiteral("id"), p->value(QLatin1String("id"))},
                               {QStringLiteral("mood"), mood}});
    }
    return jsonAnswer(200, QJsonObject{{QStringLiteral("moods"), out}});
}

// Turns the stored reveals into a report with one row for each viewer and party, plus totals and
// the list of viewers. The filters run before anything is counted, so all three parts describe the
// same reveals.
stub::Response contactViews(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString from = q.queryItemValue(QStringLiteral("from"));
    const QString to = q.queryItemValue(QStringLiteral("to"));
    const QString field = q.queryItemValue(QStringLiteral("field"));
    const QString type = q.queryItemValue(QStringLiteral("party_type"));
    const QString viewer = q.queryItemValue(QStringLiteral("viewer"));
    const QString search = q.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    const int page = std::max(1, q.queryItemValue(QStringLiteral("page")).toInt());
    QMap<QString, QJsonObject> rows;
    // The map sorts its rows by key text, so the order in which the pairs were first seen is kept
    // apart in this list, and paging goes by it.
    QStringList order;
    QMap<qint64, QJsonObject> viewers;
    QMap<QString, int> totals{{QStringLiteral("views"), 0}, {QStringLiteral("mobile"), 0}, {QStringLiteral("email"), 0},
                              {QStringLiteral("address"), 0}};
    for (const QJsonValue &v : c.store.all(kViews)) {
        const QJsonObject t = v.toObject();
        // The first ten characters are the UTC day. Year, month and day in that order sort as text
        // the way they do as dates, so from and to are compared as strings, and both ends are
        // included.
        const QString day = t.value(QLatin1String("viewed_at")).toString().left(10);
        if ((!from.isEmpty() && day < from) || (!to.isEmpty() && day > to))
            continue;
        if (!field.isEmpty() && t.value(QLatin1String("field")).toString() != field)
            continue;
        if (!type.isEmpty() && t.value(QLatin1String("party_type")).toString() != type)
            continue;
        if (!viewer.isEmpty() && t.value(QLatin1String("viewer_id")).toInteger() != viewer.toLongLong())
            continue;
        if (!search.isEmpty() && !t.value(QLatin1String("viewer")).toString().contains(search, Qt::CaseInsensitive) &&
            !t.value(QLatin1String("party_name")).toString().contains(search, Qt::CaseInsensitive) &&
            !t.value(QLatin1String("party_code")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        // Viewer, kind and party together make a row. One viewer who looked at the mobile of two
        // parties gets two rows.
        const QString key = t.value(QLatin1String("viewer_id")).toVariant().toString() + QLatin1Char('|') +
                            t.value(QLatin1String("party_type")).toString() + QLatin1Char('|') +
                            t.value(QLatin1String("party_id")).toVariant().toString();
        if (!rows.contains(key)) {
            order.append(key);
            rows.insert(key, QJsonObject{{QStringLiteral("viewer_id"), t.value(QLatin1String("viewer_id"))},
                                         {QStringLiteral("viewer"), t.value(QLatin1String("viewer"))},
                                         {QStringLiteral("party_type"), t.value(QLatin1String("party_type"))},
                                         {QStringLiteral("party_id"), t.value(QLatin1String("party_id"))},
                                         {QStringLiteral("party_name"), t.value(QLatin1String("party_name"))},
                                         {QStringLiteral("party_code"), t.value(QLatin1String("party_code"))},
                                         {QStringLiteral("mobile"), 0}, {QStringLiteral("email"), 0},
                                         {QStringLiteral("address"), 0}, {QStringLiteral("total"), 0}});
        }
        QJsonObject &row = rows[key];
        const QString f = t.value(QLatin1String("field")).toString();
        // The field's name is the counter's name, which holds because contact stores only mobile,
        // email or address. Mobile opened twice and email once by one viewer give a single row
        // with 2, 1 and a total of 3.
        row.insert(f, row.value(f).toInt() + 1);
        row.insert(QStringLiteral("total"), row.value(QLatin1String("total")).toInt() + 1);
        // Text comparison again; it works because nowText writes every time in one layout. A fresh
        // row has no such key and reads as empty, which is less than any time.
        if (row.value(QLatin1String("last_viewed_at")).toString() < t.value(QLatin1String("viewed_at")).toString())
            row.insert(QStringLiteral("last_viewed_at"), t.value(QLatin1String("viewed_at")));
        totals[QStringLiteral("views")] += 1;
        totals[f] += 1;
        QJsonObject &who = viewers[t.value(QLatin1String("viewer_id")).toInteger()];
        who.insert(QStringLiteral("id"), t.value(QLatin1String("viewer_id")));
        who.insert(QStringLiteral("name"), t.value(QLatin1String("viewer")));
        who.insert(QStringLiteral("count"), who.value(QLatin1String("count")).toInt() + 1);
    }
    const int size = 20;
    QJsonArray pageRows;
    // With 45 rows, page 3 covers 40 to 44 and has_more is false, as 60 is not below 45. The count
    // sent is of rows, that is viewer and party pairs, not of single reveals.
    for (int i = (page - 1) * size; i < std::min<int>(page * size, order.size()); ++i)
        pageRows.append(rows.value(order.at(i)));
    QJsonObject totalsJson;
    for (auto it = totals.begin(); it != totals.end(); ++it)
        totalsJson.insert(it.key(), it.value());
    // The number of different people, since the map is keyed by viewer id. That key also puts the
    // list below in order of id.
    totalsJson.insert(QStringLiteral("viewers"), viewers.size());
    QJsonArray viewerList;
    for (const QJsonObject &v : viewers)
        viewerList.append(v);
    return jsonAnswer(200, QJsonObject{{QStringLiteral("totals"), totalsJson},
                                       {QStringLiteral("viewers"), viewerList},
                                       {QStringLiteral("rows"), pageRows},
                                       {QStringLiteral("count"), order.size()},
                                       {QStringLiteral("has_more"), page * size < order.size()}});
}

// The single reveals behind one row of contactViews. Viewer, kind and party must all match, and
// here a missing one does not open the filter; only field may be left out.
stub::Response contactViewLog(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kViews)) {
        const QJsonObject t = v.toObject();
        if (t.value(QLatin1String("viewer_id")).toInteger() != q.queryItemValue(QStringLiteral("viewer")).toLongLong() ||
            t.value(QLatin1String("party_type")).toString() != q.queryItemValue(QStringLiteral("party_type")) ||
            t.value(QLatin1String("party_id")).toInteger() != q.queryItemValue(QStringLiteral("party_id")).toLongLong())
            continue;
        const QString field = q.queryItemValue(QStringLiteral("field"));
        if (!field.isEmpty() && t.value(QLatin1String("field")).toString() != field)
            continue;
        out.append(QJsonObject{{QStringLiteral("field"), t.value(QLatin1String("field"))},
                               {QStringLiteral("viewed_at"), t.value(QLatin1String("viewed_at"))}});
    }
    return jsonAnswer(200, QJsonObject{{QStringLiteral("views"), out}});
}

// Sends the reading stored by readInsight. A party without one gets null under the same key, so
// the caller can tell that none has been made.
stub::Response insight(const ViewContext &c)
{
    const auto p = partyOf(c, typeOf(c), c.ids.value(0));
    if (!p)
        return refused(404, QStringLiteral("Not found."));
    return jsonAnswer(200, QJsonObject{{QStringLiteral("insight"), p->value(QLatin1String("insight")).isObject()
                                                                      ? p->value(QLatin1String("insight"))
                                                                      : QJsonValue()}});
}

stub::Response readInsight(const ViewContext &c)
{
    if (!worksHub(c))
        return refused(403, QStringLiteral("You do not have permission to perform this action."));
    const auto p = partyOf(c, typeOf(c), c.ids.value(0));
    if (!p)
        return refused(404, QStringLiteral("Not found."));
    if (!worksParty(c, *p))
        return refused(403, QStringLiteral("AI readings are for parties in your own book."));
    // The facts serve only to phrase the reading and are not written back with it. Whether the
    // party was ever met decides the summary, the next step and the suggested action together.
    const QJsonObject facts = withFacts(c, *p);
    const bool met = has(facts, "last_met_at");
    const QJsonObject fresh{
        {QStringLiteral("mood"), p->value(QLatin1String("mood")).isString()
                                     ? p->value(QLatin1String("mood"))
                                     : QJsonValue("NEUTRAL")},
        {QStringLiteral("mood_reason"),
         QStringLiteral("Read from %1 follow-ups")
             .arg(facts.value(QLatin1String("followup_count")).toInt())},
        {QStringLiteral("summary"),
         met ? QStringLiteral("Met before; the last talks were about the portfolio.")
             : QStringLiteral("Never met: only calls so far.")},
        {QStringLiteral("next_step"), met ? QStringLiteral("Log how the last call went.")
                                          : QStringLiteral("Meet them in person.")},
        {QStringLiteral("action"),
         met ? QJsonObject{{QStringLiteral("kind"), QStringLiteral("followup")},
                           {QStringLiteral("channel"), QStringLiteral("WHATSAPP")}}
             : QJsonObject{{QStringLiteral("kind"), QStringLiteral("meeting")},
                           {QStringLiteral("date"),
                            c.store.today().addDays(2).toString(Qt::ISODate)}}},
        {QStringLiteral("stale"), false},
        {QStringLiteral("updated_at"), nowText()}};
    c.store.update(kParties, p->value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("insight"), fresh}});
    return jsonAnswer(200, QJsonObject{{QStringLiteral("insight"), fresh}});
}

stub::Response briefing(const ViewContext &c)
{
    const QDate today = c.store.today();
    // Offset in seconds, 5 hours 30 minutes. Slots are moved to it before their day is taken: a
    // slot at 20:00 UTC on 4 May is 01:30 on 5 May there and belongs to 5 May.
    const QTimeZone ist(19800);
    QJsonArray todayMeetings, overdueMeetings, fuToday, fuOverdue;
    for (const QJsonValue &v : c.store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        const QDateTime at = timeOf(m.value(QLatin1String("scheduled_datetime")));
        const QString status = m.value(QLatin1String("status")).toString();
        const QJsonObject row{{QStringLiteral("id"), m.value(QLatin1String("id"))},
                              {QStringLiteral("title"), m.value(QLatin1String("title"))},
                              {QStringLiteral("scheduled_datetime"), m.value(QLatin1String("scheduled_datetime"))},
                              {QStringLiteral("status"), status},
                              {QStringLiteral("meeting_type"), m.value(QLatin1String("meeting_type"))},
                              {QStringLiteral("party_name"), m.value(QLatin1String("client_name")).isString()
                                                                 ? m.value(QLatin1String("client_name"))
                                                                 : m.value(QLatin1String("associate_name"))}};
        // The day alone decides, so today's list holds meetings of any status, including ones
        // whose hour has passed. Earlier days count as overdue only while the meeting is still
        // scheduled or running.
        if (at.toTimeZone(ist).date() == today)
            todayMeetings.append(row);
        else if (at.toTimeZone(ist).date() < today && (status == QLatin1String("SCHEDULED") || status == QLatin1String("IN_PROGRESS")))
            overdueMeetings.append(row);
    }
    for (const QJsonValue &v : c.store.all(kParties)) {
        const QJsonObject p = v.toObject();
        // Upcoming parties and those without a next follow-up are skipped. Only that one stored
        // day is needed, so the facts are not worked out here.
        const QString due = dueOf(p, today);
        if (due != QLatin1String("today") && due != QLatin1String("overdue"))
            continue;
        const QJsonObject row{{QStringLiteral("party_type"), p.value(QLatin1String("party_type"))},
                              {QStringLiteral("party_id"), p.value(QLatin1String("id"))},
                              {QStringLiteral("party_name"), p.value(QLatin1String("name"))},
                              {QStringLiteral("days_overdue"), nextFollowUpOf(p).daysTo(today)},
                              {QStringLiteral("last_note"), QStringLiteral("Follow up on the last call")}};
        (due == QLatin1String("today") ? fuToday : fuOverdue).append(row);
    }
    const QString headline = QStringLiteral("%1 meetings today, %2 follow-ups overdue and %3 due today.")
                                 .arg(todayMeetings.size())
                                 .arg(fuOverdue.size())
                                 .arg(fuToday.size());
    return jsonAnswer(200, QJsonObject{{QStringLiteral("headline"), headline},
                                       {QStringLiteral("source"), QStringLiteral("ai")},
                                       {QStringLiteral("today_meetings"), todayMeetings},
                                       {QStringLiteral("overdue_meetings"), overdueMeetings},
                                       {QStringLiteral("followups_today"), fuToday},
                                       {QStringLiteral("followups_overdue"), fuOverdue},
                                       {QStringLiteral("generated_at"), nowText()}});
}

// Turns typed text into a draft follow-up or meeting by fixed rules. Nothing is stored; the caller
// gets a proposal that has to be sent on to be kept.
stub::Response aiParse(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const QString text = b.value(QLatin1String("text")).toString();
    if (text.trimmed().isEmpty())
        return refused(400, QStringLiteral("Type what to schedule or log first."));
    // The caller's kind decides when it is "followup". Otherwise the words "called" or "sent",
    // anywhere in the text and in any case, speak of something already done and make it a
    // follow-up; all else is a meeting.
    const bool followup = b.value(QLatin1String("kind")).toString() == QLatin1String("followup") ||
                          text.contains(QLatin1String("called"), Qt::CaseInsensitive) ||
                          text.contains(QLatin1String("sent"), Qt::CaseInsensitive);
    QJsonValue party;
    // The party is taken from the request only when its id is a number; otherwise it stays null,
    // and the two branches below deal with that differently.
    if (b.value(QLatin1String("party_id")).isDouble())
        party = QJsonObject{{QStringLiteral("type"), b.value(QLatin1String("party_type"))},
                            {QStringLiteral("id"), b.value(QLatin1String("party_id"))},
                            {QStringLiteral("name"), b.value(QLatin1String("party_name"))}};
    if (followup) {
        QJsonObject o{{QStringLiteral("kind"), QStringLiteral("followup")},
                      {QStringLiteral("party"), party},
                      {QStringLiteral("followup"), QJsonObject{{QStringLiteral("channel"), text.contains(QLatin1String("WhatsApp"), Qt::CaseInsensitive)
                                                                                              ? QStringLiteral("WHATSAPP")
                                                                                              : QStringLiteral("CALL")},
                                                               {QStringLiteral("note"), text.trimmed()},
                                                               {QStringLiteral("next_followup_date"), c.store.today().addDays(3).toString(Qt::ISODate)}}}};
        // With no party given, the draft leaves it null and offers a fixed query with one client
        // and one associate to choose from.
        if (party.isNull()) {
            o.insert(QStringLiteral("party_query"), QStringLiteral("Meera"));
            o.insert(QStringLiteral("party_candidates"),
                     QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("client")}, {QStringLiteral("id"), 603},
                                            {QStringLiteral("name"), QStringLiteral("Meera Iyer")}, {QStringLiteral("code"), QStringLiteral("CL0603")}},
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("associate")}, {QStringLiteral("id"), 721},
                                            {QStringLiteral("name"), QStringLiteral("Om Finserv")}, {QStringLiteral("code"), QStringLiteral("BA0721")}}});
        }
        return jsonAnswer(200, o);
    }
    // A meeting draft is not left without a party: a fixed client fills in. Title, type and time
    // are fixed too; only the date, which is tomorrow, and the agenda, which is the typed text,
    // vary.
    if (party.isNull())
        party = QJsonObject{{QStringLiteral("type"), QStringLiteral("client")}, {QStringLiteral("id"), 601},
                            {QStringLiteral("name"), QStringLiteral("Kalyan Traders")}, {QStringLiteral("code"), QStringLiteral("CL0601")}};
    return jsonAnswer(200, QJsonObject{{QStringLiteral("kind"), QStringLiteral("meeting")},
                                       {QStringLiteral("party"), party},
                                       {QStringLiteral("warnings"), QJsonArray{QStringLiteral("The note names no meeting link.")}},
                                       {QStringLiteral("meeting"), QJsonObject{{QStringLiteral("title"), QStringLiteral("PMS review")},
                                                                               {QStringLiteral("meeting_type"), QStringLiteral("ONLINE")},
                                                                               {QStringLiteral("date"), c.store.today().addDays(1).toString(Qt::ISODate)},
                                                                               {QStringLiteral("time"), QStringLiteral("16:00")},
                                                                               {QStringLiteral("agenda"), text.trimmed()}}}});
}

// Logs a follow-up on a party's timeline and, when asked, moves the party's next follow-up day.
// The party is settled and the right to work it checked before note and channel are looked at, so
// a stranger to the party gets 403 whatever they sent.
stub::Response followUp(const ViewContext &c)
{
    if (!payments::inCrm(c))
        return notPermitted();
    const QJsonObject body = c.request.json().toObject();
    // A numeric "client" makes it a client; otherwise the associate key is read. With neither, the
    // id is 0 and the look-up is expected to find no party, hence the 404.
    const bool client = body.value(QLatin1String("client")).isDouble();
    const QString type = client ? QStringLiteral("client") : QStringLiteral("associate");
    const qint64 id = body.value(QLatin1String(client ? "client" : "associate")).toInteger();
    std::optional<QJsonObject> party;
    for (const QJsonValue &v : c.store.all(kParties))
        if (v.toObject().value(QLatin1String("id")).toInteger() == id &&
            v.toObject().value(QLatin1String("party_type")).toString() == type)
            party = v.toObject();
    if (!party)
        return refused(404, QStringLiteral("No such client or associate."));
    if (!worksParty(c, *party))
        return refused(403,
                       QStringLiteral("Follow-ups on your team's parties stay with their RM."));
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    const QString channel = body.value(QLatin1String("channel")).toString();
    if (note.isEmpty() || channel.isEmpty())
        return refused(400, QStringLiteral("A channel and a note are needed."));
    // Taken once, so the stored entry and the answer carry the same time.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QString author;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            author = v.toObject().value(QLatin1String("full_name")).toString();
    const QJsonObject event = c.store.create(
        kTimeline,
        QJsonObject{{QStringLiteral("party_type"), type},
                    {QStringLiteral("party_id"), id},
                    {QStringLiteral("event_type"), QStringLiteral("FOLLOW_UP")},
                    {QStringLiteral("title"), channelLabel(channel) + QStringLiteral(" follow-up")},
                    {QStringLiteral("description"), note},
                    {QStringLiteral("created_at"), now},
                    {QStringLiteral("can_edit"), false},
                    {QStringLiteral("created_by_name"), author}},
        c.request.header("Idempotency-Key"));
    // The counts and days follow from the entry; only the next day is the party's own.
    QJsonObject changes;
    // Without a day in the request the party keeps the one it had, and the answer omits the key,
    // since an undefined value is not inserted. An explicit null is not a string and changes
    // nothing either.
    if (body.value(QLatin1String("next_followup_date")).isString()) {
        changes.insert(QStringLiteral("next_followup_date"), body.value(QLatin1String("next_followup_date")));
        c.store.update(kParties, party->value(QLatin1String("id")).toInteger(), changes);
    }
    return jsonAnswer(201, QJsonObject{{QStringLiteral("id"), event.value(QLatin1String("id"))},
                                       {type, id},
                                       {QStringLiteral("channel"), channel},
                                       {QStringLiteral("note"), note},
                                       {QStringLiteral("next_followup_date"), changes.value(QLatin1String("next_followup_date"))},
                                       {QStringLiteral("created_at"), now}});
}

} // namespace norvane::devserver::meetings_hub
