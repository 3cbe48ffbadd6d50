#pragma once

// What a filtered report shows of its rows: the table's columns (cell kind and sort key) and
// the export's columns (the value each carries), with the value rules every report shares:
// a missing value is the empty text, numbers are read leniently (0 when unreadable), money
// cells use the Indian grouping without the symbol, dates read "dd-MM-yy".

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace report_columns {

enum class Cell {
    Text,       // the value's plain text
    Serial,     // "sr_no", else the position counted from 1
    Date,       // date_utils::reportDate
    Money,      // currency_format::formatInr
    Code,       // the code with a copy icon
    ProfitLoss, // money, bold, green at zero or more and red below
    Action,     // the row's "Select Action" button; not sortable
    Badge,      // the value in a pill: red below zero, grey at zero, green above; "-" missing
};

enum class Sort { Text, Number };

struct Column
{
    QString header;
    QString key;
    Cell cell = Cell::Text;
    Sort sort = Sort::Text;
    QString copyLabel; // Code cells: "Sale code", "Associate code"
    int width = 150;
    bool dashWhenEmpty = false; // "-" in place of an empty cell
    // A figure worked out from the row in place of the row's value at key (cell and sort).
    std::function<QJsonValue(const QJsonObject &row)> derive;

    // Other roles of a cell (a tooltip, an icon before the text); invalid for none.
    std::function<QVariant(const QJsonObject &row, int role)> extra;

    QJsonValue valueOf(const QJsonObject &row) const
    {
        return derive ? derive(row) : row.value(key);
    }
};

// A column of header (UTF-8) over key (Latin-1), 150 px wide; dash shows "-" for an empty cell.
Column makeColumn(const char *header, const char *key, Cell cell = Cell::Text,
                  Sort sort = Sort::Text, bool dash = false);

enum class Export {
    Raw,   // text stays text, a number a number, missing empty
    Date,  // date_utils::reportDate
    Money, // currency_format::exactRupees, empty when unreadable
    Code,  // always a text cell (codes, PAN, transaction ids)
};

struct ExportColumn
{
    QString header;
    QString key;
    Export value = Export::Raw;
};

// An export column of header (UTF-8) over key (Latin-1).
ExportColumn makeExportColumn(const char *header, const char *key, Export value = Export::Raw);

// The plain text of a row's value: missing or null is empty; numbers without a trailing ".0".
QString textOf(const QJsonObject &row, const QString &key);
// The value read as a number; 0 when missing or unreadable.
double numberOf(const QJsonObject &row, const QString &key);
double numberOf(const QJsonValue &value);
QString textOf(const QJsonValue &value);
// The cell text of a column for the row at position (from 0) of the rows in view.
QString cellText(const Column &column, const QJsonObject &row, qsizetype position);
// The export value of one column of a row.
QVariant exportValue(const ExportColumn &column, const QJsonObject &row);
QStringList exportHeaders(const QList<ExportColumn> &columns);
QList<QVariantList> exportRows(const QList<ExportColumn> &columns, const QList<QJsonObject> &rows);
// Whether any value of the row, as lower-case plain text, contains query (already trimmed and
// lower-cased); every key counts, also keys no column shows.
bool rowMatches(const QJsonObject &row, const QString &query);
// The row's search text, made once per row: every value's lower-case plain text, each after a
// separator no query holds, so that text.contains(query) is rowMatches(row, query).
QString searchText(const QJsonObject &row);

} // namespace report_columns
