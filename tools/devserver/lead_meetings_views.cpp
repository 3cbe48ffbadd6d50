/*
 * Serves the LMS meetings from the "lead_meetings" records: the month dashboard, the meetings of
 * one lead, and the steps that create, edit, start, complete and cancel one. Reads pass through
 * meetingsOf, which joins each meeting with its lead's present details, and are then put in the
 * dashboard's or the lead endpoint's shape. Changes to an existing meeting first call meetingOf,
 * which checks the right, the visibility and the status, and then changed, which writes and
 * answers. The status goes from SCHEDULED to IN_PROGRESS to COMPLETED, with CANCELLED reachable
 * from the first two. Whether a meeting is missed or upcoming is worked out on reading and not
 * stored.
 */
#include "lead_meetings_views.h"

#include "lead_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrlQuery>

namespace norvane::devserver::lead_meetings {

namespace {

const QString kMeetings = QStringLiteral("lead_meetings");
// 19800 seconds is 5 hours 30 minutes ahead of UTC, with no daylight changes.
const QTimeZone kIndia(19800);

// Text without an offset is taken as India clock time, whatever the machine's zone. Empty or
// unreadable text gives an invalid QDateTime, which create uses to refuse a bad date.
QDateTime momentOf(const QJsonValue &v)
{
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t = QDateTime(t.date(), t.time(), kIndia);
    return t;
}

// Stamps are stored in UTC to the whole second, with the Z that lets momentOf read them back as
// the same moment.
QString iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

QDateTime nowUtc()
{
    return QDateTime::currentDateTimeUtc();
}

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

qint64 num(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInteger();
}

// The first three statuses decide the bucket by themselves. Anything else goes by the clock: a
// SCHEDULED meeting for 10:00 is upcoming at 10:00 and missed at 10:01. The names returned must be
// those in dashboardOf's bucket list.
QString bucketOf(const QJsonObject &m, const QDateTime &now)
{
    const QString status = str(m, "status");
    if (status == u"COMPLETED")
        return QStringLiteral("completed");
    if (status == u"CANCELLED")
        return QStringLiteral("cancelled");
    if (status == u"IN_PROGRESS")
        return QStringLiteral("in_progress");
    return momentOf(m.value(QLatin1String("scheduled_datetime"))) < now
               ? QStringLiteral("missed")
               : QStringLiteral("upcoming");
}

// The LMS people of the people table as the meetings dashboard reads them: their LMS role, the
// id of their team leader, and what the role may filter by (an administrator or officer every
// team, a team leader their own).
QJsonArray lmsPeople(const RecordStore &store)
{
    // Ids are collected from the whole table before the filtering below, so a leader is resolved
    // wherever their row stands, even when they are inactive or outside the LMS.
    QHash<QString, qint64> idOf;
    const QJsonArray table = store.all(QStringLiteral("people"));
    for (const QJsonValue &v : table)
        idOf.insert(str(v.toObject(), "username"), num(v.toObject(), "id"));
    QJsonArray out;
    for (const QJsonValue &v : table) {
        const QJsonObject p = v.toObject();
        // Only active people with the LMS portal are listed; for the others, personOf and
        // personById find nothing.
        if (!p.value(QLatin1String("is_active")).toBool() || !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("LMS")))
            continue;
        // Upper-cased so that the role comparisons here and in dashboardOf do not depend on how
        // the table writes it.
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString().toUpper();
        const QString leader = str(p, "lms_team_leader");
        out.append(QJsonObject{{"id", num(p, "id")},
                               {"username", str(p, "username")},
                               {"name", str(p, "full_name")},
                               {"role", role},
                               {"team_leader", idOf.contains(leader) ? QJsonValue(idOf.value(leader)) : QJsonValue(QJsonValue::Null)},
                               {"can_filter_users", role == u"ADMIN" || role == u"OFFICER" || role == u"TL"},
                               {"can_filter_tl", role == u"ADMIN" || role == u"OFFICER"}});
    }
    return out;
}

// An empty object means no such person; num then reads their id as 0 and str their name as empty.
QJsonObject personOf(const QJsonArray &people, const QString &username)
{
    for (const QJsonValue &v : people)
        if (str(v.toObject(), "username") == username)
            return v.toObject();
    return {};
}

// Also returns an empty object when the id belongs to someone lmsPeople left out, such as an
// attendee who is no longer active.
QJsonObject personById(const QJsonArray &people, qint64 id)
{
    for (const QJsonValue &v : people)
        if (num(v.toObject(), "id") == id)
            return v.toObject();
    return {};
}

// Whether viewer (an entry of lmsPeople) sees the meetings of person p: their own, their team's
// for one who may filter by user, everyone's for one who may filter by team leader.
bool seesMeetingsOf(const QJsonObject &viewer, const QJsonObject &p)
{
    const qint64 id = num(p, "id");
    const qint64 viewerId = num(viewer, "id");
    // Has to come before the comparison: an unknown viewer has id 0, and so does an unknown person
    // or a null team leader, so they would otherwise match.
    if (viewer.isEmpty())
        return false;
    // Someone who may filter by team leader passes for any person, even an empty one, so meetings
    // of an attendee no longer listed stay open to them. A team leader reaches only themselves and
    // people whose team_leader is their id.
    return id == viewerId || viewer.value(QLatin1String("can_filter_tl")).toBool() ||
           (viewer.value(QLatin1String("can_filter_users")).toBool() &&
            p.value(QLatin1String("team_leader")).toInteger() == viewerId);
}

// A meeting's lead as the lead records read now: its name, company and contacts, and the
// names of its assignee and team leader.
QJsonObject joined(const RecordStore &store, QJsonObject m)
{
    const std::optional<QJsonObject> record = store.find(QStringLiteral("leads"), num(m, "lead_id"));
    // When the lead record is gone, the meeting keeps the lead details stored with it.
    if (!record)
        return m;
    QJsonObject lead = m.value(QLatin1String("lead")).toObject();
    lead.insert(QStringLiteral("id"), record->value(QLatin1String("id")));
    // The record's values replace the stored ones even where they are blank, so a removed phone
    // number does not live on in old meetings.
    for (const char *key : {"name", "company_name", "phone", "email", "address"})
        lead.insert(QLatin1String(key), record->value(QLatin1String(key)).toString());
    // Looks the login up in the whole people table, not just the LMS people. A login with no row
    // there is shown as it is.
    const auto nameOf = [&](const char *key) {
        const QString username = record->value(QLatin1String(key)).toObject().value(QLatin1String("username")).toString();
        for (const QJsonValue &v : store.all(QStringLiteral("people")))
            if (v.toObject().value(QLatin1String("username")).toString() == username)
                return v.toObject().value(QLatin1String("full_name")).toString();
        return username;
    };
    lead.insert(QStringLiteral("assigned_to"), nameOf("assigned_to"));
    lead.insert(QStringLiteral("assigned_tl"), nameOf("assigned_tl"));
    m.insert(QStringLiteral("lead"), lead);
    return m;
}

// Joins on each read, so a renamed lead shows its new name in meetings made earlier. The stored
// records are not changed.
QJsonArray meetingsOf(const RecordStore &store)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(kMeetings))
        out.append(joined(store, v.toObject()));
    return out;
}

// The meeting in the dashboard's shape, with the viewer's actions.
QJsonObject dashboardShape(const QJsonObject &m, const QJsonArray &people, const QDateTime &now)
{
    QJsonObject o = m;
    const QString bucket = bucketOf(m, now);
    o.insert(QStringLiteral("bucket"), bucket);
    const QDateTime at = momentOf(m.value(QLatin1String("scheduled_datetime")));
    // Compared as India days: 19:00 UTC is already 00:30 of the next day there.
    const bool today =
        at.isValid() && at.toTimeZone(kIndia).date() == now.toTimeZone(kIndia).date();
    const QString status = str(m, "status");
    // These flags follow from the meeting's status, and for starting also from the day: a meeting
    // can be started on its scheduled day, even when its hour has passed and its bucket is
    // "missed".
    o.insert(QStringLiteral("can_start"), status == u"SCHEDULED" && today);
    o.insert(QStringLiteral("can_complete"), status == u"IN_PROGRESS");
    o.insert(QStringLiteral("can_cancel"), status == u"SCHEDULED" || status == u"IN_PROGRESS");
    const QDateTime started = momentOf(m.value(QLatin1String("started_at")));
    const QDateTime ended = momentOf(m.value(QLatin1String("ended_at")));
    // Whole minutes, rounded down: 3599 seconds give 59. Without both stamps the key is left out,
    // and dashboardOf tests for its presence.
    if (started.isValid() && ended.isValid())
        o.insert(QStringLiteral("duration_minutes"), started.secsTo(ended) / 60);
    const QJsonObject attendee = personById(people, num(m, "attendee_id"));
    o.insert(QStringLiteral("attendee"),
             QJsonObject{{"id", num(m, "attendee_id")}, {"name", str(attendee, "name")}});
    return o;
}

// The lead meeting endpoint's shape.
QJsonObject leadShape(const QJsonObject &m, const QJsonArray &people)
{
    QJsonObject o;
    for (const char *key :
         {"id", "title", "meeting_type", "status", "scheduled_datetime", "started_at", "ended_at",
          "start_address", "start_map_url", "end_address", "end_map_url", "meeting_link",
          "location", "notes", "cancel_reason"}) {
        const QJsonValue v = m.value(QLatin1String(key));
        o.insert(QLatin1String(key), v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
    }
    // The lead's meetings show their creator by "username": it carries the table's name.
    const QJsonObject by = personById(people, num(m, "created_by_id"));
    o.insert(QStringLiteral("created_by"),
             by.isEmpty() ? QJsonValue(QJsonValue::Null)
                          : QJsonValue(QJsonObject{{"username", str(by, "name")},
                                                   {"full_name", str(by, "name")}}));
    return o;
}

// The common form of a refusal: the HTTP status and one "error" text.
stub::Response refused(int status, const QString &error)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), error}});
}

// The LMS meetings right (the menu's "meetings" module; an LMS role's defaults include it).
bool schedulesMeetings(const ViewContext &c)
{
    return leads::holdsLmsRight(c, {QStringLiteral("lms_meetings_edit")});
}

stub::Response notPermitted()
{
    return refused(403, QStringLiteral("You do not have permission to perform this action."));
}

// A body that is not a JSON object reads as an empty one, so the callers meet it as missing
// fields.
QJsonObject bodyOf(const ViewContext &c)
{
    return QJsonDocument::fromJson(c.request.body).object();
}

// Fixed notation with six decimals, so 12.5 is written 12.500000 and a very small value never
// turns into exponent form.
QString mapUrl(double lat, double lng)
{
    return QStringLiteral("https://www.google.com/maps?q=%1,%2")
        .arg(lat, 0, 'f', 6)
        .arg(lng, 0, 'f', 6);
}

} // namespace

// Builds the month's dashboard from its arguments alone, with the moment passed in. It settles
// whose meetings count (scope), then walks the sorted meetings once to fill every count and list,
// and finally shapes the summary. A viewer not among the people has an empty scope and gets zeros
// and empty lists.
QJsonObject dashboardOf(const QJsonArray &meetings, const QJsonArray &people, const QString &viewer,
                        const QUrlQuery &query, const QDateTime &now)
{
    const QJsonObject me = personOf(people, viewer);
    const qint64 myId = num(me, "id");
    const bool filterUsers = me.value(QLatin1String("can_filter_users")).toBool();
    const bool filterTl = me.value(QLatin1String("can_filter_tl")).toBool();
    const QString monthText = query.queryItemValue(QStringLiteral("month"));
    // "2024-02" becomes 2024-02-01. A missing or malformed month gives no valid date, and the
    // current month in India is used.
    QDate first = QDate::fromString(monthText + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid())
        first =
            QDate(now.toTimeZone(kIndia).date().year(), now.toTimeZone(kIndia).date().month(), 1);
    // The flags tell a given number from absent or non-numeric text, which is ignored instead of
    // being read as id 0.
    bool okTl = false, okUser = false;
    const qint64 tl = query.queryItemValue(QStringLiteral("tl")).toLongLong(&okTl);
    const qint64 user = query.queryItemValue(QStringLiteral("user")).toLongLong(&okUser);

    // Whose meetings the viewer may see, then the narrowing asked for.
    QSet<qint64> scope;
    QJsonArray members, leaders;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        const qint64 id = num(p, "id");
        const bool mine = id == myId;
        if (seesMeetingsOf(me, p)) {
            scope.insert(id);
            if (filterUsers)
                members.append(QJsonObject{{"id", id},
                                           {"name", str(p, "name")},
                                           {"is_self", mine},
                                           {"role", str(p, "role")},
                                           {"team_leader", p.value(QLatin1String("team_leader"))}});
            if (filterTl && str(p, "role") == u"TL")
                leaders.append(QJsonObject{{"id", id},
                                           {"name", str(p, "name")},
                                           {"is_self", mine},
                                           {"role", str(p, "role")}});
        }
    }
    // The leader and those directly under them. Intersecting can only shrink scope, so asking for
    // a team never shows more than the viewer may see. For a viewer without the team leader filter
    // the parameter has no effect.
    if (filterTl && okTl) {
        QSet<qint64> team;
        for (const QJsonValue &v : people) {
            const QJsonObject p = v.toObject();
            if (num(p, "id") == tl || p.value(QLatin1String("team_leader")).toInteger() == tl)
                team.insert(num(p, "id"));
        }
        scope &= team;
    }
    // Three outcomes: the person asked for, null when a viewer who may filter asked for nobody,
    // and the viewer for one who may not filter. Asking for a person outside scope leaves it
    // empty, so all counts are zero.
    std::optional<qint64> selected;
    if (filterUsers && okUser) {
        scope &= QSet<qint64>{user};
        selected = user;
    } else if (!filterUsers) {
        selected = myId;
    }

    QJsonObject summary;
    int total = 0, counts[5] = {0, 0, 0, 0, 0}, today = 0, online = 0, offline = 0;
    int durationSum = 0, durationCount = 0;
    QHash<qint64, QJsonObject> byUser;
    // One slot per day of the month, 29 for February 2024.
    QList<int> perDay(first.daysInMonth(), 0);
    QJsonArray upcoming, previous;
    // The order is tied to the counts array: the summary below reads upcoming from index 0 through
    // cancelled from index 4. Reordering one without the other would mislabel the numbers.
    const QStringList buckets{"upcoming", "in_progress", "missed", "completed", "cancelled"};
    const QDate todayIst = now.toTimeZone(kIndia).date();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : meetings)
        rows.append(v.toObject());
    // Sorted by moment and not by text, since stored times may carry different offsets. Upcoming
    // meetings therefore come out soonest first.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return momentOf(a.value(QLatin1String("scheduled_datetime"))) <
               momentOf(b.value(QLatin1String("scheduled_datetime")));
    });
    for (const QJsonObject &m : rows) {
        const QDateTime at = momentOf(m.value(QLatin1String("scheduled_datetime")));
        // The month is judged by the India day. An unreadable time gives an invalid date, whose
        // year and month match no real month, so that meeting is skipped.
        const QDate day = at.toTimeZone(kIndia).date();
        if (day.year() != first.year() || day.month() != first.month())
            continue;
        const qint64 attendee = num(m, "attendee_id");
        if (!scope.contains(attendee))
            continue;
        const QJsonObject shaped = dashboardShape(m, people, now);
        const QString bucket = str(shaped, "bucket");
        ++total;
        // bucketOf returns only names in this list; one missing from it would give index -1.
        ++counts[buckets.indexOf(bucket)];
        if (day == todayIst)
            ++today;
        (str(m, "meeting_type") == u"ONLINE" ? online : offline)++;
        // Only completed meetings count towards the average, since a cancelled one may carry
        // stamps too.
        if (shaped.contains(QLatin1String("duration_minutes")) && bucket == u"completed") {
            durationSum += int(num(shaped, "duration_minutes"));
            ++durationCount;
        }
        // Days count from 1 and the list from 0.
        ++perDay[day.day() - 1];
        // Starts a row at the person's first meeting. It is a copy, so it is inserted again after
        // its counters are raised.
        QJsonObject u =
            byUser.value(attendee, QJsonObject{{"id", attendee},
                                               {"name", str(personById(people, attendee), "name")},
                                               {"total", 0}});
        u.insert(QStringLiteral("total"), u.value(QLatin1String("total")).toInt() + 1);
        u.insert(bucket, u.value(bucket).toInt() + 1);
        byUser.insert(attendee, u);
        (bucket == u"upcoming" || bucket == u"in_progress" ? upcoming : previous).append(shaped);
    }
    // Earlier meetings newest first.
    QJsonArray previousNewest;
    for (qsizetype i = previous.size() - 1; i >= 0; --i)
        previousNewest.append(previous.at(i));
    summary =
        QJsonObject{{"total", total},      {"upcoming", counts[0]},  {"in_progress", counts[1]},
                    {"missed", counts[2]}, {"completed", counts[3]}, {"cancelled", counts[4]},
                    {"today", today},      {"online", online},       {"offline", offline}};
    // Only meetings that were due and not cancelled count: with 1 missed and 2 completed the rate
    // is 200 / 3, rounded to 67. When there are none the rate is null, which differs from a true
    // 0.
    const int came = counts[2] + counts[3];
    summary.insert(QStringLiteral("completion_rate"),
                   came > 0 ? QJsonValue(qRound(100.0 * counts[3] / came))
                            : QJsonValue(QJsonValue::Null));
    // Integer division drops the fraction: 45 and 50 minutes average to 47. Null means no
    // completed meeting had a duration.
    summary.insert(QStringLiteral("avg_duration_minutes"),
                   durationCount > 0 ? QJsonValue(durationSum / durationCount)
                                     : QJsonValue(QJsonValue::Null));
    QJsonArray byDay;
    for (int d = 0; d < perDay.size(); ++d)
        byDay.append(
            QJsonObject{{"date", first.addDays(d).toString(Qt::ISODate)}, {"count", perDay.at(d)}});
    // Follows the members list, so a person in scope without meetings still gets a row. byUser
    // holds only the buckets that occurred, and the rest are filled with 0 here.
    QJsonArray users;
    for (const QJsonValue &v : members) {
        const qint64 id = num(v.toObject(), "id");
        if (!scope.contains(id))
            continue;
        QJsonObject u = byUser.value(
            id, QJsonObject{{"id", id}, {"name", str(v.toObject(), "name")}, {"total", 0}});
        for (const QString &b : buckets)
            if (!u.contains(b))
                u.insert(b, 0);
        users.append(u);
    }
    return QJsonObject{
        {"can_filter_users", filterUsers},
        {"selected_user", selected ? QJsonValue(*selected) : QJsonValue(QJsonValue::Null)},
        {"can_filter_tl", filterTl},
        {"leaders", leaders},
        {"members", members},
        {"summary", summary},
        {"by_user", filterUsers ? users : QJsonArray()},
        {"by_day", byDay},
        {"upcoming", upcoming},
        {"previous", previousNewest}};
}

// Uses one moment for the whole answer, so every meeting is judged missed or upcoming against the
// same time.
stub::Response dashboard(const ViewContext &c)
{
    return stub::Response::json(200, dashboardOf(meetingsOf(c.store), lmsPeople(c.store),
                                                 c.creator, c.request.query, nowUtc()));
}

// The path's lead in the dashboard's shape, with bucket and action flags, wrapped in a "meetings"
// object. Without an id in the path the list is empty.
stub::Response forLead(const ViewContext &c)
{
    QJsonArray out;
    const QJsonArray people = lmsPeople(c.store);
    for (const QJsonValue &v : meetingsOf(c.store))
        if (!c.ids.isEmpty() && num(v.toObject(), "lead_id") == c.ids.first())
            out.append(dashboardShape(v.toObject(), people, nowUtc()));
    return stub::Response::json(200, QJsonObject{{"meetings", out}});
}

// The same selection as forLead, but in the lead endpoint's shape and as a bare array.
stub::Response leadList(const ViewContext &c)
{
    QJsonArray out;
    const QJsonArray people = lmsPeople(c.store);
    for (const QJsonValue &v : meetingsOf(c.store))
        if (!c.ids.isEmpty() && num(v.toObject(), "lead_id") == c.ids.first())
            out.append(leadShape(v.toObject(), people));
    return stub::Response::json(200, out);
}

// Checks the right, then the lead, then the input, and stores nothing unless all three pass. The
// caller becomes both attendee and creator.
stub::Response create(const ViewContext &c)
{
    if (!schedulesMeetings(c))
        return notPermitted();
    // Only a lead the person sees takes a meeting.
    if (c.ids.isEmpty() || leads::writeRefusal(c, c.ids.first(), false))
        return refused(404, QStringLiteral("Lead not found"));
    const QJsonObject body = bodyOf(c);
    // A title of blanks alone counts as missing.
    if (str(body, "title").trimmed().isEmpty() ||
        !momentOf(body.value(QLatin1String("scheduled_datetime"))).isValid())
        return refused(400, QStringLiteral("Title and a valid date/time are required"));
    const QJsonArray people = lmsPeople(c.store);
    const qint64 me = num(personOf(people, c.creator), "id");
    // The lead's texts from one of its meetings, when it has one.
    QJsonObject lead{{"id", c.ids.first()},
                     {"name", QStringLiteral("Lead #%1").arg(c.ids.first())}};
    // The loop does not stop at a match, so the lead's last meeting in the store supplies the
    // details. These only matter when the lead record is not found, since joined overwrites them
    // otherwise.
    for (const QJsonValue &v : meetingsOf(c.store))
        if (num(v.toObject(), "lead_id") == c.ids.first())
            lead = v.toObject().value(QLatin1String("lead")).toObject();
    // Starts from the body so that title, type, place and notes come along. The inserts must
    // follow it: they replace a status, attendee or creator the body may hold.
    QJsonObject record = body;
    record.insert(QStringLiteral("lead_id"), c.ids.first());
    record.insert(QStringLiteral("status"), QStringLiteral("SCHEDULED"));
    record.insert(QStringLiteral("attendee_id"), me);
    record.insert(QStringLiteral("created_by_id"), me);
    record.insert(QStringLiteral("scheduled_by"), str(personOf(people, c.creator), "name"));
    record.insert(QStringLiteral("lead"), lead);
    const QJsonObject made = c.store.create(kMeetings, record, c.request.header("Idempotency-Key"));
    // Joined before shaping, as on later reads.
    return stub::Response::json(201, leadShape(joined(c.store, made), people));
}

namespace {

// The path's meeting in one of states, for a holder of the meetings right (else 403) who sees
// its attendee's meetings as the dashboard does (else 404).
std::optional<QJsonObject> meetingOf(const ViewContext &c, stub::Response *refusal,
                                     const QStringList &states)
{
    // The checks run from right to visibility to status, so the status is told only to someone who
    // sees the meeting. refusal is written just when nullopt is returned.
    if (!schedulesMeetings(c)) {
        *refusal = notPermitted();
        return std::nullopt;
    }
    const std::optional<QJsonObject> m =
        c.ids.isEmpty() ? std::nullopt : c.store.find(kMeetings, c.ids.first());
    const QJsonArray people = lmsPeople(c.store);
    // A missing meeting and one the caller may not see get the same answer.
    if (!m ||
        !seesMeetingsOf(personOf(people, c.creator), personById(people, num(*m, "attendee_id")))) {
        *refusal = refused(404, QStringLiteral("Meeting not found"));
        return std::nullopt;
    }
    // The text names the present status, for example "This meeting is completed" when someone
    // tries to start it again.
    if (!states.contains(str(*m, "status"))) {
        *refusal =
            refused(400, QStringLiteral("This meeting is %1").arg(str(*m, "status").toLower()));
        return std::nullopt;
    }
    return m;
}

// Call only after meetingOf has succeeded: it takes the first path id without checking that there
// is one. Only the given fields are passed to the store, and the answer is shaped from the record
// it returns.
stub::Response changed(const ViewContext &c, const QJsonObject &changes)
{
    const std::optional<QJsonObject> after = c.store.update(kMeetings, c.ids.first(), changes);
    return stub::Response::json(200,
                                leadShape(joined(c.store, after.value_or(QJsonObject())), lmsPeople(c.store)));
}

} // namespace

// Possible only until the meeting starts.
stub::Response edit(const ViewContext &c)
{
    stub::Response refusal;
    if (!meetingOf(c, &refusal, {QStringLiteral("SCHEDULED")}))
        return refusal;
    QJsonObject changes;
    const QJsonObject body = bodyOf(c);
    // Takes over just these fields, so an edit cannot change status, attendee or lead. A field
    // absent from the body keeps its value, while one sent as null is written as null.
    for (const char *key :
         {"title", "meeting_type", "scheduled_datetime", "meeting_link", "location", "notes"})
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), body.value(QLatin1String(key)));
    return changed(c, changes);
}

// Moves a SCHEDULED meeting to IN_PROGRESS and stamps the start, from which dashboardShape later
// works out the duration. The position is optional.
stub::Response start(const ViewContext &c)
{
    stub::Response refusal;
    if (!meetingOf(c, &refusal, {QStringLiteral("SCHEDULED")}))
        return refusal;
    const QJsonObject body = bodyOf(c);
    QJsonObject changes{{"status", "IN_PROGRESS"}, {"started_at", iso(nowUtc())}};
    const QJsonValue lat = body.value(QLatin1String("latitude")),
                     lng = body.value(QLatin1String("longitude"));
    // A coordinate that is not a number is stored as null, so 0, a real latitude, is not confused
    // with none given.
    changes.insert(QStringLiteral("start_latitude"),
                   lat.isDouble() ? lat : QJsonValue(QJsonValue::Null));
    changes.insert(QStringLiteral("start_longitude"),
                   lng.isDouble() ? lng : QJsonValue(QJsonValue::Null));
    changes.insert(QStringLiteral("start_address"),
                   body.value(QLatin1String("address")).toString());
    // A map link needs both coordinates; with only one the link is empty.
    changes.insert(QStringLiteral("start_map_url"), lat.isDouble() && lng.isDouble()
                                                        ? mapUrl(lat.toDouble(), lng.toDouble())
                                                        : QString());
    return changed(c, changes);
}

// Accepts only a meeting that was started.
stub::Response complete(const ViewContext &c)
{
    stub::Response refusal;
    if (!meetingOf(c, &refusal, {QStringLiteral("IN_PROGRESS")}))
        return refusal;
    const QJsonObject body = bodyOf(c);
    // Inserting an undefined value into a QJsonObject leaves the key out, so a body without
    // "notes" does not touch the notes already stored.
    QJsonObject changes{{"status", "COMPLETED"},
                        {"ended_at", iso(nowUtc())},
                        {"notes", body.value(QLatin1String("notes"))}};
    const QJsonValue lat = body.value(QLatin1String("latitude")),
                     lng = body.value(QLatin1String("longitude"));
    // Unlike at the start, the end fields are left out altogether unless both coordinates are
    // numbers.
    if (lat.isDouble() && lng.isDouble()) {
        changes.insert(QStringLiteral("end_latitude"), lat);
        changes.insert(QStringLiteral("end_longitude"), lng);
        // The readable text is cut to four decimals while the link keeps six.
        changes.insert(QStringLiteral("end_address"), QStringLiteral("Near %1, %2")
                                                          .arg(lat.toDouble(), 0, 'f', 4)
                                                          .arg(lng.toDouble(), 0, 'f', 4));
        changes.insert(QStringLiteral("end_map_url"), mapUrl(lat.toDouble(), lng.toDouble()));
    }
    return changed(c, changes);
}

// Open to planned and running meetings; a completed or already cancelled one is refused by
// meetingOf. The reason may not be blank, and it is stored as typed, untrimmed.
stub::Response cancel(const ViewContext &c)
{
    stub::Response refusal;
    if (!meetingOf(c, &refusal, {QStringLiteral("SCHEDULED"), QStringLiteral("IN_PROGRESS")}))
        return refusal;
    const QJsonObject body = bodyOf(c);
    if (str(body, "reason").trimmed().isEmpty())
        return refused(400, QStringLiteral("A reason is required"));
    return changed(c, {{"status", "CANCELLED"},
                       {"cancel_reason", str(body, "reason")},
                       {"cancelled_at", iso(nowUtc())},
                       {"cancelled_by", str(personOf(lmsPeople(c.store), c.creator), "name")}});
}

stub::Response address(const ViewContext &c)
{
    bool okLat = false, okLng = false;
    const double lat = c.request.query.queryItemValue(QStringLiteral("latitude")).toDouble(&okLat);
    const double lng = c.request.query.queryItemValue(QStringLiteral("longitude")).toDouble(&okLng);
    if (!okLat || !okLng)
        return stub::Response::json(400, QJsonObject{{"address", QJsonValue::Null}});
    return stub::Response::json(
        200, QJsonObject{{"address", QStringLiteral("12, MG Road, Bengaluru 560001 (near %1, %2)")
                                         .arg(lat, 0, 'f', 4)
                                         .arg(lng, 0, 'f', 4)}});
}

} // namespace norvane::devserver::lead_meetings
