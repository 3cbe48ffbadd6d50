/*
 * Answers the LMS screens' requests for dashboard figures, broadcasts, targets, teams, recorded
 * activity and onboarding uploads out of the record store. Lead and meeting figures start from two
 * flattened lists, built afresh for a request, which are cut to the owners the viewer may see and
 * then counted. Targets, broadcasts and activity rows are read from their own collections and
 * completed on the way out with names, months and counts that are not stored. The viewer is the
 * username in the request context, and the rights applied come from that person's LMS entry. A
 * plain read can also write: asking for the active broadcast creates the viewer's marker
 * notification, which the read count later relies on.
 */
#include "lms_dashboards_views.h"
#include "lead_scope.h"
#include "lead_views.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>

namespace norvane::devserver::lms_dashboards {

namespace {

const QString kLeads = QStringLiteral("leads");
const QString kMeetings = QStringLiteral("lead_meetings");
const QString kQuotes = QStringLiteral("lmsd_quotes");
const QString kBroadcasts = QStringLiteral("lmsd_broadcasts");
const QString kTargets = QStringLiteral("lmsd_targets");
const QString kActivity = QStringLiteral("lmsd_activity");
// The constructor takes an offset in seconds: 19800 is 5 hours 30 minutes ahead of UTC, the same
// all year round.
const QTimeZone kIndia(19800);

// A missing key or a value that is not text comes back as an empty string. The role, owner and
// filter tests below rely on that instead of checking for the key first; a number is not turned
// into text.
QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// The day changes at 18:30 UTC: at 19:00 UTC it is already 00:30 of the next day here. Taking the
// UTC date instead would count follow-ups due today as still to come during the first hours of the
// Indian day.
QDate indiaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(kIndia).date();
}

// Cuts the text to its first ten characters, so a plain date and a full timestamp both work. The
// day is taken as written, with no shift between time zones. Null, empty or malformed values give
// an invalid date, which callers test for or let fail their comparisons.
QDate dayOf(const QJsonValue &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The LMS people, read from the people table: those with an LMS role, each with their team
// leader's username as "tl".
QJsonArray lmsPeople(const RecordStore &store)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
        // Both conditions must hold: a person with an LMS role but without the LMS portal is left
        // out. Whatever is built on this list then treats that person as unknown, the role and
        // super user checks included.
        if (role.isEmpty() || !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("LMS")))
            continue;
        QJsonObject person{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                           {QStringLiteral("username"), p.value(QLatin1String("username"))},
                           {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                           {QStringLiteral("lms_role"), role},
                           {QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")).toBool()}};
        // The CRM role and the leader are added when they have a value. Readers fetch them through
        // str, so an absent key and an empty one look the same to them.
        const QString crmRole = p.value(QLatin1String("impersonation")).toObject().value(QLatin1String("crm_role")).toString();
        if (!crmRole.isEmpty())
            person.insert(QStringLiteral("crm_role"), crmRole);
        const QString leader = str(p, "lms_team_leader");
        if (!leader.isEmpty())
            person.insert(QStringLiteral("tl"), leader);
        out.append(person);
    }
    return out;
}

// Scans the whole people table, not just the LMS people, so activity by someone outside the LMS
// still gets a name. An unknown username gives an empty string.
QString nameOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (str(v.toObject(), "username") == username)
            return str(v.toObject(), "full_name");
    return {};
}

// Someone who is not an LMS person gives an empty object rather than an error. Reading a role or a
// flag from it then yields empty text or false, which callers take as having no rights.
QJsonObject personOf(const ViewContext &c, const QString &username)
{
    for (const QJsonValue &v : lmsPeople(c.store))
        if (str(v.toObject(), "username") == username)
            return v.toObject();
    return {};
}

// An empty role matches neither ADMIN nor TL, so a viewer without an LMS entry drops to the
// narrowest result: SELF scope in the insights, nobody to give targets to and no teams in the
// hierarchy.
QString roleOf(const ViewContext &c)
{
    return str(personOf(c, c.creator), "lms_role");
}

// The dashboards' leads are the lead list's readable ones, each as {id, name, owner (its holder's
// username), status, hot, created, due (an open lead's next follow-up)}: an open lead counts as "NEW" while its status is, else as
// "FOLLOW_UP"; a won or converted one as "WON"; a lost one as "LOST". Hot: category "HOT".
QList<QJsonObject> pipelineLeads(const RecordStore &store)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : store.all(kLeads)) {
        const QJsonObject lead = v.toObject();
        if (!lead.value(QLatin1String("id")).isDouble())
            continue; // the lead list skips a row without a whole id too
        const QString status = str(lead, "status");
        // The order of the tests matters. LOST is picked out first because the next test takes
        // whatever else is not open as WON; swapped, a lost lead that is no longer open would
        // raise the won count and the conversion rate.
        const QString stage = status == u"LOST"                         ? QStringLiteral("LOST")
                              : !leads::isOpen(lead)                    ? QStringLiteral("WON")
                              : status == u"NEW"                        ? QStringLiteral("NEW")
                                                                        : QStringLiteral("FOLLOW_UP");
        out.append({{QStringLiteral("id"), lead.value(QLatin1String("id"))},
                    {QStringLiteral("name"), lead.value(QLatin1String("name"))},
                    {QStringLiteral("owner"),
                     lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username"))},
                    {QStringLiteral("status"), stage},
                    {QStringLiteral("hot"), str(lead, "lead_category").toUpper() == u"HOT"},
                    {QStringLiteral("created"), lead.value(QLatin1String("created_at"))},
                    {QStringLiteral("due"), leads::isOpen(lead) ? lead.value(QLatin1String("next_follow_up"))
                                                                : QJsonValue()}});
    }
    return out;
}

// The dashboards' follow-ups and meetings, each as {type, date, done, lead_id, owner}: an open
// lead's next follow-up, not done; the earlier follow-ups of its history, done; the leads'
// meetings but the cancelled ones, done once completed. A follow-up's owner is the lead's
// holder; a meeting's is the one who attends it (its lead's holder when it names nobody), as the
// meetings dashboard counts it.
QList<QJsonObject> scheduleOf(const RecordStore &store)
{
    // Meetings name their attendee by numeric id, while the viewer's scope is a set of usernames,
    // so ids are translated once here rather than searched for per meeting.
    QHash<qint64, QString> loginOf;
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        loginOf.insert(v.toObject().value(QLatin1String("id")).toInteger(),
                       v.toObject().value(QLatin1String("username")).toString());
    // Filled while the leads are walked and read while the meetings are, so the lead loop has to
    // run first. Otherwise a meeting without a known attendee would get no owner and drop out of
    // every restricted viewer's figures.
    QHash<qint64, QJsonValue> ownerOf;
    QList<QJsonObject> out;
    const auto entry = [](const char *type, const QJsonValue &date, bool done, const QJsonValue &lead,
                          const QJsonValue &owner) {
        return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("date"), date},
                           {QStringLiteral("done"), done}, {QStringLiteral("lead_id"), lead},
                           {QStringLiteral("owner"), owner}};
    };
    for (const QJsonValue &v : store.all(kLeads)) {
        const QJsonObject lead = v.toObject();
        const QJsonValue id = lead.value(QLatin1String("id"));
        if (!id.isDouble())
            continue;
        const QJsonValue owner = lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username"));
        ownerOf.insert(id.toInteger(), owner);
        const QDate next = dayOf(lead.value(QLatin1String("next_follow_up")));
        const bool open = leads::isOpen(lead) && next.isValid();
        if (open)
            out.append(entry("followup", lead.value(QLatin1String("next_follow_up")), false, id, owner));
        for (const QJsonValue &f : lead.value(QLatin1String("followups")).toArray()) {
            const QJsonValue date = f.toObject().value(QLatin1String("follow_up_date"));
            // Keeps a follow-up from showing twice. With the next one on the 10th, a history entry
            // of the 3rd is listed as done, while entries of the 10th or later are skipped because
            // the open entry stands for them. A lead without an open next follow-up keeps its
            // whole history of valid dates.
            if (dayOf(date).isValid() && !(open && dayOf(date) >= next))
                out.append(entry("followup", date, true, id, owner));
        }
    }
    for (const QJsonValue &v : store.all(kMeetings)) {
        const QJsonObject m = v.toObject();
        const QJsonValue lead = m.value(QLatin1String("lead_id"));
        const QString status = str(m, "status");
        // A missing attendee id reads as 0 and an unknown one is not in the map; both give empty
        // text, and the lead's holder is used instead.
        const QString attendee = loginOf.value(m.value(QLatin1String("attendee_id")).toInteger());
        if (status != u"CANCELLED")
            out.append(entry("meeting", m.value(QLatin1String("scheduled_datetime")), status == u"COMPLETED", lead,
                             attendee.isEmpty() ? ownerOf.value(lead.toInteger()) : QJsonValue(attendee)));
    }
    return out;
}

// The records of those the viewer sees (an administrator's every one).
QList<QJsonObject> scoped(const ViewContext &c, const QList<QJsonObject> &records)
{
    // No value means no restriction, which is different from an empty set: an empty set lets no
    // record through. Records are matched on their "owner" username, so any list passed in must
    // carry that key.
    const std::optional<QSet<QString>> scope = lead_scope::holdersSeenBy(c.store, c.creator);
    if (!scope)
        return records;
    QList<QJsonObject> out;
    for (const QJsonObject &r : records)
        if (scope->contains(str(r, "owner")))
            out.append(r);
    return out;
}

// Tallies of one list of leads. The four stages do not overlap, while hot overlaps with the open
// ones and must not be added to a total.
struct Counts
{
    int fresh = 0, followUp = 0, won = 0, lost = 0, hot = 0;
    int open() const { return fresh + followUp; }
    double rate() const
    {
        // The rate is the won share of the closed leads, as a percentage with one decimal; open
        // leads do not count. With 1 won and 2 lost, 1000 / 3 rounds to 333 and gives 33.3. With
        // nothing closed it is 0, which also avoids dividing by zero.
        const int closed = won + lost;
        return closed == 0 ? 0 : double(qRound(1000.0 * won / closed)) / 10.0;
    }
};

Counts countsOf(const QList<QJsonObject> &leads)
{
    Counts n;
    for (const QJsonObject &l : leads) {
        const QString s = str(l, "status");
        // Each comparison adds 1 or 0, so a lead raises just the counter of its own stage.
        n.fresh += s == u"NEW";
        n.followUp += s == u"FOLLOW_UP";
        n.won += s == u"WON";
        n.lost += s == u"LOST";
        // A hot lead stops counting as hot once it is won or lost, whatever its category still
        // says.
        n.hot += l.value(QLatin1String("hot")).toBool() && (s == u"NEW" || s == u"FOLLOW_UP");
    }
    return n;
}

QJsonObject pipelineOf(const Counts &n)
{
    return {{QStringLiteral("new"), n.fresh}, {QStringLiteral("follow_up"), n.followUp},
            {QStringLiteral("won"), n.won}, {QStringLiteral("lost"), n.lost}};
}

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// A body that is missing or is not a JSON object becomes an empty object, so handlers see absent
// fields and answer with their own checks.
QJsonObject bodyOf(const ViewContext &c)
{
    return c.request.json().toObject();
}

// Seeded activity is dated back from the moment the server first served it.
QJsonObject withAt(QJsonObject r)
{
    // Set at the first call and then kept for the life of the process, so a row's time does not
    // slide forward with later requests. A row with ago_min 30 is stamped 30 minutes before that
    // first call each time it is read. Rows that already have their own time keep it.
    static const QDateTime start = QDateTime::currentDateTimeUtc();
    if (r.contains(QLatin1String("ago_min")) && !r.contains(QLatin1String("at")))
        r.insert(QStringLiteral("at"), start.addSecs(-60 * r.value(QLatin1String("ago_min")).toInteger()).toString(Qt::ISODate));
    r.remove(QStringLiteral("ago_min"));
    return r;
}

// An activity row names its person as the people table does.
QJsonObject activityRow(const RecordStore &store, const QJsonObject &row)
{
    QJsonObject r = withAt(row);
    if (!str(r, "username").isEmpty())
        r.insert(QStringLiteral("name"), nameOf(store, str(r, "username")));
    return r;
}

// A seeded target stands for the month it was loaded in.
QJsonObject withMonth(QJsonObject t)
{
    // A stored year wins, so a target saved through targetSave keeps the month it was given.
    // Otherwise both parts come from the "on" date: the 17th of May gives month 5. Code comparing
    // months has to pass the record through here first.
    if (!t.contains(QLatin1String("year"))) {
        const QDate on = QDate::fromString(t.value(QLatin1String("on")).toString().left(10), Qt::ISODate);
        t.insert(QStringLiteral("year"), on.year());
        t.insert(QStringLiteral("month"), on.month());
    }
    t.remove(QStringLiteral("on"));
    return t;
}

} // namespace

stub::Response kpis(const ViewContext &c)
{
    const Counts n = countsOf(scoped(c, pipelineLeads(c.store)));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("pipeline_open"), n.open()},
                                                 {QStringLiteral("pipeline_won"), n.won},
                                                 {QStringLiteral("pipeline_lost"), n.lost}});
}

stub::Response pipelineBreakdown(const ViewContext &c)
{
    const Counts n = countsOf(scoped(c, pipelineLeads(c.store)));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("pipeline"), pipelineOf(n)},
                                                 {QStringLiteral("hot_leads"), n.hot},
                                                 {QStringLiteral("conversion_rate"), n.rate()}});
}

stub::Response pipelinePage(const ViewContext &c)
{
    const Counts n = countsOf(scoped(c, pipelineLeads(c.store)));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("pipeline"), pipelineOf(n)},
                                                 {QStringLiteral("conversion_rate"), n.rate()}});
}

// The month's entries by date, with today's, this week's and the overdue counts.
stub::Response calendar(const ViewContext &c)
{
    const QString month = c.request.query.queryItemValue(QStringLiteral("month"));
    const QDate today = indiaToday();
    // Weekdays run from Monday as 1 to Sunday as 7, so this is the coming Sunday: a Wednesday adds
    // 4 days and a Sunday adds none.
    const QDate weekEnd = today.addDays(7 - today.dayOfWeek());
    QMap<QString, QJsonObject> days;
    int fuToday = 0, fuWeek = 0, fuPending = 0, mToday = 0, mWeek = 0, mPending = 0;
    for (const QJsonObject &e : scoped(c, scheduleOf(c.store))) {
        const QDate d = dayOf(e.value(QLatin1String("date")));
        const bool meeting = str(e, "type") == u"meeting";
        const bool done = e.value(QLatin1String("done")).toBool();
        // Summary counters take open entries, while the day cells further down count the done ones
        // too. The references choose the meeting or the follow-up set, so one block of tests
        // serves both.
        if (!done) {
            int &t = meeting ? mToday : fuToday;
            int &w = meeting ? mWeek : fuWeek;
            int &p = meeting ? mPending : fuPending;
            // An entry due today counts under both today and this week. The week runs from today
            // to Sunday, so an open entry from earlier in the week is pending and not part of it.
            t += d == today;
            w += d >= today && d <= weekEnd;
            p += d < today;
        }
        const QString key = d.toString(Qt::ISODate);
        // The month is matched as the start of the ISO date, so it has to come as year, dash and
        // two-digit month. The summary above is already counted by now and therefore does not
        // change with the month shown. An empty month lets all dates through.
        if (!key.startsWith(month))
            continue;
        // Lead and type are set by the first entry of a day, and later ones just raise a counter.
        // Since scheduleOf lists follow-ups before meetings, a day with both is typed as a
        // follow-up.
        QJsonObject day = days.value(key, QJsonObject{{QStringLiteral("date"), key},
                                                      {QStringLiteral("followups"), 0},
                                                      {QStringLiteral("meetings"), 0},
                                                      {QStringLiteral("lead_id"), e.value(QLatin1String("lead_id"))},
                                                      {QStringLiteral("type"), str(e, "type")}});
        const QString counter = meeting ? QStringLiteral("meetings") : QStringLiteral("followups");
        day.insert(counter, day.value(counter).toInt() + 1);
        days.insert(key, day);
    }
    QJsonArray list;
    // The map is ordered by its ISO keys, which sort as dates do, so the days go out in calendar
    // order without a separate sort.
    for (const QJsonObject &d : days)
        list.append(d);
    const auto figures = [](int t, int w, int p) {
        return QJsonObject{{QStringLiteral("today"), t}, {QStringLiteral("this_week"), w}, {QStringLiteral("pending"), p}};
    };
    return stub::Response::json(200, QJsonObject{{QStringLiteral("calendar"), list},
                                                 {QStringLiteral("summary"),
                                                  QJsonObject{{QStringLiteral("followups"), figures(fuToday, fuWeek, fuPending)},
                                                              {QStringLiteral("meetings"), figures(mToday, mWeek, mPending)}}}});
}

stub::Response quote(const ViewContext &c)
{
    const QJsonArray quotes = c.store.all(kQuotes);
    if (quotes.isEmpty())
        return stub::Response::json(200, QJsonObject{{QStringLiteral("text"), QString()}, {QStringLiteral("author"), QString()}});
    // The quote depends on the day alone, so it stays the same until midnight in India and moves
    // on by one the next day. With 5 quotes, day 12 of the year gives 12 % 5 = 2, the third quote.
    // The empty check above keeps the remainder from dividing by zero.
    const QJsonObject q = quotes.at(indiaToday().dayOfYear() % quotes.size()).toObject();
    return stub::Response::json(200, QJsonObject{{QStringLiteral("text"), q.value(QLatin1String("text"))},
                                                 {QStringLiteral("author"), q.value(QLatin1String("author"))}});
}

stub::Response insights(const ViewContext &c)
{
    const QString period = c.request.query.queryItemValue(QStringLiteral("period"));
    const QDate today = indiaToday();
    // The month is the default, for a missing period as well as an unknown one. On the 17th, 16
    // days are taken off to reach the 1st; a month added and a day taken off then gives the last
    // day, whatever the month's length.
    QDate from = today.addDays(1 - today.day());
    QDate to = from.addMonths(1).addDays(-1);
    if (period == u"today") {
        from = to = today;
    } else if (period == u"week") {
        // Goes back to Monday: a Wednesday is day 3, so 2 days are taken off, and 6 days later is
        // Sunday.
        from = today.addDays(1 - today.dayOfWeek());
        to = from.addDays(6);
    } else if (period == u"year") {
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
    } else if (period == u"fy") {
        // The financial year starts on 1 April, so in January to March it began in the previous
        // calendar year. One year on less a day gives 31 March.
        from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
        to = from.addYears(1).addDays(-1);
    }
    const QString role = roleOf(c);
    const QList<QJsonObject> all = scoped(c, pipelineLeads(c.store));
    // Leads are tested against the start of the period alone; its end bounds the meetings further
    // down. A lead without a valid creation date sorts before any real date and is not counted.
    const auto inPeriod = [&](const QJsonObject &l) { return dayOf(l.value(QLatin1String("created"))) >= from; };
    // A person's figures: a team leader's in the company-wide view cover the whole team.
    const auto teamOf = [&](const QString &who) {
        // The set starts with the person themselves, so a leader's own leads are part of the
        // team's figures. For a viewer who is not ADMIN it stays at that one name, and a breakdown
        // row then covers one person.
        QSet<QString> team{who};
        if (role == u"ADMIN")
            for (const QJsonValue &v : lmsPeople(c.store))
                if (str(v.toObject(), "tl") == who)
                    team.insert(str(v.toObject(), "username"));
        return team;
    };
    // Gives new, converted and due counts in that order, which the indexes 0, 1 and 2 below depend
    // on. An empty name means all leads the viewer sees. The list is already scoped, so a
    // breakdown row cannot count leads outside the viewer's reach.
    const auto metricsOf = [&](const QString &who) {
        int fresh = 0, converted = 0, due = 0;
        const QSet<QString> team = who.isEmpty() ? QSet<QString>() : teamOf(who);
        for (const QJsonObject &l : all) {
            if (!who.isEmpty() && !team.contains(str(l, "owner")))
                continue;
            fresh += inPeriod(l);
            // Counts leads that were created in the period and are won by now. One created last
            // month and won this week is not in this month's figure.
            converted += inPeriod(l) && str(l, "status") == u"WON";
            // Due follow-ups ignore the period: anything dated today or earlier is waiting,
            // however old. Closed leads carry no due date, so the validity test leaves them out.
            const QDate next = dayOf(l.value(QLatin1String("due")));
            due += next.isValid() && next <= today;
        }
        return std::array<int, 3>{fresh, converted, due};
    };
    const auto m = metricsOf(QString());
    int meetings = 0;
    // The period's meetings are those dated inside it, not every one from its start on.
    for (const QJsonObject &e : scoped(c, scheduleOf(c.store))) {
        const QDate on = dayOf(e.value(QLatin1String("date")));
        meetings += str(e, "type") == u"meeting" && on >= from && on <= to;
    }
    const Counts n = countsOf(all);
    const QString scope = role == u"ADMIN" ? QStringLiteral("ALL") : role == u"TL" ? QStringLiteral("TEAM") : QStringLiteral("SELF");
    QJsonArray breakdown;
    if (scope != u"SELF") {
        for (const QJsonValue &v : lmsPeople(c.store)) {
            const QJsonObject p = v.toObject();
            // An administrator's rows are the team leaders, each covering a whole team through
            // teamOf; a leader's rows are the people who name that leader as theirs.
            const bool member = scope == u"ALL" ? str(p, "lms_role") == u"TL" : str(p, "tl") == c.creator;
            if (!member)
                continue;
            const auto pm = metricsOf(str(p, "username"));
            breakdown.append(QJsonObject{{QStringLiteral("name"), str(p, "name")},
                                         {QStringLiteral("is_self"), str(p, "username") == c.creator},
                                         {QStringLiteral("new_leads"), pm[0]},
                                         {QStringLiteral("converted"), pm[1]},
                                         {QStringLiteral("follow_ups_pending"), pm[2]}});
        }
    }
    const QString headline = QStringLiteral("%1 new leads and %2 converted this %3; %4 follow-ups are waiting.")
                                 .arg(m[0]).arg(m[1]).arg(period.isEmpty() ? QStringLiteral("month") : period).arg(m[2]);
    return stub::Response::json(200, QJsonObject{
        {QStringLiteral("engine"), QStringLiteral("rules")},
        {QStringLiteral("headline"), headline},
        {QStringLiteral("scope"), scope},
        {QStringLiteral("metrics"), QJsonObject{{QStringLiteral("new_leads"), m[0]}, {QStringLiteral("converted"), m[1]},
                                                {QStringLiteral("follow_ups_pending"), m[2]},
                                                {QStringLiteral("meetings_scheduled"), meetings}}},
        {QStringLiteral("pipeline_snapshot"), QJsonObject{{QStringLiteral("hot_leads"), n.hot},
                                                          {QStringLiteral("conversion_rate"), n.rate()}}},
        {QStringLiteral("breakdown"), breakdown},
        {QStringLiteral("breakdown_truncated"), false}});
}

namespace {
// A broadcast with its delivery figures: every LMS person, read by those whose marker
// notification is read.
QJsonObject broadcastOut(const ViewContext &c, QJsonObject b)
{
    int read = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("notifications"))) {
        const QJsonObject n = v.toObject();
        // The count rests on the markers that broadcastActive creates. Someone who has not asked
        // for the active broadcast yet has no marker and so counts as a recipient who has not read
        // it.
        read += str(n, "type") == u"BROADCAST" && n.value(QLatin1String("object_id")).toInteger() ==
                                                     b.value(QLatin1String("id")).toInteger() &&
                n.value(QLatin1String("is_read")).toBool();
    }
    b.insert(QStringLiteral("recipients"), int(lmsPeople(c.store).size()));
    b.insert(QStringLiteral("read_count"), read);
    return b;
}

// Looks the flag up through the LMS people, so a super user in the people table without an LMS
// role or portal is refused here.
bool isSuper(const ViewContext &c)
{
    return personOf(c, c.creator).value(QLatin1String("is_superuser")).toBool();
}
} // namespace

stub::Response broadcastList(const ViewContext &c)
{
    QJsonArray out;
    const QJsonArray all = c.store.all(kBroadcasts);
    // Walks backwards to put the last stored broadcast first. The index is signed, so an empty
    // collection starts at -1 and the loop does not run.
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        out.append(broadcastOut(c, all.at(i).toObject()));
    return stub::Response::json(200, out);
}

stub::Response broadcastSend(const ViewContext &c)
{
    if (!isSuper(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("Only super users can broadcast.")}});
    const QJsonObject body = bodyOf(c);
    // Trimming comes before the empty check, so a title or message made of spaces is refused too.
    const QString title = str(body, "title").trimmed();
    const QString message = str(body, "message").trimmed();
    if (title.isEmpty() || message.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Title and message are required.")}});
    // Anything but an exact LOW or HIGH becomes MEDIUM, including a missing priority and one in
    // lower case. An odd value is therefore stored as MEDIUM instead of failing the request.
    QString priority = str(body, "priority");
    if (priority != u"LOW" && priority != u"HIGH")
        priority = QStringLiteral("MEDIUM");
    const QJsonObject b = c.store.create(kBroadcasts,
                                         {{QStringLiteral("title"), title}, {QStringLiteral("message"), message},
                                          {QStringLiteral("priority"), priority},
                                          {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                          {QStringLiteral("created_by"), signedInName(c.store, c.creator)}},
                                         c.request.header("Idempotency-Key"));
    return stub::Response::json(201, broadcastOut(c, b));
}

stub::Response broadcastRemove(const ViewContext &c)
{
    if (!isSuper(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("Only super users can pull a broadcast back.")}});
    // The id list is checked before its first element is read; a request without an id and one for
    // an unknown broadcast get the same 404.
    if (c.ids.isEmpty() || !c.store.remove(kBroadcasts, c.ids.first()))
        return notFound();
    return stub::Response::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("removed")}});
}

// The newest broadcast, under the id of the viewer's own marker notification (made at the
// first ask), unless that is read.
stub::Response broadcastActive(const ViewContext &c)
{
    const QJsonArray all = c.store.all(kBroadcasts);
    if (all.isEmpty() || c.creator.isEmpty())
        return stub::Response::json(200, QJsonObject{{QStringLiteral("broadcast"), QJsonValue()}});
    // Just the last stored broadcast can be active, so an earlier unread one is not shown while a
    // newer one exists. If the newest is removed, the one before it comes back for people who have
    // not read it.
    const QJsonObject b = all.last().toObject();
    const qint64 bid = b.value(QLatin1String("id")).toInteger();
    std::optional<QJsonObject> marker;
    for (const QJsonValue &v : c.store.all(QStringLiteral("notifications"))) {
        const QJsonObject n = v.toObject();
        if (str(n, "type") == u"BROADCAST" && n.value(QLatin1String("object_id")).toInteger() == bid &&
            str(n, "audience") == c.creator)
            marker = n;
    }
    // The marker ties one viewer to one broadcast through its audience and object_id. The search
    // above matches on the same fields and type, so all three must be written as they are read;
    // otherwise each ask would add another unread marker.
    if (!marker)
        marker = c.store.create(QStringLiteral("notifications"),
                                {{QStringLiteral("type"), QStringLiteral("BROADCAST")}, {QStringLiteral("title"), b.value(QLatin1String("title"))},
                                 {QStringLiteral("message"), b.value(QLatin1String("message"))}, {QStringLiteral("object_id"), bid},
                                 {QStringLiteral("is_read"), false}, {QStringLiteral("portal"), QStringLiteral("BROADCAST")},
                                 {QStringLiteral("audience"), c.creator}, {QStringLiteral("created_at"), b.value(QLatin1String("created_at"))}});
    if (marker->value(QLatin1String("is_read")).toBool())
        return stub::Response::json(200, QJsonObject{{QStringLiteral("broadcast"), QJsonValue()}});
    QJsonObject shown = b;
    // The reply carries the marker's id, not the broadcast's. Marking that notification read is
    // what hides the broadcast from this viewer and raises its read count. The id suits
    // broadcastRemove no longer, as that one takes the broadcast's own.
    shown.insert(QStringLiteral("id"), marker->value(QLatin1String("id")));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("broadcast"), shown}});
}

namespace {
// The people the viewer gives targets to: an administrator's team leaders, a leader's team.
QList<QJsonObject> assigneesOf(const ViewContext &c)
{
    const QString role = roleOf(c);
    QList<QJsonObject> out;
    for (const QJsonValue &v : lmsPeople(c.store)) {
        const QJsonObject p = v.toObject();
        // Reading, saving and deleting other people's targets all take their rights from this
        // list. A role other than ADMIN or TL gets an empty list, so such a caller sees no targets
        // here and cannot change one.
        if ((role == u"ADMIN" && str(p, "lms_role") == u"TL") || (role == u"TL" && str(p, "tl") == c.creator))
            out.append(p);
    }
    return out;
}

// Achieved for counts is counted from the pipeline leads won (converted) or followed up
// (connected) in that month by that person; revenue keeps the figure given.
QJsonObject targetOut(const ViewContext &c, QJsonObject t)
{
    const qint64 assignee = t.value(QLatin1String("assignee")).toInteger();
    QString username;
    for (const QJsonValue &v : lmsPeople(c.store))
        if (v.toObject().value(QLatin1String("id")).toInteger() == assignee) {
            username = str(v.toObject(), "username");
            t.insert(QStringLiteral("assignee_name"), v.toObject().value(QLatin1String("name")));
            t.insert(QStringLiteral("assignee_role"), v.toObject().value(QLatin1String("lms_role")));
        }
    const QString metric = str(t, "metric");
    // For AMOUNT the stored achieved value is passed on. For any other metric the count replaces
    // whatever was stored, in the reply alone; the record itself is not changed.
    if (metric != u"AMOUNT") {
        int n = 0;
        for (const QJsonObject &l : pipelineLeads(c.store)) {
            // A lead belongs to the month it was created in, whatever month it was won or followed
            // up in.
            const QDate d = dayOf(l.value(QLatin1String("created")));
            if (str(l, "owner") != username || d.year() != t.value(QLatin1String("year")).toInt() ||
                d.month() != t.value(QLatin1String("month")).toInt())
                continue;
            // CONVERTED counts won leads; the other counted metrics take every stage past NEW,
            // lost ones included. For 1 new, 2 in follow-up, 1 won and 1 lost, the first gives 1
            // and the second 4.
            n += metric == u"CONVERTED" ? str(l, "status") == u"WON" : str(l, "status") != u"NEW";
        }
        t.insert(QStringLiteral("achieved_value"), n);
    }
    // Computed after the achieved value has been settled above, and held at zero when the target
    // is passed: 10 with 4 achieved leaves 6, and 10 with 12 achieved leaves 0.
    const double remaining = std::max(0.0, t.value(QLatin1String("target_value")).toDouble() -
                                               t.value(QLatin1String("achieved_value")).toDouble());
    t.insert(QStringLiteral("remaining"), remaining);
    return t;
}
} // namespace

stub::Response targets(const ViewContext &c)
{
    // There is no default here as there is in myTargets: a missing or unreadable year or month
    // becomes 0 and matches no real month.
    const int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt();
    const int month = c.request.query.queryItemValue(QStringLiteral("month")).toInt();
    QSet<qint64> mine;
    for (const QJsonObject &p : assigneesOf(c))
        mine.insert(p.value(QLatin1String("id")).toInteger());
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kTargets)) {
        const QJsonObject t = withMonth(v.toObject());
        if (t.value(QLatin1String("year")).toInt() == year && t.value(QLatin1String("month")).toInt() == month &&
            mine.contains(t.value(QLatin1String("assignee")).toInteger()))
            out.append(targetOut(c, t));
    }
    return stub::Response::json(200, out);
}

// The signed-in person's own targets of the asked month (this month when none is asked).
stub::Response myTargets(const ViewContext &c)
{
    const QDate today = c.store.today();
    const QString askedYear = c.request.query.queryItemValue(QStringLiteral("year"));
    const QString askedMonth = c.request.query.queryItemValue(QStringLiteral("month"));
    // Year and month fall back separately, so asking for a year alone gives the current month of
    // that year.
    const int year = askedYear.isEmpty() ? today.year() : askedYear.toInt();
    const int month = askedMonth.isEmpty() ? today.month() : askedMonth.toInt();
    const QJsonObject me = personOf(c, c.creator);
    QJsonArray out;
    // Without this stop, the missing id would read as 0 below and match any target that has no
    // assignee.
    if (me.isEmpty())
        return stub::Response::json(200, out);
    for (const QJsonValue &v : c.store.all(kTargets)) {
        const QJsonObject t = withMonth(v.toObject());
        if (t.value(QLatin1String("assignee")).toInteger() == me.value(QLatin1String("id")).toInteger() &&
            t.value(QLatin1String("year")).toInt() == year && t.value(QLatin1String("month")).toInt() == month)
            out.append(targetOut(c, t));
    }
    return stub::Response::json(200, out);
}

stub::Response targetAssignees(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonObject &p : assigneesOf(c))
        out.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("username"), p.value(QLatin1String("username"))},
                               {QStringLiteral("lms_role"), p.value(QLatin1String("lms_role"))}});
    return stub::Response::json(200, out);
}

// One target per person, month and metric: a save replaces the figures it carries.
stub::Response targetSave(const ViewContext &c)
{
    const QJsonObject body = bodyOf(c);
    const qint64 assignee = body.value(QLatin1String("assignee")).toInteger();
    // A body without an assignee reads as id 0, which is refused like any person outside the
    // caller's list. The check stands before the first write, so a refused save leaves the store
    // untouched.
    bool allowed = false;
    for (const QJsonObject &p : assigneesOf(c))
        allowed = allowed || p.value(QLatin1String("id")).toInteger() == assignee;
    if (!allowed)
        return stub::Response::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("That person is not under you.")}});
    QJsonObject changes{{QStringLiteral("assignee"), assignee}, {QStringLiteral("year"), body.value(QLatin1String("year"))},
                        {QStringLiteral("month"), body.value(QLatin1String("month"))},
                        {QStringLiteral("metric"), body.value(QLatin1String("metric"))}};
    // Figures the body does not carry stay out of the changes, so that saving a new target value
    // on its own does not send a zero for the achieved one.
    for (const char *key : {"target_value", "achieved_value"})
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), body.value(QLatin1String(key)));
    for (const QJsonValue &v : c.store.all(kTargets)) {
        // Stored rows go through withMonth before the comparison; a seeded target has just its
        // date, and would not be found and replaced by a save for the same month.
        const QJsonObject t = withMonth(v.toObject());
        if (t.value(QLatin1String("assignee")).toInteger() == assignee && t.value(QLatin1String("year")) == changes.value(QLatin1String("year")) &&
            t.value(QLatin1String("month")) == changes.value(QLatin1String("month")) && t.value(QLatin1String("metric")) == changes.value(QLatin1String("metric"))) {
            QJsonObject all = changes;
            // The record now has its own year and month, so the seed date is blanked. The key is
            // dropped again by withMonth before the reply.
            all.insert(QStringLiteral("on"), QJsonValue());
            const auto saved = c.store.update(kTargets, t.value(QLatin1String("id")).toInteger(), all);
            return stub::Response::json(200, targetOut(c, withMonth(*saved)));
        }
    }
    // The zeros are filled in after the search for an existing target, so they apply to a new
    // record alone. Done earlier, a save of one figure would reset the other on the record it
    // replaces.
    if (!changes.contains(QLatin1String("target_value")))
        changes.insert(QStringLiteral("target_value"), 0);
    if (!changes.contains(QLatin1String("achieved_value")))
        changes.insert(QStringLiteral("achieved_value"), 0);
    return stub::Response::json(201, targetOut(c, c.store.create(kTargets, changes)));
}

stub::Response targetDelete(const ViewContext &c)
{
    // Only a target of someone under the caller, as a save; anyone else's is not there for them.
    const std::optional<QJsonObject> target = c.ids.isEmpty() ? std::nullopt : c.store.find(kTargets, c.ids.first());
    // Stays false for a missing id, an unknown target and one of a person outside the caller's
    // list, so all three end in the same 404. The id is read again below only when this is true,
    // which means the id list is not empty.
    bool under = false;
    if (target)
        for (const QJsonObject &p : assigneesOf(c))
            under = under || p.value(QLatin1String("id")).toInteger() == target->value(QLatin1String("assignee")).toInteger();
    if (!under || !c.store.remove(kTargets, c.ids.first()))
        return notFound();
    return stub::Response::json(204, QJsonValue());
}

// The LMS teams, the CRM roles and the administrators; a team leader gets only their team.
stub::Response hierarchy(const ViewContext &c)
{
    const QString role = roleOf(c);
    QMap<QString, QJsonArray> teams;
    QMap<QString, QJsonArray> crm;
    QJsonArray admins;
    for (const QJsonValue &v : lmsPeople(c.store)) {
        const QJsonObject p = v.toObject();
        const QJsonObject user{{QStringLiteral("username"), p.value(QLatin1String("username"))}};
        // The groups are not exclusive: one person can appear in a team, under a CRM role and
        // among the administrators. A team exists once somebody names its leader, so a leader
        // without members is not listed.
        if (!str(p, "tl").isEmpty())
            teams[str(p, "tl")].append(user);
        if (!str(p, "crm_role").isEmpty())
            crm[str(p, "crm_role")].append(user);
        if (p.value(QLatin1String("is_superuser")).toBool())
            admins.append(user);
    }
    // A team's tl_name is its leader's login: the screen keeps a team leader's own team by
    // comparing it with the signed-in username.
    QJsonArray lms;
    // The key is the leader's username, so a leader is matched directly against the signed-in
    // name. Other roles get an empty LMS list rather than an error. The map's order makes teams
    // come out sorted by username.
    for (auto it = teams.cbegin(); it != teams.cend(); ++it)
        if (role == u"ADMIN" || (role == u"TL" && it.key() == c.creator))
            lms.append(QJsonObject{{QStringLiteral("tl_name"), it.key()}, {QStringLiteral("users"), it.value()}});
    QJsonArray roles;
    for (auto it = crm.cbegin(); it != crm.cend(); ++it)
        roles.append(QJsonObject{{QStringLiteral("role"), it.key()}, {QStringLiteral("users"), it.value()}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("LMS"), lms}, {QStringLiteral("CRM"), roles},
                                                 {QStringLiteral("admins"), admins}});
}

namespace {
stub::Response rootOnly()
{
    return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Root access required.")}});
}

// The filters add up: a row must pass all that are given, and an empty one lets everything
// through. The feed and the export share this, so the same query picks the same rows in both
// before the feed applies since and limit.
bool matches(const QJsonObject &r, const QUrlQuery &q)
{
    const QString category = q.queryItemValue(QStringLiteral("category"));
    if (!category.isEmpty() && str(r, "category") != category)
        return false;
    const QString user = q.queryItemValue(QStringLiteral("user"));
    if (!user.isEmpty() && str(r, "username") != user)
        return false;
    if (q.queryItemValue(QStringLiteral("errors")) == u"1" && r.value(QLatin1String("status")).toInt() < 400)
        return false;
    const QString text = q.queryItemValue(QStringLiteral("q")).toLower();
    if (!text.isEmpty()) {
        // The search ignores case and looks in the username, name, action and path joined by
        // spaces. The full name is put in by activityRow, so a raw stored row would not be found
        // by it.
        const QString hay = (str(r, "username") + ' ' + str(r, "name") + ' ' + str(r, "action") + ' ' + str(r, "path")).toLower();
        if (!hay.contains(text))
            return false;
    }
    return true;
}
} // namespace

stub::Response activitySummary(const ViewContext &c)
{
    if (!isSuper(c))
        return rootOnly();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int total = 0, errors = 0;
    QJsonObject by;
    QMap<QString, QJsonObject> online;
    QString oldest;
    const QJsonArray rows = c.store.all(kActivity);
    for (const QJsonValue &v : rows) {
        const QJsonObject r = activityRow(c.store, v.toObject());
        const QDateTime at = QDateTime::fromString(str(r, "at"), Qt::ISODate);
        // ISO times written in the same form and zone sort as text in time order, so the earliest
        // is found without parsing. All rows are considered here, not just the last day's.
        if (oldest.isEmpty() || str(r, "at") < oldest)
            oldest = str(r, "at");
        if (at.secsTo(now) <= 86400) {
            ++total;
            errors += r.value(QLatin1String("status")).toInt() >= 400;
            by.insert(str(r, "category"), by.value(str(r, "category")).toInt() + 1);
        }
        // The map holds one entry per username, so a later row in the store replaces an earlier
        // one and a person is listed once. Seeded rows age as the server runs: one dated 5 minutes
        // back keeps its person online for 10 more minutes.
        if (at.secsTo(now) <= 15 * 60 && !str(r, "username").isEmpty())
            online.insert(str(r, "username"), QJsonObject{{QStringLiteral("username"), r.value(QLatin1String("username"))},
                                                          {QStringLiteral("name"), r.value(QLatin1String("name"))},
                                                          {QStringLiteral("portal"), r.value(QLatin1String("portal"))},
                                                          {QStringLiteral("device"), r.value(QLatin1String("device"))},
                                                          {QStringLiteral("last_action"), r.value(QLatin1String("action"))},
                                                          {QStringLiteral("at"), r.value(QLatin1String("at"))}});
    }
    QJsonArray onlineList;
    for (const QJsonObject &p : online)
        onlineList.append(p);
    // The 15 sent here repeats the window tested above, and the two must be changed together. The
    // retention and recorder figures are fixed values, not read from the store.
    return stub::Response::json(200, QJsonObject{
        {QStringLiteral("online_minutes"), 15}, {QStringLiteral("online"), onlineList},
        {QStringLiteral("last_24h"), QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("errors"), errors},
                                                 {QStringLiteral("by_category"), by}}},
        {QStringLiteral("retention_days"), 90}, {QStringLiteral("total_rows"), int(rows.size())},
        {QStringLiteral("oldest_row"), oldest},
        {QStringLiteral("recorder"), QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("dropped"), 0},
                                                 {QStringLiteral("scope"), QStringLiteral("actions")}}}});
}

// Newest first up to limit; with since, the newer rows oldest first.
stub::Response activityFeed(const ViewContext &c)
{
    if (!isSuper(c))
        return rootOnly();
    const QUrlQuery &q = c.request.query;
    // A missing or unreadable limit becomes 0 and is raised to 1, so a caller who wants a full
    // page has to ask for it; anything above 500 is cut to 500.
    const int limit = std::clamp(q.queryItemValue(QStringLiteral("limit")).toInt(), 1, 500);
    const qint64 since = q.queryItemValue(QStringLiteral("since")).toLongLong();
    QList<QJsonObject> rows;
    qint64 latest = 0;
    for (const QJsonValue &v : c.store.all(kActivity)) {
        const QJsonObject r = activityRow(c.store, v.toObject());
        // Taken before the filters, so it is the highest id of all rows and can lie above the last
        // row sent. With ids up to 9 and a filter that matches 4 and 6, it is 9. An empty
        // collection gives 0.
        latest = std::max(latest, r.value(QLatin1String("id")).toInteger());
        if (matches(r, q) && r.value(QLatin1String("id")).toInteger() > since)
            rows.append(r);
    }
    // The sort has to come before the limit because it decides which rows survive. With ids 7, 8
    // and 9 and a limit of 2, a first load sends 9 and 8, while since = 6 sends 7 and 8.
    std::sort(rows.begin(), rows.end(), [since](const QJsonObject &a, const QJsonObject &b) {
        const qint64 x = a.value(QLatin1String("id")).toInteger(), y = b.value(QLatin1String("id")).toInteger();
        return since > 0 ? x < y : x > y;
    });
    QJsonArray out;
    for (int i = 0; i < rows.size() && i < limit; ++i)
        out.append(rows.at(i));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), out}, {QStringLiteral("latest_id"), latest}});
}

stub::Response activityExport(const ViewContext &c)
{
    if (!isSuper(c))
        return rootOnly();
    // A small CSV-in-a-workbook stand-in is enough for the flow; the real server builds xlsx.
    QByteArray csv("id,username,category,action,path,status\n");
    for (const QJsonValue &v : c.store.all(kActivity)) {
        const QJsonObject r = activityRow(c.store, v.toObject());
        if (!matches(r, c.request.query))
            continue;
        // The order of the values must follow the header line above, as nothing else ties a value
        // to its column. Rows go out in store order, and the feed's since and limit do not apply.
        csv += QByteArray::number(r.value(QLatin1String("id")).toInteger()) + ',' + str(r, "username").toUtf8() + ',' +
               str(r, "category").toUtf8() + ',' + str(r, "action").toUtf8() + ',' + str(r, "path").toUtf8() + ',' +
               QByteArray::number(r.value(QLatin1String("status")).toInt()) + '\n';
    }
    return stub::Response::bytes(200, csv, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

stub::Response onboardingWrite(const ViewContext &c)
{
    const qint64 id = c.ids.isEmpty() ? 0 : c.ids.first();
    const QString master = QStringLiteral("master_onboarding");
    // The request's own collection comes first: the master record is looked up when the id is not
    // found there. A missing id is 0 and skips both lookups.
    std::optional<QJsonObject> record = id > 0 && !c.store.find(c.collection, id) ? c.store.find(master, id) : std::nullopt;
    bool upload = false;
    // A part with a file name is an uploaded file; the others are plain form fields.
    for (const stub::Part &part : c.request.parts)
        upload = upload || !part.filename.isEmpty();
    // Anything but a file upload to a master record is handed to the general update view under the
    // same context, so ordinary edits behave as they do elsewhere.
    if (!record || !upload) {
        const StoreView *update = storeView(QStringLiteral("update"));
        return (*update)(c);
    }
    // The side the path names, else the record's own (as its detail reads it).
    QJsonObject form = record->value(QLatin1String("form")).toObject();
    QString section = c.request.path.contains(QLatin1String("/lms/associate/")) ? QStringLiteral("associate")
                                                                                 : QStringLiteral("client");
    // When the form has no object under the side taken from the path, the record's own type
    // decides, in lower case to match the form's keys.
    if (!form.value(section).isObject())
        section = str(*record, "onboarding_type").toLower();
    // Starts from what the side already holds, so new files are added to it and the earlier fields
    // stay. A file under a key that is already present replaces that entry.
    QJsonObject documents = form.value(section).toObject();
    for (const stub::Part &part : c.request.parts) {
        if (part.filename.isEmpty())
            continue;
        // The PAN card's upload field is read back as its file.
        const QString key = part.name == u"pan_card" ? QStringLiteral("pan_file") : part.name;
        const QString ext = QFileInfo(part.filename).suffix().toLower();
        // What is kept is a path made from the record id, the key and the extension; the file's
        // own name and content are not stored here. For record 12, a pan_card upload named
        // Scan.PDF becomes /media/lms_onboarding/12/pan_file.pdf. A file without an extension gets
        // no dot.
        documents.insert(key, QStringLiteral("/media/lms_onboarding/%1/%2%3")
                                  .arg(id)
                                  .arg(key, ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
    }
    // The changed side goes back into the form read from the record, and the form is written as a
    // whole, so the other side keeps its data. The reply holds just this side, with the new paths.
    form.insert(section, documents);
    c.store.update(master, id, QJsonObject{{QStringLiteral("form"), form}});
    return stub::Response::json(200, documents);
}

} // namespace norvane::devserver::lms_dashboards
