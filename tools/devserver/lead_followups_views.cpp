/*
 * Works out a person's follow-up desk from the stored leads and meetings: the due counts, a day's
 * brief, a rule-made assistant reply, and the quick texts and recordings beside it. deskLeads is
 * the common source for dashboard, reminders, briefing, dayCounts and assistantAsk: it picks the
 * open leads the viewer sees and flattens each into a row, which those methods read in place of
 * the stored lead. addFollowUp closes the circle by writing last_note and next_follow_up onto the
 * lead, from which the next desk is made. The quick text handlers work on whichever collection the
 * request context names, and changing a text takes an entry in the editors' records.
 */
#include "lead_followups_views.h"

#include "lead_scope.h"
#include "lead_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace norvane::devserver::lead_followups {

namespace {

const QString kLeads = QStringLiteral("leads");
const QString kMeetings = QStringLiteral("lead_meetings");

// Reads just the first ten characters, so a plain date and a full timestamp both give their day. A
// null, missing or unreadable value gives an invalid date, which callers test before they sort it
// into today, overdue or upcoming.
QDate dueOf(const QJsonObject &lead)
{
    return QDate::fromString(lead.value(QLatin1String("next_follow_up")).toString().left(10),
                             Qt::ISODate);
}

// Goes through all the meetings for one lead and copies a fixed set of fields, in the order of the
// records. A lead without meetings gets an empty list.
QJsonArray meetingsOf(qint64 leadId, const QJsonArray &meetings)
{
    QJsonArray out;
    for (const QJsonValue &v : meetings) {
        const QJsonObject m = v.toObject();
        if (m.value(QLatin1String("lead_id")).toInteger() != leadId)
            continue;
        out.append(QJsonObject{{"id", m.value(QLatin1String("id"))},
                               {"status", m.value(QLatin1String("status"))},
                               {"scheduled_datetime", m.value(QLatin1String("scheduled_datetime"))},
                               {"meeting_type", m.value(QLatin1String("meeting_type"))},
                               {"title", m.value(QLatin1String("title"))},
                               {"notes", m.value(QLatin1String("notes"))},
                               {"cancel_reason", m.value(QLatin1String("cancel_reason"))}});
    }
    return out;
}

stub::Response refused(int status, const QString &error)
{
    return stub::Response::json(status, QJsonObject{{"error", error}});
}

// Falls back to the username when no person has it; shownFollowUp relies on that to notice a
// writer the table does not list.
QString fullNameOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject().value(QLatin1String("full_name")).toString();
    return username;
}

// Turns null, a missing key or a value of another type into an empty string, so the desk rows
// carry text in these fields whatever the lead holds.
QString textOr(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// The desk's rows: the open leads of the lead list that viewer sees (an administrator every
// one, a team leader the team's and their own, anyone else their own), as the desk reads them,
// each named by the people table (its holder, and its team by the holder's team leader).
QJsonArray deskLeads(const RecordStore &store, const QString &viewer)
{
    // Indexed by id, because each row below looks up both its holder and its team leader by id.
    QHash<qint64, leads::TeamMember> people;
    for (const leads::TeamMember &m : leads::lmsTeam(store))
        people.insert(m.id, m);
    // No value here means no limit, as for an administrator. An empty set is the opposite: no
    // holder's leads are seen.
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(store, viewer);
    QJsonArray out;
    for (const QJsonValue &v : store.all(kLeads)) {
        const QJsonObject lead = v.toObject();
        const QString holder =
            lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username")).toString();
        // A record without a numeric id is dropped, since the id is what ties a row to its
        // meetings and to the lead the screens ask for.
        if (!lead.value(QLatin1String("id")).isDouble() || !leads::isOpen(lead) ||
            (seen && !seen->contains(holder)))
            continue;
        QJsonObject row;
        for (const char *key : {"id", "name", "phone", "email", "status", "lead_star", "source",
                                "client_type", "products", "created_at", "next_follow_up",
                                "score", "is_new"})
            row.insert(QLatin1String(key), lead.value(QLatin1String(key)));
        row.insert(QStringLiteral("company_name"), textOr(lead, "company_name"));
        row.insert(QStringLiteral("associate_name"), textOr(lead, "associate_name"));
        row.insert(QStringLiteral("last_note"), textOr(lead, "last_note"));
        row.insert(QStringLiteral("followups"), lead.value(QLatin1String("followups")).toArray());
        const qint64 user = lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("id")).toInteger();
        qint64 tl = lead.value(QLatin1String("assigned_tl")).toObject().value(QLatin1String("id")).toInteger();
        // The lead's own team leader wins, and the holder's leader stands in only when the lead
        // has none (id 0). A lead without one, held by person 7 whose leader is 3, gets team
        // leader 3; if person 7 has no leader either, it stays 0 and is answered as null.
        if (!tl && people.contains(user)) // no team leader on the lead: the holder's own
            tl = people.value(user).leader.toInteger();
        // From here on assigned_to is a plain name, where the stored lead has an object; briefing
        // groups its counts by this string. A holder the people table does not list gives an empty
        // name.
        row.insert(QStringLiteral("assigned_to"), people.contains(user) ? people.value(user).name : QString());
        row.insert(QStringLiteral("assigned_user_id"), user ? QJsonValue(user) : QJsonValue());
        row.insert(QStringLiteral("assigned_tl_id"), tl ? QJsonValue(tl) : QJsonValue());
        row.insert(QStringLiteral("team"), people.contains(tl) ? people.value(tl).name : QString());
        out.append(row);
    }
    return out;
}

// Each team leader of the people table with the people who report to them.
QJsonArray teamsOf(const RecordStore &store)
{
    const QList<leads::TeamMember> team = leads::lmsTeam(store);
    QJsonArray out;
    for (const leads::TeamMember &tl : team) {
        if (tl.role != u"TL")
            continue;
        QJsonArray users;
        for (const leads::TeamMember &m : team)
            if (m.leader.toInteger() == tl.id)
                users.append(QJsonObject{{"id", m.id}, {"full_name", m.name}, {"username", m.username}});
        // A team leader to whom nobody reports is left out of the list.
        if (!users.isEmpty())
            out.append(QJsonObject{{"id", tl.id}, {"tl_id", tl.id}, {"tl", tl.name}, {"users", users}});
    }
    return out;
}

} // namespace

// Takes its rows and the day as arguments and reads no store, so the same input gives the same
// desk. The "lead" query item narrows the counts as well as the list. Leads without a valid date
// count in the total only: of five leads with one due today, two past, one ahead and one undated,
// today is 1, overdue 2, upcoming 1 and total 5.
QJsonObject dashboardOf(const QJsonArray &leads, const QJsonArray &meetings,
                        const QJsonArray &teams, const QUrlQuery &query, const QDate &today)
{
    const QString only = query.queryItemValue(QStringLiteral("lead"));
    QJsonArray out;
    int dueToday = 0, overdue = 0, upcoming = 0;
    for (const QJsonValue &v : leads) {
        QJsonObject lead = v.toObject();
        const qint64 id = lead.value(QLatin1String("id")).toInteger();
        if (!only.isEmpty() && QString::number(id) != only)
            continue;
        lead.insert(QStringLiteral("meetings"), meetingsOf(id, meetings));
        const QDate due = dueOf(lead);
        if (due.isValid()) {
            if (due == today)
                ++dueToday;
            else if (due < today)
                ++overdue;
            else
                ++upcoming;
        }
        out.append(lead);
    }
    return {{"today", dueToday}, {"overdue", overdue}, {"upcoming", upcoming},
            {"total", out.size()}, {"leads", out}, {"teams", teams}};
}

stub::Response dashboard(const ViewContext &c)
{
    return stub::Response::json(200, dashboardOf(deskLeads(c.store, c.creator), c.store.all(kMeetings),
                                                 teamsOf(c.store), c.request.query,
                                                 c.store.today()));
}

// Lists only the follow-ups due on this very day; those already past are counted by dashboard and
// briefing instead.
stub::Response reminders(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : deskLeads(c.store, c.creator)) {
        const QJsonObject lead = v.toObject();
        if (dueOf(lead) != c.store.today())
            continue;
        out.append(QJsonObject{{"lead_id", lead.value(QLatin1String("id"))},
                               {"name", lead.value(QLatin1String("name"))},
                               {"phone", lead.value(QLatin1String("phone"))},
                               {"note", lead.value(QLatin1String("last_note"))},
                               {"follow_up_date", lead.value(QLatin1String("next_follow_up"))}});
    }
    return stub::Response::json(200, out);
}

// Goes over the desk once to collect the due leads and the counts by holder, then builds each part
// from them: the signals and the headline from the counts, the focus from the sorted due leads,
// the team from the holders.
stub::Response briefing(const ViewContext &c)
{
    const QDate today = c.store.today();
    const auto plural = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    struct Due
    {
        QJsonObject lead;
        int late = 0; // days past the follow-up; 0: due today
    };
    QList<Due> due;
    int overdue = 0, oldest = 0, untouched = 0;
    // A holder met for the first time starts with three zeros, because operator[] inserts a
    // value-initialised array.
    QMap<QString, std::array<int, 3>> byHolder; // open, overdue, won this month
    for (const QJsonValue &v : deskLeads(c.store, c.creator)) {
        const QJsonObject lead = v.toObject();
        const QDate next = dueOf(lead);
        // Days past the follow-up: 3 for one that was due three days ago, 0 for today, negative
        // for one still ahead. A lead without a date gets -1, so it is treated like a later one
        // and stays out of the due list.
        const int late = next.isValid() ? int(next.daysTo(today)) : -1;
        std::array<int, 3> &row = byHolder[lead.value(QLatin1String("assigned_to")).toString()];
        ++row[0];
        if (late > 0) {
            ++overdue;
            ++row[1];
            oldest = std::max(oldest, late);
        }
        if (late >= 0)
            due.append({lead, late});
        untouched += lead.value(QLatin1String("is_new")).toBool();
    }
    // The due list holds leads late by 0 days or more and overdue counts those late by at least 1,
    // so the difference is today's: 5 due, 3 of them overdue, leaves 2.
    const int dueToday = int(due.size()) - overdue;
    QJsonArray signalRows;
    if (overdue > 0)
        signalRows.append(QJsonObject{{"tone", "bad"},
                                   {"title", plural(overdue, "overdue follow-up", "overdue follow-ups")},
                                   {"detail", QStringLiteral("Oldest is %1 late.").arg(plural(oldest, "day", "days"))}});
    if (dueToday > 0)
        signalRows.append(QJsonObject{{"title", plural(dueToday, "follow-up due today", "follow-ups due today")},
                                   {"detail", QStringLiteral("Under Today F/U on My Leads.")}});
    if (untouched > 0)
        signalRows.append(QJsonObject{{"title", plural(untouched, "new lead not opened yet", "new leads not opened yet")},
                                   {"detail", QStringLiteral("Marked new on My Leads.")}});
    // Reached when nothing is overdue, due today or still marked new, so the brief has at least
    // one signal.
    if (signalRows.isEmpty())
        signalRows.append(QJsonObject{{"tone", "good"}, {"title", QStringLiteral("Every follow-up is on time")}});
    // The leads to work first: the longest overdue, then today's; the higher score first.
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) {
        // A lead 4 days late with score 10 comes before one 2 days late with score 90: the score
        // settles equal lateness only. The stable sort leaves full ties in desk order.
        if (a.late != b.late)
            return a.late > b.late;
        return a.lead.value(QLatin1String("score")).toInt() > b.lead.value(QLatin1String("score")).toInt();
    });
    QHash<qint64, QString> owners; // the holder's name, as the team rows give it
    QString role;
    for (const leads::TeamMember &m : leads::lmsTeam(c.store)) {
        owners.insert(m.id, fullNameOf(c.store, m.username));
        // The role stays empty for a reader who is not in the LMS team, which gives the scope USER
        // and leaves the team part empty.
        if (m.username == c.creator)
            role = m.role;
    }
    QJsonArray focus;
    // With fewer than three leads due, mid gives just those, and for an empty list nothing.
    for (const Due &d : due.mid(0, 3))
        focus.append(QJsonObject{{"lead_id", d.lead.value(QLatin1String("id"))},
                                 {"name", d.lead.value(QLatin1String("name"))},
                                 {"reason", d.late == 0 ? QStringLiteral("Follow-up due today.")
                                                        : QStringLiteral("Follow-up %1 overdue.").arg(plural(d.late, "day", "days"))},
                                 {"owner", owners.value(d.lead.value(QLatin1String("assigned_user_id")).toInteger())},
                                 {"score", d.lead.value(QLatin1String("score")).toInt()}});
    // A team leader's and an administrator's people, by the leads they hold.
    QJsonArray team;
    if (role == u"TL" || role == u"ADMIN") {
        // The desk holds open leads only, so the closed ones have to be read from the store again.
        // One that is not LOST and was created in the current month adds to its holder's third
        // count.
        for (const QJsonValue &v : c.store.all(kLeads)) {
            const QJsonObject lead = v.toObject();
            const QDate made = QDate::fromString(lead.value(QLatin1String("created_at")).toString().left(10), Qt::ISODate);
            const QString holder = fullNameOf(c.store, lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username")).toString());
            // The contains test comes before the increment below because operator[] would
            // otherwise add a row for a holder whose name is not on this reader's desk.
            if (!leads::isOpen(lead) && lead.value(QLatin1String("status")).toString() != u"LOST" &&
                byHolder.contains(holder) && made.year() == today.year() && made.month() == today.month())
                ++byHolder[holder][2];
        }
        // A QMap runs in key order, so the team comes out sorted by name. Leads whose holder has
        // no known name were counted under the empty key, which is skipped.
        for (auto it = byHolder.cbegin(); it != byHolder.cend(); ++it)
            if (!it.key().isEmpty())
                team.append(QJsonObject{{"name", it.key()}, {"open", it.value()[0]}, {"overdue", it.value()[1]},
                                        {"won_this_month", it.value()[2]}});
    }
    // With 3 overdue and 2 due today this reads "3 leads are past the follow-up, 2 due today.";
    // with none overdue and 1 due today it reads "1 follow-up is due today."
    const QString headline =
        overdue > 0 ? QStringLiteral("%1 past the follow-up%2.")
                          .arg(plural(overdue, "lead is", "leads are"))
                          .arg(dueToday > 0 ? QStringLiteral(", %1 due today").arg(dueToday) : QString())
        : dueToday > 0 ? QStringLiteral("%1 today.").arg(plural(dueToday, "follow-up is due", "follow-ups are due"))
                       : QStringLiteral("No follow-up is waiting.");
    // The brief's scope is the reader's LMS standing: ADMIN, TL, or USER for everyone else.
    const QString scope = role == u"ADMIN" || role == u"TL" ? role : QStringLiteral("USER");
    return stub::Response::json(200, QJsonObject{{"scope", scope},
                                                 {"engine", "rules"},
                                                 {"headline", headline},
                                                 {"signals", signalRows},
                                                 {"focus", focus},
                                                 {"team", team}});
}

// Counts from the same desk rows as dashboard, so the numbers for one viewer agree with what that
// desk shows. Each condition adds 0 or 1, and an undated lead adds to neither follow-up count.
DayCounts dayCounts(const RecordStore &store, const QString &viewer)
{
    const QDate today = store.today();
    DayCounts out;
    QSet<qint64> mine;
    for (const QJsonValue &v : deskLeads(store, viewer)) {
        const QDate next = dueOf(v.toObject());
        out.dueToday += next.isValid() && next == today;
        out.overdue += next.isValid() && next < today;
        // The set must be complete before the meetings are read, as a meeting counts only when its
        // lead is on the viewer's desk.
        mine.insert(v.toObject().value(QLatin1String("id")).toInteger());
    }
    for (const QJsonValue &v : store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        const QDateTime at = QDateTime::fromString(
            m.value(QLatin1String("scheduled_datetime")).toString(), Qt::ISODate);
        // The time is moved to 5 hours 30 minutes ahead of UTC before its day is taken: a meeting
        // at 19:00 UTC is at 00:30 on the next day there and counts for that day. Cancelled or
        // finished meetings do not count, since the status must be SCHEDULED.
        out.meetingsToday += mine.contains(m.value(QLatin1String("lead_id")).toInteger()) &&
                             m.value(QLatin1String("status")).toString() == u"SCHEDULED" &&
                             at.isValid() && at.toTimeZone(QTimeZone(19800)).date() == today;
    }
    return out;
}

// Picks one of three replies from the words of the question: a lead's brief when it holds "##
// Summary" and the name of a desk lead, the leave answer, or otherwise the day plan. The brief
// looks for names on the reader's own desk only, so a lead outside it falls through to the other
// replies.
stub::Response assistantAsk(const ViewContext &c)
{
    const QString question = c.request.json().toObject().value(QLatin1String("message")).toString();
    const QDate today = c.store.today();
    const QJsonArray desk = deskLeads(c.store, c.creator);
    const auto plural = [](qint64 n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString reply;
    // A lead's brief: the desk lead the question names (the longest name it holds).
    QJsonObject named;
    for (const QJsonValue &v : desk) {
        const QString name = v.toObject().value(QLatin1String("name")).toString();
        // When the name of one lead is part of another's, the question contains both, and the
        // longer one is the lead that was meant. The match is case-sensitive, and of two equally
        // long names the first on the desk stays.
        if (!name.isEmpty() && question.contains(name) &&
            name.size() > named.value(QLatin1String("name")).toString().size())
            named = v.toObject();
    }
    const bool brief = question.contains(QLatin1String("## Summary")) && !named.isEmpty();
    if (brief) {
        const QString name = named.value(QLatin1String("name")).toString();
        const QDate due = dueOf(named);
        const QString when = !due.isValid() ? QStringLiteral("has no follow-up date yet")
                             : due < today  ? QStringLiteral("is %1 past its follow-up")
                                                 .arg(plural(due.daysTo(today), "day", "days"))
                             : due == today ? QStringLiteral("is due for a follow-up today")
                                            : QStringLiteral("is due for a follow-up in %1")
                                                  .arg(plural(today.daysTo(due), "day", "days"));
        const QString note = named.value(QLatin1String("last_note")).toString();
        // The five values go in through one arg call, which fills the places in a single pass.
        // With chained calls a "%1" typed into a note would itself be taken for a place and
        // replaced.
        reply = QStringLiteral("## Summary\n**%1** (%2) %3.%4\n\n## Next best action\nCall %1 %5 "
                               "and agree the next date.\n\n"
                               "## Talking points\n- What changed since the last call\n- The "
                               "products of interest\n- The documents still needed\n\n"
                               "## WhatsApp draft\nHello %1, this is a quick follow-up on our last "
                               "conversation. When would be a good time to talk?")
                    .arg(name, named.value(QLatin1String("status")).toString(), when,
                         note.isEmpty() ? QString() : QStringLiteral(" Last note: %1.").arg(note),
                         due.isValid() && due <= today ? QStringLiteral("today")
                                                       : QStringLiteral("before the follow-up"));
    } else if (question.contains(QLatin1String("leave"), Qt::CaseInsensitive) &&
               !question.contains(QLatin1String("## Do first"))) {
        // A question that carries the "## Do first" heading asks for the day plan, so it does not
        // come here even when the word "leave" occurs in it.
        reply = QStringLiteral("## Leave\nAsk for leave from the leave screen of the HR portal; "
                               "this desk only plans follow-ups.");
    } else {
        // The day plan of the reader's own desk: the longest overdue first, then today's.
        QList<std::pair<qint64, QJsonObject>> due, later;
        // The number kept with each lead is the days past its date, so it is 0 or more in due and
        // negative in later: a follow-up 3 days ahead is kept as -3. Undated leads go into neither
        // list.
        for (const QJsonValue &v : desk) {
            const QDate next = dueOf(v.toObject());
            if (!next.isValid())
                continue;
            (next <= today ? due : later).append({next.daysTo(today), v.toObject()});
        }
        // The same order as the focus of briefing, so both name the same leads first.
        std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
            if (a.first != b.first)
                return a.first > b.first;
            return a.second.value(QLatin1String("score")).toInt() >
                   b.second.value(QLatin1String("score")).toInt();
        });
        // The numbers are negative here, so descending order puts the nearest date first: -1
        // before -6. The sign is turned round when the days are printed under "## Can wait".
        std::stable_sort(later.begin(), later.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList lines{QStringLiteral("## Do first")};
        int n = 0;
        // At most eight leads are listed. The counter numbers the lines and afterwards tells
        // whether there were any.
        for (const auto &[late, lead] : due.mid(0, 8))
            lines << QStringLiteral("%1. **%2** — %3 — %4.")
                         .arg(++n)
                         .arg(lead.value(QLatin1String("name")).toString(),
                              late > 0 ? QStringLiteral("call again and fix a new date")
                                       : QStringLiteral("call as planned"),
                              late > 0
                                  ? QStringLiteral("%1 overdue").arg(plural(late, "day", "days"))
                                  : QStringLiteral("follow-up due today"));
        if (n == 0)
            lines << QStringLiteral("Nothing is due today.");
        lines << QString() << QStringLiteral("## Meetings");
        QSet<qint64> mine;
        for (const QJsonValue &v : desk)
            mine.insert(v.toObject().value(QLatin1String("id")).toInteger());
        QHash<qint64, QString> names;
        for (const QJsonValue &v : desk)
            names.insert(v.toObject().value(QLatin1String("id")).toInteger(),
                         v.toObject().value(QLatin1String("name")).toString());
        int meetings = 0;
        for (const QJsonValue &v : c.store.all(kMeetings)) {
            const QJsonObject m = v.toObject();
            const qint64 lead = m.value(QLatin1String("lead_id")).toInteger();
            const QString status = m.value(QLatin1String("status")).toString();
            // Not limited to today: a meeting on a desk lead is listed whatever its date, as long
            // as it is scheduled or in progress.
            if (!mine.contains(lead) || (status != u"SCHEDULED" && status != u"IN_PROGRESS"))
                continue;
            lines << QStringLiteral("- %1: %2 (%3).")
                         .arg(names.value(lead), m.value(QLatin1String("title")).toString(),
                              status == u"IN_PROGRESS"
                                  ? QStringLiteral("in progress: log the outcome")
                                  : QStringLiteral("prepare for it"));
            ++meetings;
        }
        if (meetings == 0)
            lines << QStringLiteral("- No meeting waits on you.");
        lines << QString() << QStringLiteral("## Can wait");
        if (later.isEmpty())
            lines << QStringLiteral("Nothing else is planned.");
        else
            lines << QStringLiteral("%1's follow-up is %2 away.")
                         .arg(later.first().second.value(QLatin1String("name")).toString(),
                              plural(-later.first().first, "day", "days"));
        lines << QString() << QStringLiteral("## Tips")
              << QStringLiteral("- Send the factsheet before each call.")
              << QStringLiteral("- Log a next date after every call.");
        reply = lines.join(QLatin1Char('\n'));
    }
    // conversation_id is null because each question is answered from its own text and the records;
    // nothing is kept between two calls.
    return stub::Response::json(200,
                                QJsonObject{{"reply", reply}, {"conversation_id", QJsonValue()}});
}

namespace {

// A follow-up or template as its screens read it: its writer named by the people table's name
// under "username" too, where the screens look for it.
QJsonObject shownFollowUp(const RecordStore &store, QJsonObject f)
{
    // The record came in by value, so the stored one keeps the login while the answer shows the
    // name. A created_by that is not an object is passed on unchanged.
    const QJsonValue by = f.value(QLatin1String("created_by"));
    if (by.isObject()) {
        QJsonObject who = by.toObject();
        const QString login = who.value(QLatin1String("username")).toString();
        QString name = fullNameOf(store, login);
        // Getting the login back means the people table gave no other name; the full name saved
        // with the entry is then used, if there is one, and the login otherwise.
        if (name == login && !who.value(QLatin1String("full_name")).toString().isEmpty())
            name = who.value(QLatin1String("full_name")).toString();
        who.insert(QStringLiteral("full_name"), name);
        who.insert(QStringLiteral("username"), name);
        f.insert(QStringLiteral("created_by"), who);
    }
    return f;
}

} // namespace

stub::Response addFollowUp(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    // A follow-up is logged on a lead the person sees (lead_scope.h).
    if (!lead || !lead_scope::sees(lead_scope::holdersSeenBy(c.store, c.creator), *lead))
        return refused(404, QStringLiteral("Lead not found"));
    const QJsonObject body = c.request.json().toObject();
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    const QString date = body.value(QLatin1String("follow_up_date")).toString();
    if (note.isEmpty() || !QDate::fromString(date, Qt::ISODate).isValid())
        return refused(400, QStringLiteral("A note and a valid follow-up date are required"));
    // The lead's id is part of the scope, so the same key sent for another lead is not taken for a
    // repeat. A repeat on this lead answers 201 with the note and date and adds no second entry.
    const QString scope = QStringLiteral("followup:%1").arg(id);
    const QByteArray key = c.request.header("Idempotency-Key");
    if (c.store.keyUsed(scope, key))
        return stub::Response::json(201, QJsonObject{{"note", note}, {"follow_up_date", date}});
    // Marked only once the lead and the body have passed, so a refused request does not use up its
    // key.
    c.store.useKey(scope, key);
    const QJsonValue time = body.value(QLatin1String("follow_up_time"));
    // A time such as 14:30 is stored with seconds, as 14:30:00; a time that is not a string is
    // stored as null.
    QJsonObject entry{{"note", note},
                      {"follow_up_date", date},
                      {"follow_up_time", time.isString() ? QJsonValue(time.toString() + ":00")
                                                         : QJsonValue()},
                      {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                      {"created_by", QJsonObject{{"full_name", fullNameOf(c.store, c.creator)}, {"username", c.creator}}}};
    // The newest entry goes to the front, and last_note and next_follow_up are written in the same
    // update, so the note and due date on the desk match the top entry of the list.
    QJsonArray followups = lead->value(QLatin1String("followups")).toArray();
    followups.prepend(entry);
    c.store.update(kLeads, id,
                   {{"followups", followups}, {"last_note", note}, {"next_follow_up", date}});
    return stub::Response::json(201, shownFollowUp(c.store, entry));
}

stub::Response followUpsOf(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return refused(404, QStringLiteral("Lead not found"));
    QJsonArray rows;
    qint64 n = 0;
    for (const QJsonValue &v : lead->value(QLatin1String("followups")).toArray()) {
        QJsonObject f = v.toObject();
        // Entries made by addFollowUp carry no id, so one is worked out for the answer and not
        // stored: on lead 12 the first two without an id get 12001 and 12002. An entry that has
        // its own id keeps it and does not move the count.
        if (!f.contains(QLatin1String("id")))
            f.insert(QStringLiteral("id"), id * 1000 + (++n));
        rows.append(shownFollowUp(c.store, f));
    }
    return stub::Response::json(200, rows);
}

namespace {

// The people named in these records may change quick texts and set the lead name of a recording.
const QString kEditors = QStringLiteral("quick_text_editors");

bool mayEditQuickTexts(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kEditors))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return true;
    return false;
}

stub::Response noRight()
{
    return stub::Response::json(403, QJsonObject{
        {"detail", QStringLiteral("You do not have permission to perform this action.")}});
}

// Builds a new object from the accepted fields alone, so other fields in the request, such as
// created_by, do not reach the store. Text of spaces only counts as missing, and one missing field
// gives no value, which the callers answer with 400.
std::optional<QJsonObject> quickTextBody(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    const QString content = body.value(QLatin1String("content")).toString().trimmed();
    if (name.isEmpty() || content.isEmpty())
        return std::nullopt;
    QJsonObject out{{"name", name}, {"content", content}};
    // E-mail templates carry a subject too.
    if (c.collection == u"email_templates") {
        const QString subject = body.value(QLatin1String("subject")).toString().trimmed();
        if (subject.isEmpty())
            return std::nullopt;
        out.insert(QStringLiteral("subject"), subject);
    }
    return out;
}

} // namespace

// The collection comes with the request, so the same four handlers serve e-mail templates and the
// other quick texts.
stub::Response quickTexts(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection))
        rows.append(shownFollowUp(c.store, v.toObject()));
    return stub::Response::json(200, rows);
}

stub::Response quickTextCreate(const ViewContext &c)
{
    if (!mayEditQuickTexts(c))
        return noRight();
    std::optional<QJsonObject> body = quickTextBody(c);
    if (!body)
        return refused(400, QStringLiteral("Name and content are required"));
    // Only the username is stored. The name is looked up each time the text is shown, so a name
    // changed in the people table appears on older texts too.
    body->insert(QStringLiteral("created_by"), QJsonObject{{"username", c.creator}});
    body->insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return stub::Response::json(
        201, shownFollowUp(c.store, c.store.create(c.collection, *body,
                                                   c.request.header("Idempotency-Key"))));
}

stub::Response quickTextUpdate(const ViewContext &c)
{
    if (!mayEditQuickTexts(c))
        return noRight();
    const std::optional<QJsonObject> body = quickTextBody(c);
    if (!body)
        return refused(400, QStringLiteral("Name and content are required"));
    // A request without an id and an id the store cannot update end in the same 404.
    const std::optional<QJsonObject> updated =
        c.ids.isEmpty() ? std::nullopt : c.store.update(c.collection, c.ids.first(), *body);
    if (!updated)
        return stub::Response::json(404, QJsonObject{{"detail", QStringLiteral("Not found.")}});
    return stub::Response::json(200, shownFollowUp(c.store, *updated));
}

stub::Response quickTextDelete(const ViewContext &c)
{
    if (!mayEditQuickTexts(c))
        return noRight();
    // The id test has to come first, because first must not be called on an empty list.
    if (c.ids.isEmpty() || !c.store.remove(c.collection, c.ids.first()))
        return stub::Response::json(404, QJsonObject{{"detail", QStringLiteral("Not found.")}});
    // 204 means no content, so the response is built without a JSON body.
    stub::Response r;
    r.status = 204;
    return r;
}

stub::Response recordings(const ViewContext &c)
{
    return stub::Response::json(200, c.store.all(c.collection));
}

// Open to the same editors as the quick texts. The name is written to the recording alone and no
// lead record is touched; the answer gives back the trimmed name.
stub::Response recordingLead(const ViewContext &c)
{
    if (!mayEditQuickTexts(c))
        return noRight();
    const QString name = c.request.json().toObject().value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return refused(400, QStringLiteral("A lead name is required"));
    const std::optional<QJsonObject> updated =
        c.ids.isEmpty() ? std::nullopt : c.store.update(c.collection, c.ids.first(), {{"lead_name", name}});
    if (!updated)
        return stub::Response::json(404, QJsonObject{{"detail", QStringLiteral("Not found.")}});
    return stub::Response::json(200, QJsonObject{{"lead_name", name}});
}

} // namespace norvane::devserver::lead_followups
