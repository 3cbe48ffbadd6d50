#pragma once

// A small .xlsx reader for tests, so that a written workbook can be checked cell by cell:
// sheet names, shared and inline strings, numbers, formulas with their cached values, cell
// styles (number format, bold, wrap, alignment, borders, fill, font), tables, frozen panes
// and column widths. Built on minizip and QXmlStreamReader.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace norvane::test {

struct XlsxCell
{
    enum class Type { Empty, SharedString, InlineString, FormulaString, Number, Boolean, Error };

    Type type = Type::Empty;
    QString text;      // the text of a string cell
    double number = 0; // the value of a number cell, or the cached value of a formula
    QString formula;   // without the leading "=", empty when the cell holds no formula

    // Style of the cell.
    QString numberFormat; // "General" when none
    bool bold = false;
    double fontSize = 0;
    QString fontColor; // "FFRRGGBB", empty when default
    QString fillColor; // "FFRRGGBB", empty when no solid fill
    bool wrap = false;
    QString horizontal;  // "center", "left", ... empty when general
    QString vertical;    // "top", "center", ... empty when bottom
    bool border = false; // a line on all four sides

    bool isString() const
    {
        return type == Type::SharedString || type == Type::InlineString ||
               type == Type::FormulaString;
    }
    bool isNumber() const { return type == Type::Number; }
    // The text of a string cell, the number of a number cell written without a trailing ".0".
    QString display() const;
};

struct XlsxTable
{
    QString name;
    QString ref; // "A1:C5"
    QStringList columns;
    QString styleName;
    bool showRowStripes = false;
    bool showFirstColumn = false;
    bool showLastColumn = false;
    bool hasAutoFilter = false;
};

struct XlsxSheet
{
    QString name;
    QMap<QPair<int, int>, XlsxCell> cells; // (row, column), 1-based
    QMap<int, double> columnWidths;        // 1-based column to width as Excel shows it
    int frozenRows = 0;
    int frozenColumns = 0;
    QList<XlsxTable> tables;
    QStringList merges; // merged ranges as written ("A1:D1")

    // The cell at a 1-based row and column, or at an address such as "AB12"; empty when none.
    XlsxCell cell(int row, int column) const;
    XlsxCell cell(const QString &address) const;
    bool hasCell(int row, int column) const { return cells.contains({row, column}); }
    // The highest row / column that holds a cell (0 when none).
    int lastRow() const;
    int lastColumn() const;
    // The texts (display()) of a row, columns 1 to lastColumn().
    QStringList rowTexts(int row) const;
    double columnWidth(int column) const { return columnWidths.value(column, 0.0); }
};

struct XlsxWorkbook
{
    QList<XlsxSheet> sheets;
    int activeSheet = 0;

    QStringList sheetNames() const;
    // Null when no sheet has that name.
    const XlsxSheet *sheet(const QString &name) const;
};

// The workbook held in bytes; none (and *error set) when they are not a readable workbook.
std::optional<XlsxWorkbook> readXlsx(const QByteArray &bytes, QString *error = nullptr);

// "AB12" to (12, 28); (0, 0) when it is not an address.
QPair<int, int> cellAddress(const QString &address);

} // namespace norvane::test
