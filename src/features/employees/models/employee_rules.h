#pragma once

// The employee list row as the directory reads it: the name on show, the in-service and
// on-notice rules, the directory's slices and the search suggestions of the rows.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct SearchSuggestion;

class EmployeeExport
{
public:
    EmployeeExport() = delete;

    // The calendar date written in a row's field (ISO date or date-time); none when unreadable.
    static std::optional<QDate> dateOf(const QJsonObject &row, const QString &key);
    // Trimmed "full_name", else trimmed "username".
    static QString nameOf(const QJsonObject &row);
    // Not RESIGNED or TERMINATED, or a leaver whose last working day is asOf or later.
    static bool inService(const QJsonObject &row, QDate asOf);
    static bool inService(const QJsonObject &row);
};

namespace employee_rules {


enum class Slice { All, InService, OnNotice, Left };

// A last working day of today or later, whatever the status.
bool onNotice(const QJsonObject &row, QDate today);
bool belongs(const QJsonObject &row, Slice slice, QDate today);
// The row's whole-number id above 0; none when the row has no readable id.
std::optional<qint64> idOf(const QJsonObject &row);

// What the filter reads of a row, worked out once per load.
struct RowFacts
{
    QString haystack; // person_name::personHaystack
    bool inService = true;
    bool onNotice = false;
};
QList<RowFacts> factsOf(const QList<QJsonObject> &rows, QDate today);
// shownRows over facts made by factsOf.
QList<int> shownRows(const QList<RowFacts> &facts, Slice slice, const QString &query);

// The rows shown: in the slice and, for a non-empty trimmed query, whose person haystack holds
// the lower-cased query. Server order.
QList<int> shownRows(const QList<QJsonObject> &rows, Slice slice, const QString &query,
                     QDate today);
// "Showing N of M" while filtering, else "N person" / "N people" (shown in capitals).
QString countLine(int shown, int total, bool filtering);
// One suggestion per row, in row order.
QList<SearchSuggestion> suggestionsFor(const QList<QJsonObject> &rows);

} // namespace employee_rules
