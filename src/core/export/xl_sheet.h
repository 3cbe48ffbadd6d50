#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One typed cell of an export. It is written as the first of date, number and text that is
// present; a cell with none of them, or with empty text, stays blank. Text is always written
// as text, never as a formula.
struct XlCell
{
    QString text;                 // null when absent
    std::optional<double> number; // written as a double
    QDateTime date;               // invalid when absent; its wall-clock fields are written
    QString numberFormat;         // an Excel format code ("0.00", "dd-mm-yyyy"); empty: none

    static XlCell fromText(const QString &text);
    static XlCell fromNumber(double value, const QString &numberFormat = {});
    static XlCell fromDate(const QDateTime &value, const QString &numberFormat);
};
Q_DECLARE_METATYPE(XlCell)

// Rows made one at a time from the caller's own data, in place of XlSheet::rows, so that a
// large export never holds a typed copy of its table. row(i) may be called more than once for
// a row and runs off the UI thread: it must only read data that nothing changes meanwhile.
struct XlRowSource
{
    qsizetype count = 0;
    std::function<QList<XlCell>(qsizetype)> row;
    // Optional: whether row(r) types cell c as a date with a time of day (ProExcelExport::
    // hasClock), false past the end of the row. With it the date-and-time columns are found
    // without typing every row twice. Runs off the UI thread like row.
    std::function<bool(qsizetype, qsizetype)> hasClock;
};

// One sheet to write: its wanted name, the column headings (their count fixes the columns),
// the data rows, and the headings of the columns that get a subtotal or are wrapped.
struct XlSheet
{
    QString title;
    QStringList headers;
    QList<QList<XlCell>> rows;
    QSet<QString> totalColumns;
    QSet<QString> wrapColumns;
    XlRowSource source; // read instead of rows when its row function is set

    qsizetype rowCount() const { return source.row ? source.count : rows.size(); }
    QList<XlCell> row(qsizetype index) const
    {
        return source.row ? source.row(index) : rows.at(index);
    }
};
