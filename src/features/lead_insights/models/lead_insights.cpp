/*
 * Reads the server's insights JSON into LeadInsights and its parts, and looks up display labels in
 * the result. LeadInsights::fromJson() is the entry point and hands each section to the matching
 * fromJson(). The number, list and object readers share one rule: missing or null gives a default,
 * while another JSON type throws an AppError that ends the whole parse. Softer cases are dates,
 * which turn invalid, list elements that are not objects, which are skipped, and single leads that
 * fail to parse, which are counted.
 */
#include "features/lead_insights/models/lead_insights.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <cmath>

namespace {

// Does not return, so the readers below can go on as if the type had been checked; the message
// names the key that failed.
[[noreturn]] void wrongType(const QString &key)
{
    throw AppError(QStringLiteral("Lead insights: unreadable field \"%1\"").arg(key));
}

QString textOf(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    return json::text(o, key, fallback);
}

// A JSON number truncated toward zero; missing or null gives fallback; anything else fails.
qint64 wholeOf(const QJsonValue &v, const QString &key, qint64 fallback = 0)
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        wrongType(key);
    const double d = v.toDouble();
    // A qint64 ends near 9.22e18 and converting a double beyond it is undefined in C++, so the
    // limit is checked before the cast. -2.9 gives -2, 1e19 fails.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        wrongType(key);
    return static_cast<qint64>(std::trunc(d));
}

qint64 wholeOf(const QJsonObject &o, const QString &key, qint64 fallback = 0)
{
    return wholeOf(o.value(key), key, fallback);
}

double realOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        wrongType(key);
    return v.toDouble();
}

// ISO 8601 through the date helper: a zone makes an instant, none local time, a bare date that
// India day. Invalid for missing, null or unreadable.
QDateTime dateOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // Unlike in the number readers, a wrong type does not fail here: a number or an object counts
    // as no date.
    if (!v.isString())
        return {};
    return date_utils::reportDateValue(v.toString());
}

QJsonArray listOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        wrongType(key);
    return v.toArray();
}

QJsonObject objectOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        wrongType(key);
    return v.toObject();
}

// Needs a static T::fromJson. Elements that are not objects are left out without a count, while a
// field that is not a list fails in listOf().
template <typename T> QList<T> recordsOf(const QJsonObject &o, const QString &key)
{
    QList<T> out;
    for (const QJsonValue &v : listOf(o, key))
        if (v.isObject())
            out.append(T::fromJson(v.toObject()));
    return out;
}

QList<InsightsOption> options(const QJsonObject &o, const QString &key)
{
    return recordsOf<InsightsOption>(o, key);
}

// An empty result can mean no match or a match with an empty label, so the callers below ask
// holds() first.
QString labelIn(const QList<InsightsOption> &list, const QString &value)
{
    for (const InsightsOption &opt : list)
        if (opt.value == value)
            return opt.label;
    return {};
}

bool holds(const QList<InsightsOption> &list, const QString &value)
{
    for (const InsightsOption &opt : list)
        if (opt.value == value)
            return true;
    return false;
}

} // namespace

InsightsOption InsightsOption::fromJson(const QJsonObject &o)
{
    return {textOf(o, QStringLiteral("value")), textOf(o, QStringLiteral("label"))};
}

InsightsRange InsightsRange::fromJson(const QJsonObject &o)
{
    InsightsRange r;
    r.key = textOf(o, QStringLiteral("key"), QStringLiteral("MONTH"));
    r.label = textOf(o, QStringLiteral("label"));
    r.from = dateOf(o, QStringLiteral("from"));
    r.to = dateOf(o, QStringLiteral("to"));
    return r;
}

InsightsSummary InsightsSummary::fromJson(const QJsonObject &o)
{
    InsightsSummary s;
    s.total = wholeOf(o, QStringLiteral("total"));
    s.open = wholeOf(o, QStringLiteral("open"));
    s.converted = wholeOf(o, QStringLiteral("converted"));
    s.lost = wholeOf(o, QStringLiteral("lost"));
    s.conversionRate = realOf(o, QStringLiteral("conversion_rate"));
    return s;
}

std::optional<TrendPoint> TrendPoint::tryParse(const QJsonObject &o)
{
    TrendPoint p;
    p.bucket = dateOf(o, QStringLiteral("bucket"));
    // A point without a readable date is dropped. The check comes before the counts, so a bad
    // count in such a point cannot fail the whole answer.
    if (!p.bucket.isValid())
        return std::nullopt;
    p.count = wholeOf(o, QStringLiteral("count"));
    p.converted = wholeOf(o, QStringLiteral("converted"));
    return p;
}

InsightsTrend InsightsTrend::fromJson(const QJsonObject &o)
{
    InsightsTrend t;
    t.grain = textOf(o, QStringLiteral("grain"), QStringLiteral("day"));
    for (const QJsonValue &v : listOf(o, QStringLiteral("points")))
        if (v.isObject())
            if (const auto p = TrendPoint::tryParse(v.toObject()))
                t.points.append(*p);
    return t;
}

SourceBreakdown SourceBreakdown::fromJson(const QJsonObject &o)
{
    SourceBreakdown s;
    s.value = textOf(o, QStringLiteral("value"));
    s.label = textOf(o, QStringLiteral("label"));
    s.count = wholeOf(o, QStringLiteral("count"));
    s.converted = wholeOf(o, QStringLiteral("converted"));
    s.lost = wholeOf(o, QStringLiteral("lost"));
    s.share = realOf(o, QStringLiteral("share"));
    s.conversionRate = realOf(o, QStringLiteral("conversion_rate"));
    return s;
}

StatusBreakdown StatusBreakdown::fromJson(const QJsonObject &o)
{
    // Filled by position, so the order here has to follow the order of the struct's fields.
    return {textOf(o, QStringLiteral("value")), textOf(o, QStringLiteral("label")),
            wholeOf(o, QStringLiteral("count"))};
}

OwnerBreakdown OwnerBreakdown::fromJson(const QJsonObject &o)
{
    OwnerBreakdown b;
    b.value = textOf(o, QStringLiteral("value"));
    b.label = textOf(o, QStringLiteral("label"));
    b.total = wholeOf(o, QStringLiteral("total"));
    b.open = wholeOf(o, QStringLiteral("open"));
    // The JSON key is "new", a reserved word in C++ that cannot name a field.
    b.fresh = wholeOf(o, QStringLiteral("new"));
    b.onboarding = wholeOf(o, QStringLiteral("onboarding"));
    b.attempted = wholeOf(o, QStringLiteral("attempted"));
    b.engaged = wholeOf(o, QStringLiteral("engaged"));
    b.prospect = wholeOf(o, QStringLiteral("prospect"));
    b.lost = wholeOf(o, QStringLiteral("lost"));
    b.converted = wholeOf(o, QStringLiteral("converted"));
    b.conversionRate = realOf(o, QStringLiteral("conversion_rate"));
    b.overdue = wholeOf(o, QStringLiteral("overdue"));
    b.idle = wholeOf(o, QStringLiteral("idle"));
    b.lastActiveAt = dateOf(o, QStringLiteral("last_active_at"));
    return b;
}

LeadActivity LeadActivity::fromJson(const QJsonObject &o)
{
    LeadActivity a;
    a.assignedAt = dateOf(o, QStringLiteral("assigned_at"));
    a.lastActivityAt = dateOf(o, QStringLiteral("last_activity_at"));
    const QJsonValue by = o.value(QStringLiteral("last_activity_by"));
    if (!by.isUndefined() && !by.isNull()) {
        const QString text = json::text(by);
        // A blank name counts as none; the trimming is for this test and does not change the
        // stored text.
        if (!text.trimmed().isEmpty())
            a.lastActivityBy = text;
    }
    return a;
}

// The later of the assignment and the last activity, so a new assignment starts the idle time
// afresh: assigned on day 10 with activity on day 4 gives day 10. With one date missing the other
// is used; with both missing the result is invalid.
QDateTime LeadActivity::idleSince() const
{
    if (!assignedAt.isValid())
        return lastActivityAt;
    if (lastActivityAt.isValid() && lastActivityAt >= assignedAt)
        return lastActivityAt;
    return assignedAt;
}

// Reads the answer section by section and returns li at the end, so a caller gets either a full
// result or an exception. A missing section is read as an empty object or list and takes the
// readers' defaults.
LeadInsights LeadInsights::fromJson(const QJsonObject &o)
{
    LeadInsights li;
    li.range = InsightsRange::fromJson(objectOf(o, QStringLiteral("range")));
    li.summary = InsightsSummary::fromJson(objectOf(o, QStringLiteral("summary")));
    li.bySource = recordsOf<SourceBreakdown>(o, QStringLiteral("by_source"));
    li.byStatus = recordsOf<StatusBreakdown>(o, QStringLiteral("by_status"));
    const QJsonObject matrix = objectOf(o, QStringLiteral("matrix"));
    // Counts by outer key, then inner key. An outer value that is not an object is skipped, but a
    // count of the wrong type fails under the name "matrix".
    for (auto it = matrix.begin(); it != matrix.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject inner = it.value().toObject();
        QMap<QString, qint64> row;
        for (auto jt = inner.begin(); jt != inner.end(); ++jt)
            row.insert(jt.key(), wholeOf(jt.value(), QStringLiteral("matrix")));
        li.matrix.insert(it.key(), row);
    }
    li.byOwner = recordsOf<OwnerBreakdown>(o, QStringLiteral("by_owner"));
    li.trend = InsightsTrend::fromJson(objectOf(o, QStringLiteral("trend")));
    const QJsonObject opts = objectOf(o, QStringLiteral("options"));
    li.sources = options(opts, QStringLiteral("sources"));
    li.statuses = options(opts, QStringLiteral("statuses"));
    li.stages = options(opts, QStringLiteral("stages"));
    li.ranges = options(opts, QStringLiteral("ranges"));
    li.focuses = options(opts, QStringLiteral("focuses"));
    const QJsonObject attention = objectOf(o, QStringLiteral("attention"));
    for (auto it = attention.begin(); it != attention.end(); ++it)
        li.attention.insert(it.key(), wholeOf(it.value(), QStringLiteral("attention")));
    li.idleDays = wholeOf(o, QStringLiteral("idle_days"), 7);
    li.sorts = options(opts, QStringLiteral("sorts"));
    li.users = options(opts, QStringLiteral("users"));
    const QJsonObject labels = objectOf(opts, QStringLiteral("status_labels"));
    for (auto it = labels.begin(); it != labels.end(); ++it)
        li.statusLabels.insert(it.key(), json::text(it.value()));
    for (const QJsonValue &v : listOf(o, QStringLiteral("leads"))) {
        if (!v.isObject())
            continue;
        const QJsonObject row = v.toObject();
        // The try covers Lead::fromJson() alone. A lead that throws is not appended, and the
        // continue keeps its activity out as well.
        try {
            li.leads.append(Lead::fromJson(row));
        } catch (const AppError &) {
            ++li.skippedLeads; // one unreadable lead is counted, not fatal to the page
            continue;
        }
        const QJsonValue id = row.value(QStringLiteral("id"));
        // Activity is keyed by lead id for a later lookup per row. A lead whose id is not a number
        // gets no entry, and a repeated id keeps the last one.
        if (id.isDouble())
            li.activity.insert(static_cast<qint64>(id.toDouble()), LeadActivity::fromJson(row));
    }
    li.leadsTotal = wholeOf(o, QStringLiteral("leads_total"));
    // Without paging fields the answer reads as page 1 of 1 with a page size of 50.
    li.page = wholeOf(o, QStringLiteral("page"), 1);
    li.pageSize = wholeOf(o, QStringLiteral("page_size"), 50);
    li.pageCount = wholeOf(o, QStringLiteral("page_count"), 1);
    return li;
}

// Tries the status_labels map first, then the statuses options, and falls back on the code itself,
// so an unknown status still shows something.
QString LeadInsights::statusLabel(const QString &value) const
{
    const auto it = statusLabels.constFind(value);
    if (it != statusLabels.constEnd())
        return it.value();
    if (holds(statuses, value))
        return labelIn(statuses, value);
    return value;
}

QString LeadInsights::sourceLabel(const QString &value) const
{
    return holds(sources, value) ? labelIn(sources, value) : value;
}

QString LeadInsights::focusLabel(const QString &key) const
{
    return holds(focuses, key) ? labelIn(focuses, key) : key;
}

// An id without an option still gets a readable name: 7 gives "User #7".
QString LeadInsights::userLabel(const QString &id) const
{
    return holds(users, id) ? labelIn(users, id) : QStringLiteral("User #") + id;
}

// Rows are numbered from 1 across pages: page 3 with 50 rows a page starts at (3 − 1) × 50 + 1 =
// 101. A page without leads gives 0.
qint64 LeadInsights::firstRow() const
{
    if (leads.isEmpty())
        return 0;
    return (page - 1) * pageSize + 1;
}
