/*
 * Builds Excel workbooks in two layers, one held in memory and one streamed to disk through
 * libxlsxwriter. XlWorksheet collects cells, tables, merges, pictures and widths that can still be
 * changed, and XlWorkbook::writeTo() replays them, top row first, into an XlStreamWorkbook. Styles
 * pass between the layers as indexes whose entry 0 is the default style in both. The stream must
 * be ended once by finish(), directly or through toBytes(); without it the workbook is dropped
 * unwritten. Errors the library reports go through check() and fail(), which log the detail and
 * throw an AppError with one general message.
 */
#include "core/export/xl_workbook.h"

#include "core/app_error.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtDebug>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <xlsxwriter.h>

namespace {

constexpr qsizetype kMaxTextLength = 32767; // the most a cell holds

QString generationFailed()
{
    return QStringLiteral("Excel generation failed");
}

bool refusedChar(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

// Text the file format accepts: no control characters other than tab and line breaks (XML
// cannot carry them), at most 32767 characters.
QString storableText(const QString &text)
{
    bool clean = text.size() <= kMaxTextLength;
    if (clean) {
        for (const QChar c : text) {
            if (refusedChar(c.unicode())) {
                clean = false;
                break;
            }
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(std::min(text.size(), kMaxTextLength));
    for (const QChar c : text) {
        if (!refusedChar(c.unicode()))
            out += c;
    }
    // The limit is applied after the filter, so refused characters do not use up room: 32770
    // characters with 5 refused ones keep all the other 32765.
    if (out.size() > kMaxTextLength) {
        qsizetype n = kMaxTextLength;
        // A cut between the two halves of a surrogate pair would leave half a character, which has
        // no UTF-8 form; the cut then falls at 32766 instead.
        if (out.at(n - 1).isHighSurrogate())
            --n;
        out.truncate(n);
    }
    return out;
}

// Reused UTF-8 buffer for the library's C strings.
class Utf8
{
public:
    // The pointer returned refers to the one shared buffer and holds only until the next call on
    // this object, so it must be handed to the library before anything else is encoded.
    const char *operator()(const QString &text)
    {
        const qsizetype need = m_encoder.requiredSpace(text.size()) + 1;
        if (m_buffer.size() < need)
            m_buffer.resize(need);
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.constData();
    }

    // storableText(text) as UTF-8. Plain ASCII, the usual cell, is copied over in one pass.
    const char *storable(const QString &text)
    {
        const qsizetype n = text.size();
        if (n <= kMaxTextLength) {
            if (m_buffer.size() < n + 1)
                m_buffer.resize(n + 1);
            char *out = m_buffer.data();
            const auto *in = reinterpret_cast<const char16_t *>(text.constData());
            qsizetype i = 0;
            // A character outside ASCII or a refused one ends the quick copy. The partly filled
            // buffer is then abandoned and the whole text goes through storableText() and the
            // encoder, so "abc₹" is encoded from its first letter again.
            for (; i < n; ++i) {
                const char16_t u = in[i];
                if (u >= 0x80 || refusedChar(u))
                    break;
                out[i] = char(u);
            }
            if (i == n) {
                out[n] = '\0';
                return m_buffer.constData();
            }
        }
        return (*this)(storableText(text));
    }

private:
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_buffer;
};

lxw_color_t rgbOf(const QColor &color)
{
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

// The library's alignments, in the order of XlStyle::HAlign and XlStyle::VAlign.
constexpr uint8_t kHorizontal[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                   LXW_ALIGN_RIGHT};
constexpr uint8_t kVertical[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER};
// Both checks tie the array lengths to the last enum value, since makeFormat() indexes with the
// enum directly; they catch a changed length but not a changed order.
static_assert(std::size(kHorizontal) == std::size_t(XlStyle::HAlign::Right) + 1);
static_assert(std::size(kVertical) == std::size_t(XlStyle::VAlign::Center) + 1);

// The format belongs to the workbook and is freed with it, so callers keep only the pointer.
// Fields left at their default are not set, which leaves the library's own choice in place.
lxw_format *makeFormat(lxw_workbook *wb, const XlStyle &s, Utf8 &utf8)
{
    lxw_format *f = workbook_add_format(wb);
    if (!f)
        return nullptr;
    if (s.bold)
        format_set_bold(f);
    if (s.fontSize > 0)
        format_set_font_size(f, s.fontSize);
    if (s.fontColor.isValid())
        format_set_font_color(f, rgbOf(s.fontColor));
    if (s.fillColor.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, rgbOf(s.fillColor));
    }
    // The default alignments (general, bottom) are the library's own: nothing to set.
    for (const uint8_t align :
         {kHorizontal[std::size_t(s.hAlign)], kVertical[std::size_t(s.vAlign)]}) {
        if (align != LXW_ALIGN_NONE)
            format_set_align(f, align);
    }
    if (s.wrap)
        format_set_text_wrap(f);
    if (s.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, utf8(s.numberFormat));
    return f;
}

[[noreturn]] void fail(const char *what, lxw_error error = LXW_NO_ERROR)
{
    if (error != LXW_NO_ERROR)
        qWarning("Excel writer: %s: %s", what, lxw_strerror(error));
    else
        qWarning("Excel writer: %s", what);
    throw AppError(generationFailed());
}

void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR)
        fail(what, error);
}

// Adds the table definition to the sheet, with inclusive row and column bounds: columns 2 to 4
// make 3 headings. A heading missing from table.headers is passed as an empty text.
void writeTable(lxw_worksheet *ws, const XlWorksheet::Table &table, lxw_format *headerFormat)
{
    const int count = table.lastColumn - table.firstColumn + 1;
    std::vector<QByteArray> headers;
    headers.reserve(std::size_t(count));
    // Sized at once and never grown afterwards, because pointers keeps the addresses of its
    // elements; headers likewise has to live until the library call below returns.
    std::vector<lxw_table_column> columns(static_cast<std::size_t>(count));
    std::vector<lxw_table_column *> pointers;
    for (int i = 0; i < count; ++i) {
        headers.push_back(table.headers.value(i).toUtf8());
        lxw_table_column &column = columns[std::size_t(i)];
        column = lxw_table_column{};
        column.header = headers.back().data();
        column.header_format = headerFormat;
        pointers.push_back(&column);
    }
    pointers.push_back(nullptr);

    QByteArray name = table.name.toUtf8();
    lxw_table_options options{};
    options.name = name.data();
    options.no_banded_rows = table.bandedRows ? LXW_FALSE : LXW_TRUE;
    options.first_column = LXW_FALSE;
    options.last_column = LXW_FALSE;
    options.style_type = LXW_TABLE_STYLE_TYPE_MEDIUM;
    options.style_type_number = uint8_t(table.mediumStyle);
    options.columns = pointers.data();

    // The library refuses tables in constant-memory mode because it would write the header
    // cells itself, out of row order. The table part needs no cell data and the caller writes
    // the header cells in order, so the table is added as in the in-memory mode: the
    // library's own header cells then go to its cell tree, which this mode never writes
    // (their texts stay, unused, in the shared strings).
    const uint8_t streaming = ws->optimize;
    ws->optimize = LXW_FALSE;
    const lxw_error error =
        worksheet_add_table(ws, lxw_row_t(table.firstRow), lxw_col_t(table.firstColumn),
                            lxw_row_t(table.lastRow), lxw_col_t(table.lastColumn), &options);
    // Put back before the error check, which can throw; otherwise the sheet would stay in
    // in-memory mode and its rows would no longer be streamed.
    ws->optimize = streaming;
    check(error, "table");
}

} // namespace

bool XlStyle::operator==(const XlStyle &o) const
{
    return bold == o.bold && fontSize == o.fontSize && fontColor == o.fontColor &&
           fillColor == o.fillColor && hAlign == o.hAlign && vAlign == o.vAlign && wrap == o.wrap &&
           border == o.border && numberFormat == o.numberFormat;
}

// Equal styles must hash alike, as the style indexes rely on it. The switches and alignments share
// one number: bold (1), border (4), right-aligned (3 << 3 = 24) and vertically centred (2 << 6 =
// 128) give 157. An invalid colour counts as 0.
size_t qHash(const XlStyle &s, size_t seed)
{
    const uint flags = uint(s.bold) | uint(s.wrap) << 1 | uint(s.border) << 2 |
                       uint(s.hAlign) << 3 | uint(s.vAlign) << 6;
    return qHashMulti(seed, flags, s.fontSize, s.fontColor.isValid() ? s.fontColor.rgba() : 0u,
                      s.fillColor.isValid() ? s.fillColor.rgba() : 0u, s.numberFormat);
}

// ---- XlWorksheet

XlWorksheet::XlWorksheet(const QString &name) : m_name(name) {}

// Grows the grid so that the cell exists, leaving rows of different lengths. The reference is good
// only until another call grows the same row or the row list.
XlWorksheet::Cell &XlWorksheet::at(int row, int column)
{
    Q_ASSERT(row >= 0 && column >= 0);
    if (std::size_t(row) >= m_rows.size())
        m_rows.resize(std::size_t(row) + 1);
    std::vector<Cell> &cells = m_rows[std::size_t(row)];
    if (std::size_t(column) >= cells.size())
        cells.resize(std::size_t(column) + 1);
    return cells[std::size_t(column)];
}

void XlWorksheet::setText(int row, int column, const QString &text, quint32 style)
{
    Cell &c = at(row, column);
    c.kind = Kind::Text;
    c.text = text;
    c.number = 0;
    c.style = style;
}

void XlWorksheet::setNumber(int row, int column, double value, quint32 style)
{
    Cell &c = at(row, column);
    c.kind = Kind::Number;
    c.text.clear();
    c.number = value;
    c.style = style;
}

// Shared by dates and date-times: an invalid value sets the style alone, and a date before 1900,
// which has no Excel serial, is kept as ISO text, so 31 December 1899 is stored as "1899-12-31".
template <typename When>
void XlWorksheet::setSerial(int row, int column, const When &value, quint32 style)
{
    if (!value.isValid()) {
        setStyle(row, column, style);
        return;
    }
    const double serial = excelSerial(value);
    if (serial < 0)
        setText(row, column, value.toString(Qt::ISODate), style);
    else
        setNumber(row, column, serial, style);
}

void XlWorksheet::setDateTime(int row, int column, const QDateTime &value, quint32 style)
{
    setSerial(row, column, value, style);
}

void XlWorksheet::setDate(int row, int column, const QDate &value, quint32 style)
{
    setSerial(row, column, value, style);
}

void XlWorksheet::setFormula(int row, int column, const QString &formula, double cachedValue,
                             quint32 style)
{
    Cell &c = at(row, column);
    c.kind = Kind::Formula;
    c.text = formula;
    c.number = cachedValue;
    c.style = style;
}

// Changes the style alone; text or a number already in the cell stays.
void XlWorksheet::setStyle(int row, int column, quint32 style)
{
    at(row, column).style = style;
}

void XlWorksheet::clearCell(int row, int column)
{
    if (std::size_t(row) < m_rows.size() && std::size_t(column) < m_rows[std::size_t(row)].size())
        m_rows[std::size_t(row)][std::size_t(column)] = Cell{};
}

// Opens count empty rows in front of row before and moves tables and merges to match. With 3 rows
// inserted, a table on rows 2 to 10 moves to 5 to 13 when before is 2, stretches to 2 to 13 when
// before is 5, and stays when before is 11; merges follow the same rule.
void XlWorksheet::insertRows(int before, int count)
{
    if (count <= 0 || before < 0)
        return;
    if (std::size_t(before) < m_rows.size())
        m_rows.insert(m_rows.begin() + before, std::size_t(count), std::vector<Cell>{});
    for (Table &table : m_tables) {
        if (table.firstRow >= before) {
            table.firstRow += count;
            table.lastRow += count;
        } else if (table.lastRow >= before) {
            table.lastRow += count;
        }
    }
    // m_freezeRow is a count, so rows 0 to m_freezeRow - 1 are frozen. With 2 frozen, inserting
    // before row 1 makes the frozen part larger, while inserting before row 2 adds rows below it.
    if (m_freezeRow > before)
        m_freezeRow += count;
    for (Merge &merge : m_merges) {
        if (merge.firstRow >= before) {
            merge.firstRow += count;
            merge.lastRow += count;
        } else if (merge.lastRow >= before) {
            merge.lastRow += count;
        }
    }
}

void XlWorksheet::makePlain()
{
    m_tables.clear();
    m_freezeRow = 0;
    m_freezeColumn = 0;
}

void XlWorksheet::insertImage(int row, int column, const QByteArray &bytes, int width, int height)
{
    if (!bytes.isEmpty() && width > 0 && height > 0)
        m_images.append({row, column, bytes, width, height});
}

// A reversed, negative or single-cell range is ignored here, because the library refuses a merge
// of one cell and that would later make the whole export fail.
void XlWorksheet::mergeCells(const Merge &range)
{
    if (range.firstRow < 0 || range.firstColumn < 0 || range.lastRow < range.firstRow ||
        range.lastColumn < range.firstColumn ||
        (range.lastRow == range.firstRow && range.lastColumn == range.firstColumn))
        return;
    m_merges.append(range);
}

void XlWorksheet::reserveRows(int count)
{
    m_rows.reserve(std::size_t(std::max(count, 0)));
}

int XlWorksheet::columnCount() const
{
    std::size_t n = 0;
    for (const auto &cells : m_rows)
        n = std::max(n, cells.size());
    return int(n);
}

// Null means the cell was never reached, which differs from a Blank cell that may carry a style.
// The pointer lasts until the grid changes.
const XlWorksheet::Cell *XlWorksheet::cell(int row, int column) const
{
    if (row < 0 || column < 0 || std::size_t(row) >= m_rows.size())
        return nullptr;
    const auto &cells = m_rows[std::size_t(row)];
    if (std::size_t(column) >= cells.size())
        return nullptr;
    return &cells[std::size_t(column)];
}

void XlWorksheet::setColumnWidth(int column, double width)
{
    if (column < 0)
        return;
    // Columns skipped over get 0, the mark for no width of their own, which writeTo() leaves at
    // the library's default.
    if (std::size_t(column) >= m_widths.size())
        m_widths.resize(std::size_t(column) + 1, 0.0);
    m_widths[std::size_t(column)] = width;
}

double XlWorksheet::columnWidth(int column) const
{
    if (column < 0 || std::size_t(column) >= m_widths.size())
        return 0.0;
    return m_widths[std::size_t(column)];
}

void XlWorksheet::freezePanes(int row, int column)
{
    m_freezeRow = std::max(row, 0);
    m_freezeColumn = std::max(column, 0);
}

void XlWorksheet::addTable(const Table &table)
{
    m_tables.append(table);
}

// Whole days on Excel's scale, or -1 for an invalid date or one before 1900. 1 January 1900 is 2
// days after the epoch, less 1, so serial 1; 28 February gives 59 and 1 March 61, with 60 left for
// the day that never was.
double XlWorksheet::excelSerial(const QDate &date)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    static const QDate first(1900, 1, 1);
    static const QDate leapBug(1900, 3, 1);
    if (!date.isValid() || date < first)
        return -1;
    double days = double(date.toJulianDay() - epoch);
    // Excel counts a 29 February 1900 that never was; earlier dates sit one lower.
    if (date < leapBug)
        days -= 1;
    return days;
}

// Adds the time of day as a fraction, so 18:00 on 1 March 1900 is 61.75. The date and time are
// read as they stand, with no change of time zone.
double XlWorksheet::excelSerial(const QDateTime &value)
{
    const double days = excelSerial(value.date());
    if (days < 0)
        return -1;
    return days + double(value.time().msecsSinceStartOfDay()) / 86400000.0;
}

// ---- XlWorkbook

XlWorkbook::XlWorkbook()
{
    m_styles.append(XlStyle{});
    m_styleIndex.insert(XlStyle{}, 0);
}

XlWorkbook::~XlWorkbook() = default;

XlWorksheet &XlWorkbook::addSheet(const QString &name)
{
    m_sheets.push_back(std::make_unique<XlWorksheet>(name));
    return *m_sheets.back();
}

// Keeps m_active on the same sheet where it can: with 3 sheets and the last active, removing the
// first moves m_active from 2 to 1. When the active sheet itself goes, the next one takes over, or
// the new last one.
void XlWorkbook::removeSheet(int index)
{
    if (index < 0 || std::size_t(index) >= m_sheets.size())
        return;
    m_sheets.erase(m_sheets.begin() + index);
    if (m_active >= sheetCount())
        m_active = std::max(0, sheetCount() - 1);
    else if (m_active > index)
        --m_active;
}

// Case is ignored because Excel treats "Data" and "data" as the same sheet name.
int XlWorkbook::indexOf(const QString &name) const
{
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

quint32 XlWorkbook::addStyle(const XlStyle &style)
{
    const auto found = m_styleIndex.constFind(style);
    if (found != m_styleIndex.constEnd())
        return found.value();
    const auto index = quint32(m_styles.size());
    m_styles.append(style);
    m_styleIndex.insert(style, index);
    return index;
}

QByteArray XlWorkbook::toBytes() const
{
    XlStreamWorkbook out;
    writeTo(out);
    return out.toBytes();
}

void XlWorkbook::writeFile(const QString &path) const
{
    XlStreamWorkbook out(path);
    writeTo(out);
    out.finish();
}

// out must be new: its style indexes match those of the cells only while it holds nothing but the
// default style.
void XlWorkbook::writeTo(XlStreamWorkbook &out) const
{
    for (qsizetype i = 1; i < m_styles.size(); ++i)
        out.addStyle(m_styles.at(i)); // unique already, so every index stays the same

    for (const auto &sheet : m_sheets) {
        XlStreamWorkbook::Sheet &ws = out.addSheet(sheet->name());
        for (int c = 0; c < sheet->widthCount(); ++c) {
            const double width = sheet->columnWidth(c);
            if (width > 0)
                ws.setColumnWidth(c, width);
        }
        if (sheet->frozenRows() > 0 || sheet->frozenColumns() > 0)
            ws.freezePanes(sheet->frozenRows(), sheet->frozenColumns());
        for (const XlWorksheet::Table &table : sheet->tables())
            ws.addTable(table);
        for (const XlWorksheet::Image &image : sheet->images())
            ws.insertImage(image.row, image.column, image.bytes, image.width, image.height);

        // Rows go out in ascending order because the library streams them: starting a later row
        // closes the one before it for further writing.
        for (int r = 0; r < sheet->rowCount(); ++r) {
            const std::vector<XlWorksheet::Cell> &cells = sheet->row(r);
            // A merge goes out with its first row, before that row's cells. It is given only text;
            // a number or formula in the first cell is written by the cell loop that follows, over
            // the empty text.
            for (const XlWorksheet::Merge &merge : sheet->merges()) {
                if (merge.firstRow != r)
                    continue;
                const XlWorksheet::Cell *first = sheet->cell(r, merge.firstColumn);
                ws.mergeCells(merge,
                              first && first->kind == XlWorksheet::Kind::Text ? first->text
                                                                              : QString(),
                              first ? first->style : 0);
            }
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const XlWorksheet::Cell &cell = cells[i];
                const int c = int(i);
                switch (cell.kind) {
                case XlWorksheet::Kind::Blank:
                    ws.setStyle(r, c, cell.style);
                    break;
                case XlWorksheet::Kind::Text:
                    ws.setText(r, c, cell.text, cell.style);
                    break;
                case XlWorksheet::Kind::Number:
                    ws.setNumber(r, c, cell.number, cell.style);
                    break;
                case XlWorksheet::Kind::Formula:
                    ws.setFormula(r, c, cell.text, cell.number, cell.style);
                    break;
                }
            }
        }
    }
    if (m_active > 0 && m_active < out.sheetCount())
        out.setActiveSheet(m_active);
}

// ---- XlStreamWorkbook

struct XlStreamWorkbook::Library
{
    QTemporaryDir scratch; // the library's row files and the finished workbook
    QString path;
    QByteArray tmpdir;
    lxw_workbook *workbook = nullptr;
    Utf8 utf8;

    // Runs before the members are destroyed, so the workbook is freed while its scratch folder
    // still exists. After finish() the pointer is null and there is nothing to free.
    ~Library()
    {
        if (workbook)
            lxw_workbook_free(workbook);
    }
};

// With a target the workbook is written there; without one it goes to the scratch folder and is
// deleted with it, so toBytes() must read it first. The scratch folder is needed in both cases for
// the streamed rows.
XlStreamWorkbook::XlStreamWorkbook(const QString &target) : m_library(std::make_unique<Library>())
{
    Library &lib = *m_library;
    if (!lib.scratch.isValid())
        fail("no temporary folder");
    lib.path = target.isEmpty() ? lib.scratch.filePath(QStringLiteral("workbook.xlsx")) : target;
    lib.tmpdir = QFile::encodeName(lib.scratch.path());
    const QByteArray file = QFile::encodeName(lib.path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = lib.tmpdir.data();
    options.use_zip64 = LXW_FALSE;
    lib.workbook = workbook_new_opt(file.constData(), &options);
    if (!lib.workbook)
        fail("cannot create the workbook");
    // A null format means no format to the library, so index 0 stands for the default style
    // without a format object.
    m_formats.push_back(nullptr);
    m_styleIndex.insert(XlStyle{}, 0);
}

// After finish() the library has freed its sheets, so m_sheet must not be followed and the early
// return is required. Otherwise this body runs before Library frees the workbook, while the sheets
// can still be reached.
XlStreamWorkbook::~XlStreamWorkbook()
{
    // A workbook given up on is freed unwritten, but the library would leave the files of its
    // streamed rows open.
    if (!m_library->workbook)
        return;
    for (const auto &sheet : m_sheets) {
        if (FILE *rows = sheet->m_sheet->optimize_tmpfile) {
            std::fclose(rows);
            sheet->m_sheet->optimize_tmpfile = nullptr;
            sheet->m_sheet->file = nullptr;
        }
    }
}

XlStreamWorkbook::Sheet &XlStreamWorkbook::addSheet(const QString &name)
{
    if (!m_library->workbook)
        fail("the workbook is already written");
    lxw_worksheet *ws = workbook_add_worksheet(m_library->workbook, m_library->utf8(name));
    if (!ws)
        fail("the sheet name was refused");
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, ws)));
    return *m_sheets.back();
}

void XlStreamWorkbook::setActiveSheet(int index)
{
    if (index >= 0 && std::size_t(index) < m_sheets.size())
        worksheet_activate(m_sheets[std::size_t(index)]->m_sheet);
}

quint32 XlStreamWorkbook::addStyle(const XlStyle &style)
{
    const auto found = m_styleIndex.constFind(style);
    if (found != m_styleIndex.constEnd())
        return found.value();
    if (!m_library->workbook)
        fail("the workbook is already written");
    lxw_format *f = makeFormat(m_library->workbook, style, m_library->utf8);
    if (!f)
        fail("cannot create a format");
    const auto index = quint32(m_formats.size());
    m_formats.push_back(f);
    m_styleIndex.insert(style, index);
    return index;
}

lxw_format *XlStreamWorkbook::format(quint32 style) const
{
    return m_formats.at(style);
}

void XlStreamWorkbook::finish()
{
    Library &lib = *m_library;
    if (!lib.workbook)
        fail("the workbook is already written");
    lxw_workbook *wb = lib.workbook;
    // Given up before the close, which frees the workbook even on failure; if check() throws, the
    // destructors would otherwise free it a second time.
    lib.workbook = nullptr;
    check(workbook_close(wb), "saving"); // frees the workbook, written or not
    if (QFileInfo(lib.path).size() <= 0)
        fail("the workbook is empty");
}

// Ends the workbook and reads the file back, so it works once: a second call fails in finish().
QByteArray XlStreamWorkbook::toBytes()
{
    Library &lib = *m_library;
    finish();
    QFile file(lib.path);
    if (!file.open(QIODevice::ReadOnly))
        fail("the written workbook cannot be read");
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        fail("the workbook is empty");
    return bytes;
}

// Style 0 has no format, and an empty cell without one has nothing to store, so nothing is
// written.
void XlStreamWorkbook::Sheet::blank(int row, int column, quint32 style)
{
    if (lxw_format *format = m_book.format(style))
        check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format), "cell");
}

void XlStreamWorkbook::Sheet::setText(int row, int column, const QString &text, quint32 style)
{
    // Always a string: text that starts with "=" must never become a formula.
    if (text.isEmpty()) {
        blank(row, column, style);
        return;
    }
    const char *utf8 = m_book.m_library->utf8.storable(text);
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8,
                                 m_book.format(style)),
          "cell");
}

void XlStreamWorkbook::Sheet::setNumber(int row, int column, double value, quint32 style)
{
    // The file format has no way to hold NaN or an infinity as a number, so such a cell keeps only
    // its style.
    if (!std::isfinite(value)) {
        blank(row, column, style);
        return;
    }
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value,
                                 m_book.format(style)),
          "cell");
}

// Follows the rule of XlWorksheet::setSerial(): dates from 1900 on become serials, earlier ones
// ISO text. The style must bring a date format, or Excel shows the bare serial number.
void XlStreamWorkbook::Sheet::setDateTime(int row, int column, const QDateTime &value,
                                          quint32 style)
{
    if (!value.isValid())
        blank(row, column, style);
    else if (const double serial = XlWorksheet::excelSerial(value); serial < 0)
        setText(row, column, value.toString(Qt::ISODate), style);
    else
        setNumber(row, column, serial, style);
}

void XlStreamWorkbook::Sheet::setDate(int row, int column, const QDate &value, quint32 style)
{
    if (!value.isValid())
        blank(row, column, style);
    else if (const double serial = XlWorksheet::excelSerial(value); serial < 0)
        setText(row, column, value.toString(Qt::ISODate), style);
    else
        setNumber(row, column, serial, style);
}

// cachedValue is the result shown by programs that do not recalculate; NaN or an infinity is
// stored as 0.
void XlStreamWorkbook::Sheet::setFormula(int row, int column, const QString &formula,
                                         double cachedValue, quint32 style)
{
    const char *utf8 = m_book.m_library->utf8(formula);
    check(worksheet_write_formula_num(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8,
                                      m_book.format(style),
                                      std::isfinite(cachedValue) ? cachedValue : 0.0),
          "cell");
}

void XlStreamWorkbook::Sheet::setStyle(int row, int column, quint32 style)
{
    blank(row, column, style);
}

void XlStreamWorkbook::Sheet::setColumnWidth(int column, double width)
{
    if (column >= 0)
        check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr),
              "column width");
}

void XlStreamWorkbook::Sheet::freezePanes(int row, int column)
{
    worksheet_freeze_panes(m_sheet, lxw_row_t(std::max(row, 0)), lxw_col_t(std::max(column, 0)));
}

// The picture is decoded only to learn its size, since the library takes scale factors: a 200 x
// 100 picture wanted at 100 x 50 gets 0.5 both ways. The original bytes are embedded, and bytes Qt
// cannot read fail the export.
void XlStreamWorkbook::Sheet::insertImage(int row, int column, const QByteArray &bytes, int width,
                                          int height)
{
    QImage picture;
    if (!picture.loadFromData(bytes) || picture.width() <= 0 || picture.height() <= 0)
        fail("the picture cannot be read");
    lxw_image_options options{};
    options.x_scale = double(width) / picture.width();
    options.y_scale = double(height) / picture.height();
    // The library keeps its own copy of the bytes.
    check(worksheet_insert_image_buffer_opt(
              m_sheet, lxw_row_t(row), lxw_col_t(column),
              reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
              &options),
          "picture");
}

// The range must cover more than one cell, as the library refuses any other; ranges kept by
// XlWorksheet::mergeCells() meet this.
void XlStreamWorkbook::Sheet::mergeCells(const XlWorksheet::Merge &range, const QString &text,
                                         quint32 style)
{
    const char *utf8 = m_book.m_library->utf8(storableText(text));
    check(worksheet_merge_range(m_sheet, lxw_row_t(range.firstRow), lxw_col_t(range.firstColumn),
                                lxw_row_t(range.lastRow), lxw_col_t(range.lastColumn), utf8,
                                m_book.format(style)),
          "merge");
}

// table.headerStyle is an index from this workbook's addStyle(). The heading cells still have to
// be written by the caller with setText().
void XlStreamWorkbook::Sheet::addTable(const XlWorksheet::Table &table)
{
    writeTable(m_sheet, table, m_book.format(table.headerStyle));
}
