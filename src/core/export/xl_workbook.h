#pragma once

// Excel workbooks written with libxlsxwriter, in two forms:
// - XlStreamWorkbook passes every cell straight on to the library, which writes each row to
//   the file as soon as a later row starts (its constant-memory mode): memory stays flat
//   however long the sheet. Cells must come row by row, top to bottom.
// - XlWorkbook holds the sheets in memory, so a layout may still insert rows or drop a sheet
//   before writing; it is written through XlStreamWorkbook at the end.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QDate;
class QDateTime;
struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

// One cell format. Index 0 of a workbook's styles is the default (no format).
struct XlStyle
{
    enum class HAlign : quint8 { General, Left, Center, Right };
    enum class VAlign : quint8 { Bottom, Top, Center };

    bool bold = false;
    double fontSize = 0; // points; 0 keeps the default
    QColor fontColor;    // invalid: the default colour
    QColor fillColor;    // invalid: no fill
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    bool border = false;  // thin lines on all four sides
    QString numberFormat; // empty: General

    bool operator==(const XlStyle &other) const;
    bool operator!=(const XlStyle &other) const { return !(*this == other); }
};
size_t qHash(const XlStyle &style, size_t seed = 0);

class XlWorksheet
{
public:
    enum class Kind : quint8 { Blank, Text, Number, Formula };

    struct Cell
    {
        QString text;      // the text, or the formula of a formula cell
        double number = 0; // the value, or the cached result of a formula
        quint32 style = 0;
        Kind kind = Kind::Blank;
    };

    // An Excel table over rows firstRow..lastRow (the first one holds the headings).
    struct Table
    {
        QString name;
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        QStringList headers; // must be unique (case-insensitive) and not empty
        quint32 headerStyle = 0;
        int mediumStyle = 2; // TableStyleMediumN
        bool bandedRows = true;
    };

    explicit XlWorksheet(const QString &name);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Rows and columns are 0-based. Text is always stored as text, never as a formula.
    void setText(int row, int column, const QString &text, quint32 style = 0);
    void setNumber(int row, int column, double value, quint32 style = 0);
    // The wall-clock date and time of value, as an Excel serial number; a date before 1900
    // (which Excel cannot hold) is written as ISO text instead.
    void setDateTime(int row, int column, const QDateTime &value, quint32 style = 0);
    void setDate(int row, int column, const QDate &value, quint32 style = 0);
    void setFormula(int row, int column, const QString &formula, double cachedValue,
                    quint32 style = 0);
    // Gives a cell a style, keeping its value (a blank cell becomes a styled blank).
    void setStyle(int row, int column, quint32 style);
    void clearCell(int row, int column);

    // Moves every row from `before` on down by count rows; tables and the frozen line below
    // that point move with them, a table that spans it grows.
    void insertRows(int before, int count);
    void reserveRows(int count);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const;
    // Null when the cell was never set.
    const Cell *cell(int row, int column) const;
    const std::vector<Cell> &row(int row) const { return m_rows.at(std::size_t(row)); }

    void setColumnWidth(int column, double width);
    // 0 when the column keeps the default width.
    double columnWidth(int column) const;
    int widthCount() const { return int(m_widths.size()); }

    // Rows above `row` and columns left of `column` stay in view.
    void freezePanes(int row, int column);
    int frozenRows() const { return m_freezeRow; }
    int frozenColumns() const { return m_freezeColumn; }

    // The table's header cells are the caller's to write, like any other row.
    void addTable(const Table &table);
    const QList<Table> &tables() const { return m_tables; }
    // A plain sheet: no tables, filters or frozen panes.
    void makePlain();

    // Cells firstRow..lastRow x firstColumn..lastColumn shown as one, holding the value and
    // style of the top-left cell.
    struct Merge
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
    };
    void mergeCells(const Merge &range);
    const QList<Merge> &merges() const { return m_merges; }

    // A picture (PNG or JPEG bytes) over the cells from row, column, scaled to width by
    // height pixels.
    struct Image
    {
        int row = 0;
        int column = 0;
        QByteArray bytes;
        int width = 0;
        int height = 0;
    };
    void insertImage(int row, int column, const QByteArray &bytes, int width, int height);
    const QList<Image> &images() const { return m_images; }

    // The Excel serial number of a wall-clock date and time; -1 before 1900-01-01.
    static double excelSerial(const QDateTime &value);
    static double excelSerial(const QDate &date);

private:
    Cell &at(int row, int column);
    // A date (or date-time) as its serial number, as ISO text before 1900, or a styled blank
    // when it is invalid.
    template <typename When> void setSerial(int row, int column, const When &value, quint32 style);

    QString m_name;
    std::vector<std::vector<Cell>> m_rows;
    std::vector<double> m_widths;
    int m_freezeRow = 0;
    int m_freezeColumn = 0;
    QList<Table> m_tables;
    QList<Merge> m_merges;
    QList<Image> m_images;
};

class XlStreamWorkbook;

class XlWorkbook
{
public:
    XlWorkbook();
    ~XlWorkbook();
    XlWorkbook(const XlWorkbook &) = delete;
    XlWorkbook &operator=(const XlWorkbook &) = delete;

    XlWorksheet &addSheet(const QString &name);
    void removeSheet(int index);
    int sheetCount() const { return int(m_sheets.size()); }
    XlWorksheet &sheet(int index) { return *m_sheets.at(std::size_t(index)); }
    const XlWorksheet &sheet(int index) const { return *m_sheets.at(std::size_t(index)); }
    // -1 when no sheet has that name (compared without regard to case).
    int indexOf(const QString &name) const;

    // The sheet shown when the file is opened (the first by default).
    void setActiveSheet(int index) { m_active = index; }
    int activeSheet() const { return m_active; }

    // The index of the style, adding it when it is new. Index 0 is the default style.
    quint32 addStyle(const XlStyle &style);
    const XlStyle &style(quint32 index) const { return m_styles.at(index); }
    int styleCount() const { return int(m_styles.size()); }

    // The bytes of the .xlsx file, for checks, benchmarks and sheets sent as bytes; an export
    // writes its file with writeFile(). Throws AppError ("Excel generation failed") when the
    // library refuses the workbook.
    QByteArray toBytes() const;
    // The same file written straight to path and never read back. Throws as toBytes().
    void writeFile(const QString &path) const;

private:
    void writeTo(XlStreamWorkbook &out) const;

    std::vector<std::unique_ptr<XlWorksheet>> m_sheets;
    QList<XlStyle> m_styles;
    QHash<XlStyle, quint32> m_styleIndex;
    int m_active = 0;
};

// A workbook written as it is made: each cell goes to the library at once and each finished
// row to a temporary file. A cell may not be written to a row above the last row written
// (that throws AppError); widths, frozen panes and tables may be set at any time before
// toBytes() or finish(). Errors of the library throw AppError ("Excel generation failed").
class XlStreamWorkbook
{
public:
    class Sheet
    {
    public:
        // Rows and columns are 0-based. The values are written as XlWorksheet keeps them:
        // text always as text (never a formula), an empty text or an invalid date as a blank
        // that keeps its style, a date before 1900 as ISO text.
        void setText(int row, int column, const QString &text, quint32 style = 0);
        void setNumber(int row, int column, double value, quint32 style = 0);
        void setDateTime(int row, int column, const QDateTime &value, quint32 style = 0);
        void setDate(int row, int column, const QDate &value, quint32 style = 0);
        void setFormula(int row, int column, const QString &formula, double cachedValue,
                        quint32 style = 0);
        // A blank cell with a style (nothing for the default style).
        void setStyle(int row, int column, quint32 style);

        void setColumnWidth(int column, double width);
        void freezePanes(int row, int column);
        // The table's header cells are the caller's to write, like any other row.
        void addTable(const XlWorksheet::Table &table);
        // Merges the range, writing text in its top-left cell; call it while writing the
        // range's first row (rows are streamed in order).
        void mergeCells(const XlWorksheet::Merge &range, const QString &text, quint32 style);
        // A picture scaled to width by height pixels; bytes the library cannot read throw.
        void insertImage(int row, int column, const QByteArray &bytes, int width, int height);

    private:
        friend class XlStreamWorkbook;
        Sheet(XlStreamWorkbook &book, lxw_worksheet *sheet) : m_book(book), m_sheet(sheet) {}
        void blank(int row, int column, quint32 style);

        XlStreamWorkbook &m_book;
        lxw_worksheet *m_sheet;
    };

    // target: the file the finished workbook is written to (see finish()); empty writes it to
    // a scratch file of its own, read back by toBytes().
    explicit XlStreamWorkbook(const QString &target = {});
    ~XlStreamWorkbook();
    XlStreamWorkbook(const XlStreamWorkbook &) = delete;
    XlStreamWorkbook &operator=(const XlStreamWorkbook &) = delete;

    // The name must be a valid sheet name, unique in the workbook.
    Sheet &addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    // The sheet shown when the file is opened (the first by default).
    void setActiveSheet(int index);

    // The index of the style, adding it when it is new. Index 0 is the default style.
    quint32 addStyle(const XlStyle &style);

    // Finishes the file and returns its bytes, read back whole (for checks and benchmarks; an
    // export calls finish()); nothing can be written afterwards.
    QByteArray toBytes();
    // Finishes the file at the target given, never holding it in memory: the memory of a large
    // export stays flat. Nothing can be written afterwards.
    void finish();

private:
    struct Library;
    lxw_format *format(quint32 style) const;

    std::unique_ptr<Library> m_library;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::vector<lxw_format *> m_formats; // by style index; the default style has none
    QHash<XlStyle, quint32> m_styleIndex;
};
