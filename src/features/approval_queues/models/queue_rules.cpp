/*
 * Decides how the approval queues name, order and filter their rows, working on the raw JSON
 * objects. sort reads each row's moment once through MomentReader and orders by the number, with
 * the date fields and direction chosen per queue. filtered, passes and searchMatches share the
 * same matching helpers, which take a LabelCache so that a pass over many rows looks up each
 * product label once. Filtering keeps the order of the rows it is given and does not sort.
 */
#include "features/approval_queues/models/queue_rules.h"

#include "core/utils/date_utils.h"
#include "features/leads/models/product_options.h"

#include <QDateTime>
#include <QHash>
#include <optional>
#include <algorithm>
#include <vector>

namespace queue_rules {

// associate_id is tested first, so a row that has one is "associate-client" even when is_ba is
// true. is_ba counts only as a JSON boolean: a 1 or the text "true" leaves the row a "client".
QString resolveType(const QJsonObject &row)
{
    const auto associate = row.constFind(QLatin1StringView("associate_id"));
    if (associate != row.constEnd() && !associate->isNull() && !associate->isUndefined())
        return QStringLiteral("associate-client");
    const QJsonValue ba = row.value(QLatin1StringView("is_ba"));
    if (ba.isBool() && ba.toBool())
        return QStringLiteral("associate");
    return QStringLiteral("client");
}

QStringList rowTypes()
{
    return {QStringLiteral("client"), QStringLiteral("associate"), QStringLiteral("associate-client")};
}

QString status(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("PENDING");
    case Queue::Approved: return QStringLiteral("APPROVED");
    case Queue::Rejected: return QStringLiteral("REJECTED");
    }
    return {};
}

QString failurePrefix(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("Failed to load pending clients: ");
    case Queue::Approved: return QStringLiteral("Failed to load approved clients: ");
    case Queue::Rejected: return QStringLiteral("Failed to load rejected clients: ");
    }
    return {};
}

namespace {

// Gives -1 at the first character outside ASCII 0 to 9. The length is not checked, so the caller
// must make sure that from + count lies within the text.
int digits(const QString &s, qsizetype from, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = s.at(from + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The server's usual shapes read without Qt's general parser (which reads each text through a
// regular expression and QDateTime::fromString): "YYYY-MM-DD" (India midnight) and
// "YYYY-MM-DD[T ]HH:MM:SS[.fff][Z|+HH:MM|+HHMM|+HH]" (India time without a zone). Anything else
// is left to date_utils, which gives the same moment for these shapes.
class MomentReader
{
public:
    // The keys are in order of preference, and the first one with a readable moment wins. A blank
    // text moves on at once; other values the fast path cannot read go to date_utils, and if that
    // fails too the next key is tried. No readable key gives nullopt.
    std::optional<qint64> read(const QJsonObject &row, const QStringList &keys)
    {
        for (const QString &key : keys) {
            const QJsonValue value = row.value(key);
            if (value.isString()) {
                const Fast fast = readFast(value.toString().trimmed());
                if (fast.shape == Shape::Read)
                    return fast.ms;
                if (fast.shape == Shape::Blank)
                    continue;
            }
            const QDateTime at = date_utils::timestampOf(row, {key});
            if (at.isValid())
                return at.toMSecsSinceEpoch();
        }
        return std::nullopt;
    }

private:
    enum class Shape { Read, Blank, Other };
    struct Fast
    {
        Shape shape;
        qint64 ms = 0;
    };

    Fast readFast(const QString &t)
    {
        if (t.isEmpty())
            return {Shape::Blank};
        // These length and separator tests also guard the fixed positions read by digits below.
        if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
            return {Shape::Other};
        const int y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2);
        if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
            return {Shape::Other};
        // Days since 1970-01-01, so 1970-01-02 gives 1 and earlier dates are negative.
        const qint64 day = QDate(y, mo, d).toJulianDay() - kEpochJulianDay;
        // Midnight in India comes before midnight UTC of the same date, so the offset is taken
        // away.
        if (t.size() == 10)
            return {Shape::Read, day * kDayMs - qint64(date_utils::kIstOffsetSeconds) * 1000};
        if (t.size() < 19 || (t.at(10) != QLatin1Char('T') && t.at(10) != QLatin1Char(' '))
            || t.at(13) != QLatin1Char(':') || t.at(16) != QLatin1Char(':'))
            return {Shape::Other};
        const int h = digits(t, 11, 2), mi = digits(t, 14, 2), sec = digits(t, 17, 2);
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
            return {Shape::Other};
        qsizetype i = 19;
        int ms = 0;
        if (i < t.size() && t.at(i) == QLatin1Char('.')) {
            ++i;
            // scale runs 100, 10, 1 and then 0, so digits after the third are consumed but neither
            // added nor rounded: ".5" gives 500 ms and ".1234" gives 123.
            int scale = 100, count = 0;
            while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128) {
                if (scale > 0)
                    ms += scale * (t.at(i).unicode() - '0');
                scale /= 10;
                ++i;
                ++count;
            }
            if (count == 0)
                return {Shape::Other};
        }
        // The clock time as if it were UTC; the zone, or its absence, decides below how far to
        // shift it.
        const qint64 wall = day * kDayMs + ((h * 60 + mi) * 60 + sec) * 1000LL + ms;
        if (i == t.size())
            return {Shape::Read, wall - qint64(date_utils::kIstOffsetSeconds) * 1000};
        const QChar z = t.at(i);
        if (z == QLatin1Char('Z') && i + 1 == t.size())
            return {Shape::Read, wall};
        if (z != QLatin1Char('+') && z != QLatin1Char('-'))
            return {Shape::Other};
        const qsizetype rest = t.size() - i - 1;
        // oh starts at -1 so that a zone of any other length, such as "+5", fails the range test
        // and is left to date_utils.
        int oh = -1, om = 0;
        if (rest == 2) {
            oh = digits(t, i + 1, 2);
        } else if (rest == 4) {
            oh = digits(t, i + 1, 2);
            om = digits(t, i + 3, 2);
        } else if (rest == 5 && t.at(i + 3) == QLatin1Char(':')) {
            oh = digits(t, i + 1, 2);
            om = digits(t, i + 4, 2);
        }
        if (oh < 0 || oh > 23 || om < 0 || om > 59)
            return {Shape::Other};
        // A clock ahead of UTC shows a later time, so "+" is subtracted: 10:00:00+05:30 has an
        // offset of 19800000 ms and means 04:30 UTC.
        const qint64 offset = (oh * 60 + om) * 60000LL;
        return {Shape::Read, z == QLatin1Char('+') ? wall - offset : wall + offset};
    }

    static constexpr qint64 kEpochJulianDay = 2440588;
    static constexpr qint64 kDayMs = 86400000;
};

// Each row's moment is read once and kept as milliseconds since the epoch: comparing QDateTimes
// in local time converts both on every comparison.
void sortByMoment(QList<QJsonObject> &rows, const QStringList &keys, bool newestFirst)
{
    // Sorting moves these small entries instead of the JSON rows; position leads back to the row
    // when the sorted list is built.
    struct Entry
    {
        qint64 at;
        bool dated;
        qsizetype position;
    };
    MomentReader reader;
    std::vector<Entry> entries;
    entries.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<qint64> at = reader.read(rows.at(i), keys);
        entries.push_back({at.value_or(0), at.has_value(), i});
    }
    // Undated rows go last in both directions and compare equal to each other, so the stable sort
    // leaves them in their incoming order. For newest first the comparison is swapped, not the
    // result reversed, which keeps rows with the same moment in their incoming order as well.
    std::stable_sort(entries.begin(), entries.end(), [newestFirst](const Entry &a, const Entry &b) {
        if (a.dated != b.dated)
            return a.dated;
        if (!a.dated)
            return false;
        return newestFirst ? b.at < a.at : a.at < b.at;
    });
    QList<QJsonObject> sorted;
    sorted.reserve(rows.size());
    for (const Entry &e : entries)
        sorted.append(rows.at(e.position));
    rows = std::move(sorted);
}

} // namespace

std::optional<qint64> momentMs(const QJsonObject &row, const QStringList &keys)
{
    MomentReader reader;
    return reader.read(row, keys);
}

// Pending rows run oldest first, so the longest waiting request leads; the other two queues run
// newest first. An approved row without a readable approved_at is placed by its requested_at.
void sort(Queue queue, QList<QJsonObject> &rows)
{
    switch (queue) {
    case Queue::Pending:
        sortByMoment(rows, {QStringLiteral("requested_at")}, false);
        break;
    case Queue::Approved:
        sortByMoment(rows, {QStringLiteral("approved_at"), QStringLiteral("requested_at")}, true);
        break;
    case Queue::Rejected:
        sortByMoment(rows, {QStringLiteral("requested_at")}, true);
        break;
    }
}

// A product that is missing, empty, not a text or without a label becomes "N/A", so the result is
// never empty.
QString productLabel(const QJsonObject &row)
{
    const QJsonValue product = row.value(QStringLiteral("product"));
    const QString code = product.isString() ? product.toString() : QString();
    const QString label = code.isEmpty() ? QString() : ProductOptions::fullLabel(code);
    return label.isEmpty() ? QStringLiteral("N/A") : label;
}

namespace {

// The product labels of one pass over the rows, looked up once per code.
class LabelCache
{
public:
    // The reference points into the hash and may dangle after the next insertion, so use it before
    // asking for another row. Rows without a product text share the empty code and its "N/A"
    // entry.
    const QString &of(const QJsonObject &row)
    {
        const QJsonValue product = row.value(QLatin1StringView("product"));
        const QString code = product.isString() ? product.toString() : QString();
        auto it = m_labels.find(code);
        if (it == m_labels.end())
            it = m_labels.insert(code, productLabel(row));
        return *it;
    }

private:
    QHash<QString, QString> m_labels;
};

bool matches(Queue queue, const QJsonObject &row, const QString &query, LabelCache &labels)
{
    if (query.isEmpty())
        return true;
    // Compared without case, so no lower-cased copy is made per row.
    const auto has = [&](QLatin1StringView key) {
        const QJsonValue v = row.value(key);
        return v.isString() && v.toString().contains(query, Qt::CaseInsensitive);
    };
    if (has(QLatin1StringView("lead_name")) || has(QLatin1StringView("client_code")))
        return true;
    // Rejected rows are searched by name and code only, in line with searchHint. For the other
    // queues the label counts too, so "n/a" finds rows without a product.
    if (queue == Queue::Rejected)
        return false;
    return has(QLatin1StringView("product")) || labels.of(row).contains(query, Qt::CaseInsensitive);
}

bool passesWith(Queue queue, const QJsonObject &row, const Filters &filters, LabelCache &labels)
{
    // The row's type is worked out only when a filter needs it. category and type are separate
    // limits, and with both set the row must equal both: "client" with "associate" shows nothing.
    if (filters.category != kAll || !filters.type.isEmpty()) {
        const QString type = resolveType(row);
        if (filters.category != kAll && filters.category != type)
            return false;
        if (!filters.type.isEmpty() && filters.type != type)
            return false;
    }
    return matches(queue, row, filters.search, labels);
}

} // namespace

bool searchMatches(Queue queue, const QJsonObject &row, const QString &query)
{
    LabelCache labels;
    return matches(queue, row, query, labels);
}

QString searchHint(Queue queue)
{
    return queue == Queue::Rejected ? QStringLiteral("Search rejected name, code...")
                                    : QStringLiteral("Search name, code, or product...");
}

bool passes(Queue queue, const QJsonObject &row, const Filters &filters)
{
    LabelCache labels;
    return passesWith(queue, row, filters, labels);
}

QList<QJsonObject> filtered(Queue queue, const QList<QJsonObject> &rows, const Filters &filters)
{
    // One cache serves the whole pass and ends with it, whereas passes and searchMatches start a
    // new one on each call; prefer this function for lists.
    LabelCache labels;
    QList<QJsonObject> shown;
    for (const QJsonObject &row : rows)
        if (passesWith(queue, row, filters, labels))
            shown.append(row);
    return shown;
}

} // namespace queue_rules
