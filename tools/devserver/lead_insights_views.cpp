/*
 * Works out the lead insights answer from plain JSON records. insights gathers the leads the
 * caller may see, gives their owners display names and hands them to answerOf with the events, the
 * settings record, the query and the store's date. answerOf narrows the leads in steps (date
 * range, then filters, then focus), and each block of the answer is counted from the step that
 * suits it, so the order of these steps decides what the numbers mean. Days are India days
 * throughout, whatever zone the machine runs in. Nothing is written back to the store.
 */
#include "lead_insights_views.h"

#include "lead_scope.h"
#include "lead_views.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace norvane::devserver::lead_insights {

namespace {

// A fixed offset of 19800 seconds, 5 hours 30 minutes ahead of UTC, so no zone database or
// daylight rule takes part.
const QTimeZone kIndia(19800);

// Reads a timestamp, giving an invalid QDateTime for null, empty or unreadable text; callers test
// isValid before they use it.
QDateTime momentOf(const QJsonValue &v)
{
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // When the whole text does not parse, its first ten characters may still hold a date, which
    // then counts as midnight in India.
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            t = QDateTime(d, QTime(0, 0), kIndia);
    }
    // Text without an offset parses as the machine's local time. Its clock reading is kept and
    // only the zone is replaced, so "2024-05-01T10:00:00" means 10:00 in India on any machine.
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t = QDateTime(t.date(), t.time(), kIndia);
    return t;
}

// Converts to India time before taking the date: 2024-05-01T20:00:00Z is already 01:30 on 2 May
// there, so it counts for 2 May. An unreadable value gives an invalid date.
QDate indiaDay(const QJsonValue &v)
{
    const QDateTime t = momentOf(v);
    return t.isValid() ? t.toTimeZone(kIndia).date() : QDate();
}

// Splits a comma-separated parameter after decoding, so an encoded comma separates too.
// "NEW,,LOST" gives two entries, and an absent parameter gives an empty list, which the filters
// take as no restriction.
QStringList listParam(const QUrlQuery &q, const char *key)
{
    const QString v = q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
    return v.isEmpty() ? QStringList() : v.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The id as text, so that it compares directly with the "user" parameter's entries. Empty means
// the lead has no owner with a numeric id.
QString ownerId(const QJsonObject &lead)
{
    const QJsonValue id = lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("id"));
    return id.isDouble() ? QString::number(id.toInteger()) : QString();
}

QString ownerName(const QJsonObject &lead)
{
    const QJsonObject owner = lead.value(QLatin1String("assigned_to")).toObject();
    const QString name = owner.value(QLatin1String("full_name")).toString();
    return name.isEmpty() ? owner.value(QLatin1String("username")).toString() : name;
}

// Leads without a source share the key UNKNOWN, which the source filter, the source rows and the
// matrix all use.
QString sourceOf(const QJsonObject &lead)
{
    const QString s = lead.value(QLatin1String("source")).toString();
    return s.isEmpty() ? QStringLiteral("UNKNOWN") : s;
}

// Won or converted: counted as converted, and closed, as the lead views count them.
bool isWon(const QString &status)
{
    return status == QLatin1String("CONVERTED") || status == QLatin1String("WON");
}

// Closed leads are left out of the due, overdue, open and idle counts.
bool isClosed(const QString &status)
{
    return isWon(status) || status == QLatin1String("LOST");
}

// The label of the first option with this value. A value the options lack gets one made from
// itself: NOT_CONNECTED becomes "Not connected".
QString labelIn(const QJsonArray &options, const QString &value)
{
    for (const QJsonValue &o : options)
        if (o.toObject().value(QLatin1String("value")).toString() == value)
            return o.toObject().value(QLatin1String("label")).toString();
    QString t = value.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    // An empty string has no first character to replace.
    if (!t.isEmpty())
        t[0] = t.at(0).toUpper();
    return t;
}

// A percentage with one decimal: 1 of 3 gives 333.33, rounded to 333, then 33.3. A zero total
// gives 0.0 instead of dividing by zero.
double rate(qint64 part, qint64 total)
{
    return total > 0 ? std::round(part * 1000.0 / total) / 10.0 : 0.0;
}

// The days asked for, both ends included. An invalid end sets no limit on that side.
struct Range
{
    QString key;
    QDate from, to; // invalid: open
    QString label;
};

// Turns the "range" parameter into dates, with MONTH when it is absent. A key that matches no
// branch leaves both dates invalid, which takes in leads of all time.
Range rangeOf(const QUrlQuery &q, QDate today, const QJsonArray &ranges)
{
    Range r;
    r.key = q.queryItemValue(QStringLiteral("range"));
    if (r.key.isEmpty())
        r.key = QStringLiteral("MONTH");
    if (r.key == QLatin1String("TODAY")) {
        r.from = r.to = today;
    } else if (r.key == QLatin1String("WEEK")) {
        // dayOfWeek counts Monday as 1, so on a Wednesday (3) this goes back two days to Monday.
        r.from = today.addDays(1 - today.dayOfWeek());
        r.to = today;
    } else if (r.key == QLatin1String("MONTH")) {
        r.from = QDate(today.year(), today.month(), 1);
        r.to = today;
    } else if (r.key == QLatin1String("CUSTOM")) {
        // A custom date that is missing or does not parse stays invalid and so leaves its side
        // open.
        r.from = QDate::fromString(q.queryItemValue(QStringLiteral("from")), Qt::ISODate);
        r.to = QDate::fromString(q.queryItemValue(QStringLiteral("to")), Qt::ISODate);
    }
    r.label = labelIn(ranges, r.key);
    return r;
}

} // namespace

// Depends on its arguments alone: today is passed in and no clock is read, so the same input gives
// the same answer. Missing settings fall back to 7 idle days and pages of 50, and a page size
// below 1 is raised to 1 because it is a divisor later.
QJsonObject answerOf(const QJsonArray &records, const QJsonArray &events, const QJsonObject &settings,
                     const QUrlQuery &q, QDate today)
{
    const QJsonObject options = settings.value(QLatin1String("options")).toObject();
    const QJsonArray statusOptions = options.value(QLatin1String("statuses")).toArray();
    const QJsonArray stageOptions = options.value(QLatin1String("stages")).toArray();
    const QJsonArray sourceOptions = options.value(QLatin1String("sources")).toArray();
    const qint64 idleDays = settings.value(QLatin1String("idle_days")).toInteger(7);
    const qint64 pageSize = std::max<qint64>(1, settings.value(QLatin1String("page_size")).toInteger(50));
    const Range range = rangeOf(q, today, options.value(QLatin1String("ranges")).toArray());

    // Last activity per lead from its timeline events.
    QHash<qint64, QJsonObject> lastEvent;
    for (const QJsonValue &v : events) {
        const QJsonObject e = v.toObject();
        const qint64 lead = e.value(QLatin1String("lead")).toInteger();
        const QDateTime at = momentOf(e.value(QLatin1String("created_at")));
        // An event without a readable time cannot be ranked against the others, so it never
        // becomes the last activity.
        if (!at.isValid())
            continue;
        const auto it = lastEvent.constFind(lead);
        // Only a strictly later event replaces the kept one; of two with the same time the first
        // in the list stays.
        if (it == lastEvent.constEnd() || momentOf(it->value(QLatin1String("created_at"))) < at)
            lastEvent.insert(lead, e);
    }

    const QStringList sources = listParam(q, "source");
    const QStringList statuses = listParam(q, "status");
    const QStringList stages = listParam(q, "stage");
    const QStringList users = listParam(q, "user");
    const QString focus = q.queryItemValue(QStringLiteral("focus"));
    const QString sort = q.queryItemValue(QStringLiteral("sort"));

    // The leads of the range and the filters; the users and sources offered are those of the
    // range, so a filter never hides its own options.
    QList<QJsonObject> inRange;
    for (const QJsonValue &v : records) {
        const QJsonObject lead = v.toObject();
        if (!lead.value(QLatin1String("id")).isDouble())
            continue; // the lead list skips a row without a whole id too
        const QDate created = indiaDay(lead.value(QLatin1String("created_at")));
        // As soon as either end is set, a lead without a readable creation date drops out. With
        // both ends open it stays in.
        if (range.from.isValid() && (!created.isValid() || created < range.from))
            continue;
        if (range.to.isValid() && (!created.isValid() || created > range.to))
            continue;
        inRange.append(lead);
    }
    const auto followUp = [](const QJsonObject &lead) {
        return indiaDay(lead.value(QLatin1String("next_follow_up")));
    };
    QList<QJsonObject> matched;
    for (const QJsonObject &lead : inRange) {
        const QString status = lead.value(QLatin1String("status")).toString();
        if (!sources.isEmpty() && !sources.contains(sourceOf(lead)))
            continue;
        // Statuses and stages are both compared with the lead's one status field and add to each
        // other: status=NEW with stage=INTERESTED keeps leads in either state. Source and user, by
        // contrast, each narrow the result further.
        if ((!statuses.isEmpty() || !stages.isEmpty()) && !statuses.contains(status)
            && !stages.contains(status))
            continue;
        if (!users.isEmpty() && !users.contains(ownerId(lead)))
            continue;
        matched.append(lead);
    }
    // Counted before the focus is applied, so choosing DUE_TODAY does not turn the OVERDUE count
    // to zero.
    QJsonObject attention;
    qint64 dueToday = 0, overdue = 0;
    for (const QJsonObject &lead : matched) {
        const QDate f = followUp(lead);
        if (!f.isValid() || isClosed(lead.value(QLatin1String("status")).toString()))
            continue;
        // The comparisons add 1 or 0. A follow-up dated today is due and not yet overdue.
        dueToday += f == today;
        overdue += f < today;
    }
    attention.insert(QStringLiteral("DUE_TODAY"), dueToday);
    attention.insert(QStringLiteral("OVERDUE"), overdue);
    // The rows left after the focus are the base for the summary, sources, statuses, matrix, owner
    // rows, trend and page. An empty or other focus value keeps every matched lead.
    QList<QJsonObject> rows;
    for (const QJsonObject &lead : matched) {
        const QDate f = followUp(lead);
        const bool open = !isClosed(lead.value(QLatin1String("status")).toString());
        if (focus == QLatin1String("DUE_TODAY") && !(open && f.isValid() && f == today))
            continue;
        if (focus == QLatin1String("OVERDUE") && !(open && f.isValid() && f < today))
            continue;
        rows.append(lead);
    }

    qint64 converted = 0, lost = 0;
    QMap<QString, qint64> byStatus;
    QMap<QString, QMap<QString, qint64>> matrix;
    // Keeps sources in the order first met, since the hash beside it has no order of its own.
    QStringList sourceOrder;
    QHash<QString, QJsonObject> sourceRows;
    for (const QJsonObject &lead : rows) {
        const QString status = lead.value(QLatin1String("status")).toString();
        const QString source = sourceOf(lead);
        converted += isWon(status);
        lost += status == QLatin1String("LOST");
        byStatus[status] += 1;
        matrix[source][status] += 1;
        if (!sourceOrder.contains(source))
            sourceOrder.append(source);
        // value() returns a copy, empty for a new source, whose absent counters read as 0. The
        // copy has to be inserted again below or the counts are lost.
        QJsonObject s = sourceRows.value(source);
        s.insert(QStringLiteral("count"), s.value(QLatin1String("count")).toInteger() + 1);
        s.insert(QStringLiteral("converted"),
                 s.value(QLatin1String("converted")).toInteger() + isWon(status));
        s.insert(QStringLiteral("lost"),
                 s.value(QLatin1String("lost")).toInteger() + (status == QLatin1String("LOST")));
        sourceRows.insert(source, s);
    }
    const qint64 total = rows.size();
    QJsonArray bySource;
    // Largest source first; the stable sort leaves sources with equal counts in the order they
    // were met.
    std::stable_sort(sourceOrder.begin(), sourceOrder.end(), [&](const QString &a, const QString &b) {
        return sourceRows.value(a).value(QLatin1String("count")).toInteger()
               > sourceRows.value(b).value(QLatin1String("count")).toInteger();
    });
    for (const QString &source : sourceOrder) {
        QJsonObject s = sourceRows.value(source);
        const qint64 count = s.value(QLatin1String("count")).toInteger();
        s.insert(QStringLiteral("value"), source);
        s.insert(QStringLiteral("label"), labelIn(sourceOptions, source));
        // The share is measured against all rows shown, the conversion rate against this source's
        // own leads. With 4 of 10 leads and 1 of those converted, they are 40.0 and 25.0.
        s.insert(QStringLiteral("share"), rate(count, total));
        s.insert(QStringLiteral("conversion_rate"), rate(s.value(QLatin1String("converted")).toInteger(), count));
        bySource.append(s);
    }
    QJsonArray statusList;
    QSet<QString> listed;
    // Every configured status and stage is listed in the settings' order, with 0 when no row has
    // it.
    for (const QJsonArray &set : {statusOptions, stageOptions})
        for (const QJsonValue &o : set) {
            const QString value = o.toObject().value(QLatin1String("value")).toString();
            listed.insert(value);
            statusList.append(QJsonObject{{"value", value},
                                          {"label", o.toObject().value(QLatin1String("label"))},
                                          {"count", byStatus.value(value)}});
        }
    // Statuses found in the rows but in neither option list follow, so that their leads are still
    // counted somewhere in the list.
    for (auto it = byStatus.begin(); it != byStatus.end(); ++it)
        if (!listed.contains(it.key()))
            statusList.append(QJsonObject{{"value", it.key()}, {"label", labelIn({}, it.key())},
                                          {"count", it.value()}});
    QJsonObject matrixJson;
    for (auto it = matrix.begin(); it != matrix.end(); ++it) {
        QJsonObject inner;
        for (auto jt = it->begin(); jt != it->end(); ++jt)
            inner.insert(jt.key(), jt.value());
        matrixJson.insert(it.key(), inner);
    }

    // Owners of the range's leads are the users offered; the owner rows count the rows shown.
    QMap<QString, QString> owners;
    for (const QJsonObject &lead : inRange)
        if (!ownerId(lead).isEmpty())
            owners.insert(ownerId(lead), ownerName(lead));
    QJsonArray userOptions;
    for (auto it = owners.begin(); it != owners.end(); ++it)
        userOptions.append(QJsonObject{{"value", it.key()}, {"label", it.value()}});
    QJsonArray byOwner;
    // Idle time is measured up to noon India time of the given day instead of the current clock
    // time.
    const QDateTime now = QDateTime(today, QTime(12, 0), kIndia);
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        // Holds the lower-case totals and one counter per upper-case status side by side; the
        // differing case keeps the two kinds of key apart.
        QHash<QString, qint64> n;
        QDateTime lastActive;
        for (const QJsonObject &lead : rows) {
            if (ownerId(lead) != it.key())
                continue;
            const QString status = lead.value(QLatin1String("status")).toString();
            n[QStringLiteral("total")] += 1;
            n[QStringLiteral("open")] += !isClosed(status);
            n[status] += 1;
            const QDate f = followUp(lead);
            n[QStringLiteral("overdue")] += !isClosed(status) && f.isValid() && f < today;
            const qint64 id = lead.value(QLatin1String("id")).toInteger();
            const QDateTime last = momentOf(lastEvent.value(id).value(QLatin1String("created_at")));
            if (last.isValid() && (!lastActive.isValid() || last > lastActive))
                lastActive = last;
            // A lead with no dated event counts as untouched since its creation.
            const QDateTime since = last.isValid() ? last : momentOf(lead.value(QLatin1String("created_at")));
            // Strictly more than the limit: with 7 days that is 604800 seconds, so a lead last
            // touched exactly at noon a week ago is not idle yet, and one touched a minute earlier
            // is.
            n[QStringLiteral("idle")] += !isClosed(status) && since.isValid()
                                         && since.secsTo(now) > idleDays * 24 * 3600;
        }
        // Owners come from the whole range, so the filters or the focus may have left one without
        // rows; such an owner gets no line.
        if (n.value(QStringLiteral("total")) == 0)
            continue;
        const qint64 onboarding = n.value("PENDING_ONBOARDING") + n.value("PENDING_APPROVAL")
                                  + n.value("LMS_ONBOARDING");
        byOwner.append(QJsonObject{
            {"value", it.key()},
            {"label", it.value()},
            {"total", n.value("total")},
            {"open", n.value("open")},
            {"new", n.value("NEW")},
            {"onboarding", onboarding},
            {"attempted", n.value("NOT_CONNECTED")},
            {"engaged", n.value("INTERESTED")},
            {"prospect", n.value("FOLLOW_UP")},
            {"lost", n.value("LOST")},
            {"converted", n.value("CONVERTED") + n.value("WON")},
            {"conversion_rate", rate(n.value("CONVERTED") + n.value("WON"), n.value("total"))},
            {"overdue", n.value("overdue")},
            {"idle", n.value("idle")},
            {"last_active_at",
             lastActive.isValid() ? QJsonValue(lastActive.toString(Qt::ISODate)) : QJsonValue()}});
    }

    // Trend: leads created per India day of the range (per month for all time).
    const bool monthly = !range.from.isValid();
    QMap<QDate, std::pair<qint64, qint64>> buckets;
    // Days without leads get a zero entry first, so a bounded range has no gaps. Months are not
    // filled in: only those with leads appear.
    if (!monthly)
        for (QDate d = range.from; d.isValid() && d <= range.to; d = d.addDays(1))
            buckets[d] = {0, 0};
    for (const QJsonObject &lead : rows) {
        QDate d = indiaDay(lead.value(QLatin1String("created_at")));
        if (!d.isValid())
            continue;
        // All days of a month fall on its first day, so 17 May is counted under 1 May.
        if (monthly)
            d = QDate(d.year(), d.month(), 1);
        auto &b = buckets[d];
        b.first += 1;
        b.second += isWon(lead.value(QLatin1String("status")).toString());
    }
    QJsonArray points;
    for (auto it = buckets.begin(); it != buckets.end(); ++it)
        points.append(QJsonObject{{"bucket", it.key().toString(Qt::ISODate)},
                                  {"count", it->first},
                                  {"converted", it->second}});

    // The page.
    std::stable_sort(rows.begin(), rows.end(), [&sort](const QJsonObject &a, const QJsonObject &b) {
        if (sort == QLatin1String("NAME"))
            return a.value(QLatin1String("name")).toString().compare(
                       b.value(QLatin1String("name")).toString(), Qt::CaseInsensitive) < 0;
        const QDateTime ta = momentOf(a.value(QLatin1String("created_at")));
        const QDateTime tb = momentOf(b.value(QLatin1String("created_at")));
        return sort == QLatin1String("OLDEST") ? ta < tb : ta > tb;
    });
    // Rounds up: 101 leads at 50 a page give (101 + 49) / 50 = 3 pages. With no leads there is
    // still one, empty page, which keeps the clamp's bounds in order.
    const qint64 pageCount = std::max<qint64>(1, (total + pageSize - 1) / pageSize);
    // A missing or non-numeric page reads as 0 and becomes 1; a page past the end becomes the
    // last.
    const qint64 page =
        std::clamp<qint64>(q.queryItemValue(QStringLiteral("page")).toLongLong(), 1, pageCount);
    QJsonArray leads;
    // Page 3 of 101 leads starts at index 100 and stops at min(101, 150), so it holds one lead.
    for (qint64 i = (page - 1) * pageSize; i < std::min(total, page * pageSize); ++i) {
        QJsonObject lead = rows.at(i);
        const qint64 id = lead.value(QLatin1String("id")).toInteger();
        const QJsonObject e = lastEvent.value(id);
        lead.insert(QStringLiteral("assigned_at"), QJsonValue());
        // Null when the lead has no dated event.
        lead.insert(QStringLiteral("last_activity_at"), e.isEmpty() ? QJsonValue() : e.value(QLatin1String("created_at")));
        lead.insert(QStringLiteral("last_activity_by"), e.isEmpty() ? QJsonValue() : e.value(QLatin1String("created_by")));
        leads.append(lead);
    }

    QJsonObject opts = options;
    opts.insert(QStringLiteral("users"), userOptions);
    QJsonObject rangeJson{{"key", range.key}, {"label", range.label}};
    // The dates are sent only when both ends are set; otherwise the key and label stand alone.
    if (range.from.isValid() && range.to.isValid()) {
        rangeJson.insert(QStringLiteral("from"), range.from.toString(Qt::ISODate));
        rangeJson.insert(QStringLiteral("to"), range.to.toString(Qt::ISODate));
    }
    // Open is what remains after converted and lost, which agrees with isClosed because no status
    // is both won and lost.
    return {
        {"options", opts},
        {"range", rangeJson},
        {"summary", QJsonObject{{"total", total}, {"open", total - converted - lost},
                                {"converted", converted}, {"lost", lost},
                                {"conversion_rate", rate(converted, total)}}},
        {"by_source", bySource},
        {"by_status", statusList},
        {"matrix", matrixJson},
        {"by_owner", byOwner},
        {"trend", QJsonObject{{"grain", monthly ? "month" : "day"}, {"points", points}}},
        {"attention", attention},
        {"idle_days", idleDays},
        {"leads", leads},
        {"leads_total", total},
        {"page", page},
        {"page_size", pageSize},
        {"page_count", pageCount},
    };
}

// Prepares the leads before answerOf and renames people on the finished page after it, so the
// second pass touches at most one page of leads. All events are passed on unfiltered; answerOf
// only looks them up by the ids of leads it holds.
stub::Response insights(const ViewContext &c)
{
    const QJsonArray settings = c.store.all(QStringLiteral("lead_insights_settings"));
    // Owners are offered by their names in the people table, not their logins.
    QJsonArray leads = lead_scope::seenBy(c.store, c.creator, filteredRecords(c));
    for (auto it = leads.begin(); it != leads.end(); ++it) {
        QJsonObject lead = devserver::leads::shownLead(c.store, it->toObject());
        QJsonObject owner = lead.value(QLatin1String("assigned_to")).toObject();
        // A lead without an owner stays as stored and gets no owner object made up for it.
        if (owner.isEmpty())
            continue;
        // ownerName prefers full_name, so copying the shown username there makes it the label in
        // the user options and the owner rows.
        owner.insert(QStringLiteral("full_name"), owner.value(QLatin1String("username")));
        lead.insert(QStringLiteral("assigned_to"), owner);
        *it = lead;
    }
    QJsonObject answer = answerOf(leads, c.store.all(QStringLiteral("leads_events")),
                                  settings.isEmpty() ? QJsonObject() : settings.first().toObject(),
                                  c.request.query, c.store.today());
    // The leads on the page name their holder and team leader as the lead list does: by the
    // people table's name, where the screens read them.
    QJsonArray page = answer.value(QLatin1String("leads")).toArray();
    // Nested JSON objects are read as copies, so the person goes back into the lead, the lead into
    // the array and the array into the answer.
    for (auto it = page.begin(); it != page.end(); ++it) {
        QJsonObject lead = it->toObject();
        for (const char *field : {"assigned_to", "assigned_tl"}) {
            QJsonObject person = lead.value(QLatin1String(field)).toObject();
            if (person.isEmpty())
                continue;
            person.insert(QStringLiteral("username"),
                          signedInName(c.store, person.value(QLatin1String("username")).toString()));
            lead.insert(QLatin1String(field), person);
        }
        *it = lead;
    }
    answer.insert(QStringLiteral("leads"), page);
    return stub::Response::json(c.status, answer);
}

} // namespace norvane::devserver::lead_insights
