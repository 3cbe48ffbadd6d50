/*
 * Derives what the directory shows from raw JSON rows: dates, service state, slices, search
 * matches, the count line and suggestions. Rows can be filtered directly, or through facts worked
 * out once by factsOf and passed to the other shownRows. Both paths apply the same slice and query
 * tests and return row indexes, so a rule changed in one must change in the other. Facts hold only
 * for the day they were made with and need rebuilding when the date moves on.
 */
#include "features/employees/models/employee_rules.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/models/person_name.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

std::optional<QDate> EmployeeExport::dateOf(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return day;
    // A date-time: the calendar date written in the text, not shifted to any zone.
    if (date_utils::parseMoment(text).isValid())
        return QDate::fromString(text.left(10), Qt::ISODate);
    return std::nullopt;
}

QString EmployeeExport::nameOf(const QJsonObject &row)
{
    const QString full = person_name::str(row.value(QStringLiteral("full_name")));
    return full.isEmpty() ? person_name::str(row.value(QStringLiteral("username"))) : full;
}

bool EmployeeExport::inService(const QJsonObject &row, QDate asOf)
{
    const QString status = person_name::str(row.value(QStringLiteral("status"))).toUpper();
    if (status != u"RESIGNED" && status != u"TERMINATED")
        return true;
    // A leaver counts through the last working day itself: with asOf 10 June, a last day of 10
    // June is still in service and 9 June is not. A leaver without a readable date is out of
    // service at once.
    const std::optional<QDate> last = dateOf(row, QStringLiteral("last_working_day"));
    return last && *last >= asOf;
}

bool EmployeeExport::inService(const QJsonObject &row)
{
    return inService(row, date_utils::todayIst());
}

namespace employee_rules {


bool onNotice(const QJsonObject &row, QDate today)
{
    const std::optional<QDate> last = EmployeeExport::dateOf(row, QStringLiteral("last_working_day"));
    return last && *last >= today;
}

bool belongs(const QJsonObject &row, Slice slice, QDate today)
{
    switch (slice) {
    case Slice::All:
        return true;
    // Whoever is on notice is also in service for the same day, so notice is subtracted here. That
    // way InService, OnNotice and Left split All without overlap.
    case Slice::InService:
        return EmployeeExport::inService(row, today) && !onNotice(row, today);
    case Slice::OnNotice:
        return onNotice(row, today);
    case Slice::Left:
        return !EmployeeExport::inService(row, today);
    }
    return true;
}

std::optional<qint64> idOf(const QJsonObject &row)
{
    const QJsonValue id = row.value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    // The round trip through qint64 drops a fraction, so 12.5 comes back as 12 and is refused,
    // while 12.0 passes. Zero and negative numbers fail the second test.
    const double d = id.toDouble();
    if (d != static_cast<double>(static_cast<qint64>(d)) || d < 1)
        return std::nullopt;
    return static_cast<qint64>(d);
}

QList<int> shownRows(const QList<QJsonObject> &rows, Slice slice, const QString &query, QDate today)
{
    // Only the query is trimmed and lowered here; the haystack is compared as personHaystack
    // returns it. A query of spaces alone becomes empty and filters nothing.
    const QString q = query.trimmed().toLower();
    QList<int> out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        if (!belongs(row, slice, today))
            continue;
        if (!q.isEmpty() && !person_name::personHaystack(row).contains(q))
            continue;
        out << i;
    }
    return out;
}

QList<RowFacts> factsOf(const QList<QJsonObject> &rows, QDate today)
{
    QList<RowFacts> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows)
        out << RowFacts{person_name::personHaystack(row), EmployeeExport::inService(row, today),
                        onNotice(row, today)};
    return out;
}

QList<int> shownRows(const QList<RowFacts> &facts, Slice slice, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < facts.size(); ++i) {
        const RowFacts &f = facts.at(i);
        // The same slice rules as belongs, read from the stored flags instead of the row.
        bool in = true;
        switch (slice) {
        case Slice::All:
            break;
        case Slice::InService:
            in = f.inService && !f.onNotice;
            break;
        case Slice::OnNotice:
            in = f.onNotice;
            break;
        case Slice::Left:
            in = !f.inService;
            break;
        }
        if (in && (q.isEmpty() || f.haystack.contains(q)))
            out << i;
    }
    return out;
}

QString countLine(int shown, int total, bool filtering)
{
    if (filtering)
        return QStringLiteral("Showing %1 of %2").arg(shown).arg(total);
    // Only a total of exactly 1 takes the singular, so an empty directory reads "0 people".
    return QStringLiteral("%1 %2").arg(total).arg(total == 1 ? QStringLiteral("person")
                                                             : QStringLiteral("people"));
}

QList<SearchSuggestion> suggestionsFor(const QList<QJsonObject> &rows)
{
    QList<SearchSuggestion> out;
    out.reserve(rows.size());
    const QString dot = QStringLiteral(" · ");
    for (const QJsonObject &row : rows) {
        QStringList code;
        const QString employeeCode = person_name::text(row.value(QStringLiteral("employee_code")));
        if (!employeeCode.isEmpty())
            code << employeeCode;
        const QJsonValue dept = row.value(QStringLiteral("department_name"));
        // An absent or null name adds no part, so the subtitle has no separator around a gap.
        if (!dept.isNull() && !dept.isUndefined())
            code << person_name::text(dept);
        for (const QJsonValue &extra : row.value(QStringLiteral("additional_department_names")).toArray())
            code << person_name::text(extra);
        const QJsonValue designation = row.value(QStringLiteral("designation_name"));
        if (!designation.isNull() && !designation.isUndefined())
            code << person_name::text(designation);
        // A suggestion is added even when the row has little to show, because readers match
        // suggestions to rows by index.
        SearchSuggestion s;
        s.label = EmployeeExport::nameOf(row);
        s.subtitle = code.join(dot);
        s.icon = QStringLiteral("person_outline");
        s.keywords = employeeCode + QLatin1Char(' ') +
                     person_name::text(row.value(QStringLiteral("username")));
        out << s;
    }
    return out;
}

} // namespace employee_rules
