/*
 * Writes lists of sheets as Excel files in which each sheet with headers becomes a bordered table,
 * with a Total row below it where totals are asked for. exportTable wraps its arguments into one
 * sheet for exportSheets, which has the file written off the UI thread and then lets
 * saveFinishedWorkbook move it, open it and report it. The in-memory and the streaming workbook
 * share writeSheets and writeSheet, templates over the workbook type. writeSheet first finds the
 * columns that hold both a date and a time, then splits those cells while it writes and gathers
 * sums and column widths in the same pass.
 */
#include "core/export/pro_excel_export.h"

#include "core/async.h"
#include "core/export/export_files.h"
#include "core/export/xl_workbook.h"
#include "core/session/activity_service.h"
#include "core/widgets/snack_bar.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QWidget>
#include <cmath>
#include <type_traits>

// The writer looks at a cell's date first, then its number, then its text, so a cell with only a
// text counts as text. An empty text becomes a blank cell with a border.
XlCell XlCell::fromText(const QString &text)
{
    XlCell cell;
    cell.text = text;
    return cell;
}

// The number is tested for being present and not for its value, so 0 is written as 0.
XlCell XlCell::fromNumber(double value, const QString &numberFormat)
{
    XlCell cell;
    cell.number = value;
    cell.numberFormat = numberFormat;
    return cell;
}

// An invalid date leaves nothing to write, and the cell comes out blank.
XlCell XlCell::fromDate(const QDateTime &value, const QString &numberFormat)
{
    XlCell cell;
    cell.date = value;
    cell.numberFormat = numberFormat;
    return cell;
}

namespace {

// Limits in the unit of setColumnWidth. A wrapped column skips the measuring and takes the upper
// one.
constexpr double kMinWidth = 10;
constexpr double kMaxWidth = 46;
// Excel accepts no sheet name longer than this.
constexpr int kMaxSheetName = 31;
constexpr int kMaxHeader = 255; // the longest column name of a table

const QString &dateFormat()
{
    static const QString f(QStringLiteral("dd-mm-yyyy"));
    return f;
}

const QString &timeFormat()
{
    static const QString f(QStringLiteral("hh:mm AM/PM"));
    return f;
}

// Finds headings that end like "Date & Time", "date/time" or "Created at". The blank demanded
// before "at" keeps "Format" out. A match splits the column even if none of its cells has a time
// of day.
const QRegularExpression &stampHeader()
{
    static const QRegularExpression re(QStringLiteral("(date\\s*(&|and|/)\\s*time|\\sat)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// East Asian characters that take the room of two Latin ones. It judges a single UTF-16 unit, so
// textChars deals with surrogate pairs before asking.
bool isWide(char16_t u)
{
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6);
}

// Characters a text takes on its longest line; wide characters count twice.
int textChars(const QString &text)
{
    int best = 0;
    int current = 0;
    const qsizetype n = text.size();
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        // Nothing below 0x1100 is wide, so ordinary text is settled by this first test without the
        // range checks.
        if (u < 0x1100 && u != u'\n') {
            ++current;
        } else if (u == u'\n') {
            best = std::max(best, current);
            current = 0;
        } else if (QChar::isHighSurrogate(u)) {
            current += 2; // emoji and other supplementary characters
            // Steps over the second half of the pair, which would otherwise be counted as a
            // further character.
            ++i;
        } else {
            current += isWide(u) ? 2 : 1;
        }
    }
    // The last line has no newline to close it, so it is compared here: "ab\nabcd" gives 4.
    return std::max(best, current);
}

// 0 and 9 give 1 digit, 1000 gives 4. The bound ends the loop for an infinite value, which no
// division would bring below 10; a finite double has at most 309 digits.
int digitCount(double wholePart)
{
    int digits = 1;
    while (wholePart >= 10.0 && digits < 400) {
        wholePart /= 10.0;
        ++digits;
    }
    return digits;
}

// How a number format shows a value, as far as its width goes.
struct FormatShape
{
    bool general = true;
    bool dateTime = false;
    int dateChars = 0;
    // Decimals that are always shown, one for each '0' after the point; maxDecimals adds those
    // shown only when needed, one for each '#'. "0.0##" gives 1 and 3.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool percent = false;
    double scale = 1; // 10 to the power of maxDecimals
};

// Reads just enough of the format to estimate a width. An empty one counts as General, and one
// with a date or time letter is measured by the length of its pattern.
FormatShape shapeOf(const QString &format)
{
    FormatShape shape;
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return shape;
    shape.general = false;
    const QString lower = format.toLower();
    static const QRegularExpression dateLetters(QStringLiteral("[dmyhs]"));
    if (lower.contains(dateLetters)) {
        shape.dateTime = true;
        QString shown = lower;
        // The clock shows either AM or PM, so the pair counts once: "hh:mm am/pm" is measured as
        // "hh:mm am", 8 characters.
        shown.replace(QLatin1String("am/pm"), QLatin1String("am"));
        shown.remove(QLatin1Char('"'));
        shown.remove(QLatin1Char('\\'));
        shape.dateChars = int(shown.size());
        return shape;
    }
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size(); ++i) {
            const QChar c = format.at(i);
            if (c == QLatin1Char('0'))
                ++shape.minDecimals;
            else if (c == QLatin1Char('#'))
                ++shape.maxDecimals;
            else
                break;
        }
    }
    // Up to here maxDecimals holds only the '#' places; the '0' places belong to the maximum as
    // well.
    shape.maxDecimals += shape.minDecimals;
    // Worked out once per format, so that numberChars needs no power for each cell.
    shape.scale = std::pow(10.0, shape.maxDecimals);
    shape.grouping = format.contains(QLatin1Char(','));
    shape.percent = format.contains(QLatin1Char('%'));
    return shape;
}

// Counts the characters without building the text. For -1234.5 in "#,##0.00" there are 4 digits, a
// point with 2 decimals, a sign and a separator: 9, as in "-1,234.50".
int numberChars(double value, const FormatShape &shape)
{
    if (!std::isfinite(value))
        return 0;
    if (shape.dateTime)
        return shape.dateChars;
    if (shape.general)
        return int(QString::number(value, 'g', 11).size());
    if (shape.percent)
        value *= 100;
    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    const double scale = shape.scale;
    // Rounds to the last decimal before the digits are counted, because rounding can add one:
    // 9.999 in "0.00" shows as 10.00 and takes 5 characters, not 4.
    const double scaled = std::round(magnitude * scale);
    const double whole = std::floor(scaled / scale);
    auto fraction = qint64(scaled - whole * scale);
    int decimals = shape.maxDecimals;
    // Drops optional zeros at the end: 1.5 in "0.0##" starts with the fraction 500 and stops at 5
    // with one decimal.
    while (decimals > shape.minDecimals && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    const int digits = digitCount(whole);
    int chars = digits + (decimals > 0 ? decimals + 1 : 0) + (negative ? 1 : 0);
    // One separator for each full group of three behind the first digit, so 7 digits take 2.
    if (shape.grouping)
        chars += (digits - 1) / 3;
    if (shape.percent)
        ++chars;
    return chars;
}

// The widest cell of each column and the resulting column widths, in the library's width
// unit (about one digit of the default font). A cell that cannot widen its column (already at
// the widest, or too short to matter) is not measured.
class WidthMeter
{
public:
    explicit WidthMeter(int columns)
        : m_widths(std::size_t(columns), 0.0), m_last(std::size_t(columns))
    {}

    // Bold, with room for the table's filter button.
    void header(int column, const QString &text) { note(column, textChars(text) * 1.1 + 4); }
    void text(int column, const QString &text)
    {
        // A character counts twice at most.
        const double best = m_widths[std::size_t(column)];
        // Tests the greatest width the text could have before counting its characters. Ten
        // characters need at most 2 * 10 * 1.1 + 2 = 24, so they are passed over in a column that
        // is already 30 wide.
        if (best >= kMaxWidth || double(2 * text.size()) * 1.1 + 2 <= best)
            return;
        note(column, textChars(text) * 1.1 + 2);
    }
    void number(int column, double value, const QString &format)
    {
        // A column at the upper limit cannot grow any more, so the formatting work is saved.
        if (m_widths[std::size_t(column)] >= kMaxWidth)
            return;
        note(column, numberChars(value, shape(column, format)) * 1.1 + 2);
    }

    double width(int column) const
    {
        // Rounds up before limiting: 12.3 becomes 13, 4 becomes 10 and 60 becomes 46.
        return std::clamp(std::ceil(m_widths.at(std::size_t(column))), kMinWidth, kMaxWidth);
    }

private:
    void note(int column, double width)
    {
        double &best = m_widths[std::size_t(column)];
        best = std::max(best, width);
    }
    // A column's cells mostly share one format: the last one is kept at hand.
    const FormatShape &shape(int column, const QString &format)
    {
        // Two levels of memory: the column's last format avoids a hash lookup for each cell, and
        // m_shapes avoids parsing a format again when a column alternates between several. The
        // returned reference is overwritten when the same column asks for another format.
        Last &last = m_last[std::size_t(column)];
        if (!last.known || last.format != format) {
            auto it = m_shapes.find(format);
            if (it == m_shapes.end())
                it = m_shapes.insert(format, shapeOf(format));
            last.format = format;
            last.shape = it.value();
            last.known = true;
        }
        return last.shape;
    }

    struct Last
    {
        QString format;
        FormatShape shape;
        bool known = false;
    };
    std::vector<double> m_widths;
    std::vector<Last> m_last;
    QHash<QString, FormatShape> m_shapes;
};

// Styles of one sheet's table cells, looked up by what varies: bold, wrap and number format.
template <typename Book> class TableStyles
{
public:
    // Keeps a reference, so the workbook has to outlive this object.
    explicit TableStyles(Book &workbook) : m_workbook(workbook) {}

    quint32 cell(bool bold, bool wrap, const QString &numberFormat)
    {
        // Bold adds 2 and wrap adds 1, which gives each combination its own cache: bold without
        // wrap is number 2.
        QHash<QString, quint32> &cache = m_cache[(bold ? 2 : 0) + (wrap ? 1 : 0)];
        const auto found = cache.constFind(numberFormat);
        if (found != cache.constEnd())
            return found.value();
        XlStyle style;
        style.border = true;
        style.bold = bold;
        if (wrap) {
            style.wrap = true;
            // In a column of long texts a short cell then starts level with the first line of its
            // neighbours.
            style.vAlign = XlStyle::VAlign::Top;
        }
        style.numberFormat = numberFormat;
        const quint32 index = m_workbook.addStyle(style);
        cache.insert(numberFormat, index);
        return index;
    }

    // Not cached, since writeSheet asks for it once per sheet.
    quint32 header()
    {
        XlStyle style;
        style.border = true;
        style.bold = true;
        style.wrap = true;
        style.hAlign = XlStyle::HAlign::Center;
        style.vAlign = XlStyle::VAlign::Center;
        return m_workbook.addStyle(style);
    }

private:
    Book &m_workbook;
    QHash<QString, quint32> m_cache[4];
};

// The cell's own format wins. Without one, a value at exactly midnight is taken for a plain date
// and any other shows its time as well.
const QString &dateFormatFor(const XlCell &cell)
{
    if (!cell.numberFormat.isEmpty())
        return cell.numberFormat;
    static const QString stamp(QStringLiteral("dd-mm-yyyy hh:mm AM/PM"));
    const QTime t = cell.date.time();
    return t.hour() || t.minute() || t.second() ? stamp : dateFormat();
}

// The plain (not bold) cell style of each column for the format last asked for; a column's
// cells mostly share one format.
template <typename Book> class ColumnStyles
{
public:
    // wrap is held by reference and sizes m_last, so it has to be filled before this object is
    // made and must outlive it.
    ColumnStyles(TableStyles<Book> &styles, const std::vector<bool> &wrap)
        : m_styles(styles), m_wrap(wrap), m_last(wrap.size())
    {}

    quint32 cell(int column, const QString &numberFormat)
    {
        Last &last = m_last[std::size_t(column)];
        // TableStyles is asked only when the column's format changes, so a uniform column costs
        // one string comparison per cell.
        if (!last.known || last.format != numberFormat) {
            last.style = m_styles.cell(false, m_wrap[std::size_t(column)], numberFormat);
            last.format = numberFormat;
            last.known = true;
        }
        return last.style;
    }

private:
    struct Last
    {
        QString format;
        quint32 style = 0;
        bool known = false;
    };
    TableStyles<Book> &m_styles;
    const std::vector<bool> &m_wrap;
    std::vector<Last> m_last;
};

} // namespace

// Counts from 1 and has no zero digit, hence the column - 1: 26 is Z and 27 is AA. For 28 the rest
// is 27 % 26 = 1, a B, and 27 / 26 = 1 leaves an A in front: AB. Zero or less gives an empty text.
QString ProExcelExport::columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

// A table name may not begin with a digit or contain blanks, so "2 way" becomes "2_way" and then
// "T_2_way". Letters outside ASCII turn into underscores too. Different inputs can end up alike;
// the number that writeSheets appends tells the sheets apart.
QString ProExcelExport::safeTableName(const QString &name)
{
    static const QRegularExpression refused(QStringLiteral("[^A-Za-z0-9_]"));
    static const QRegularExpression start(QStringLiteral("^[A-Za-z_]"));
    QString out = name;
    out.replace(refused, QStringLiteral("_"));
    if (out.isEmpty() || !start.match(out).hasMatch())
        out.prepend(QStringLiteral("T_"));
    return out.left(kMaxHeader);
}

// Refused characters become blanks and are not dropped, so "Q1/Q2" stays readable as "Q1 Q2".
QString ProExcelExport::safeSheetName(const QString &title)
{
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString out = title;
    out.replace(refused, QStringLiteral(" "));
    // Control characters and apostrophes at either end are refused by the file format too.
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    out = out.trimmed();
    // Repeated because the trimming can bring another apostrophe to the edge. A title made only of
    // them ends up empty and becomes "Report" below.
    while (out.startsWith(QLatin1Char('\'')) || out.endsWith(QLatin1Char('\'')))
        out = out.startsWith(QLatin1Char('\'')) ? out.mid(1).trimmed() : out.chopped(1).trimmed();
    if (out.isEmpty())
        return QStringLiteral("Report");
    if (out.size() > kMaxSheetName) {
        qsizetype n = kMaxSheetName;
        // A cut between the two halves of a surrogate pair would leave a broken character, so one
        // unit less is kept.
        if (out.at(n - 1).isHighSurrogate())
            --n;
        out.truncate(n);
    }
    return out;
}

// Gives one name per title, in the same order. Names are compared in lower case because Excel
// treats "Sales" and "sales" as the same sheet.
QStringList ProExcelExport::uniqueSheetNames(const QStringList &titles)
{
    QSet<QString> used;
    QStringList names;
    for (const QString &title : titles) {
        const QString base = safeSheetName(title);
        QString candidate = base;
        int n = 2;
        while (used.contains(candidate.toLower())) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            // The base gives way to the suffix: " (2)" takes 4 characters, so 27 of the 31 remain
            // for the title. The base is cut afresh on each try, so suffixes do not stack up.
            qsizetype keep = kMaxSheetName - suffix.size();
            if (keep < base.size() && keep > 0 && base.at(keep - 1).isHighSurrogate())
                --keep;
            candidate = (base.size() > keep ? base.left(keep) : base) + suffix;
            ++n;
        }
        used.insert(candidate.toLower());
        names << candidate;
    }
    return names;
}

QStringList ProExcelExport::uniqueHeaders(const QStringList &headers)
{
    // A table needs every column name present and different (ignoring case); line breaks
    // would not survive in the table's column names, so they become blanks.
    QSet<QString> used;
    QStringList out;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        QString base = headers.at(i);
        for (QChar &c : base) {
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char(' ');
        }
        if (base.trimmed().isEmpty())
            base = QStringLiteral("Column%1").arg(i + 1);
        // Leaves room for a suffix of up to six characters, such as " (999)".
        base.truncate(kMaxHeader - 6);
        QString candidate = base;
        int n = 2;
        // "Name" followed by "name" becomes "Name" and "name (2)".
        while (used.contains(candidate.toLower()))
            candidate = base + QStringLiteral(" (%1)").arg(n++);
        used.insert(candidate.toLower());
        out << candidate;
    }
    return out;
}

// The format decides, not the time: a value at midnight shown as "hh:mm" has a clock, while one
// without a format has none, whatever its time.
bool ProExcelExport::hasClock(const XlCell &cell)
{
    if (!cell.date.isValid())
        return false;
    // An "h" of either case; asked for every date cell, so no case-folding search.
    for (const QChar c : cell.numberFormat) {
        if (c == QLatin1Char('h') || c == QLatin1Char('H'))
            return true;
    }
    return false;
}

// Gives the cells for the date column and for the time column. A cell that is not a date stays
// whole in the first and leaves the second blank, so texts in a split column are not lost.
std::pair<XlCell, XlCell> ProExcelExport::splitCell(const XlCell &cell)
{
    const XlCell empty = XlCell::fromText(QStringLiteral(""));
    if (!cell.date.isValid())
        return {cell, empty};
    // The calendar date at midnight; UTC so that no daylight-saving gap can move it.
    const QDateTime day(cell.date.date(), QTime(0, 0), QTimeZone::utc());
    XlCell date = XlCell::fromDate(day, dateFormat());
    if (!hasClock(cell))
        return {date, empty};
    const QTime t = cell.date.time();
    // The share of the day that has passed: 06:00 is 21600 / 86400 = 0.25. Milliseconds are
    // dropped.
    const double fraction = (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
    return {date, XlCell::fromNumber(fraction, timeFormat())};
}

// "Created at" gives "Created Date" and "Created Time". A heading that says no more than that it
// is a date, such as "Timestamp" or "When", and an empty one give plain "Date" and "Time".
std::pair<QString, QString> ProExcelExport::dateTimeHeaders(const QString &header)
{
    static const QRegularExpression whole(
        QStringLiteral("^(when|date|date\\s*(&|and|/)\\s*time|timestamp)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(
        QStringLiteral("\\s+(at|on|date|time|date\\s*(&|and|/)\\s*time)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString h = header.trimmed();
    if (h.isEmpty() || whole.match(h).hasMatch())
        return {QStringLiteral("Date"), QStringLiteral("Time")};
    QString base = h;
    base.remove(trailing);
    return {base + QStringLiteral(" Date"), base + QStringLiteral(" Time")};
}

// One entry per heading. A column splits if its heading matches stampHeader() or if a single cell
// in it has a clock, so one such cell decides for all rows.
std::vector<bool> ProExcelExport::splitColumns(const XlSheet &sheet)
{
    const qsizetype columns = sheet.headers.size();
    std::vector<bool> split(std::size_t(columns), false);
    qsizetype open = 0; // columns not yet known to split
    for (qsizetype c = 0; c < columns; ++c) {
        split[std::size_t(c)] = stampHeader().match(sheet.headers.at(c).trimmed()).hasMatch();
        open += split[std::size_t(c)] ? 0 : 1;
    }
    // One pass over the rows, which ends as soon as every column is known to split.
    const qsizetype rows = sheet.rowCount();
    // The source can answer for a single cell, so no row has to be built just to look at its
    // formats.
    if (sheet.source.row && sheet.source.hasClock) {
        for (qsizetype r = 0; open > 0 && r < rows; ++r) {
            for (qsizetype c = 0; c < columns; ++c) {
                if (!split[std::size_t(c)] && sheet.source.hasClock(r, c)) {
                    split[std::size_t(c)] = true;
                    --open;
                }
            }
        }
        return split;
    }
    for (qsizetype r = 0; open > 0 && r < rows; ++r) {
        const QList<XlCell> row = sheet.row(r);
        // Rows may be shorter or longer than the headings; cells beyond the last heading are not
        // asked.
        const qsizetype n = std::min(columns, row.size());
        for (qsizetype c = 0; c < n; ++c) {
            if (!split[std::size_t(c)] && hasClock(row.at(c))) {
                split[std::size_t(c)] = true;
                --open;
            }
        }
    }
    return split;
}

// split needs an entry for each heading. Date comes before time, the same order that splitRow and
// writeSheet give to the cells.
QStringList ProExcelExport::splitHeaders(const QStringList &headers, const std::vector<bool> &split)
{
    QStringList out;
    for (qsizetype c = 0; c < headers.size(); ++c) {
        if (split[std::size_t(c)]) {
            const auto [date, time] = dateTimeHeaders(headers.at(c));
            out << date << time;
        } else {
            out << headers.at(c);
        }
    }
    return out;
}

QList<XlCell> ProExcelExport::splitRow(const QList<XlCell> &row, const std::vector<bool> &split)
{
    // Only the cells that the row has are processed.
    QList<XlCell> cells;
    cells.reserve(row.size() + 4);
    for (qsizetype c = 0; c < row.size(); ++c) {
        // Cells beyond the last heading have no entry in split and are passed on whole.
        if (std::size_t(c) < split.size() && split[std::size_t(c)]) {
            auto [date, time] = splitCell(row.at(c));
            cells << std::move(date) << std::move(time);
        } else {
            cells << row.at(c);
        }
    }
    return cells;
}

// Makes a full copy in which every row is held split; writeSheet splits as it writes and does not
// use it. A sheet with nothing to split is returned as it is.
XlSheet ProExcelExport::splitDateTimeColumns(const XlSheet &sheet)
{
    const std::vector<bool> split = splitColumns(sheet);
    if (std::none_of(split.begin(), split.end(), [](bool s) { return s; }))
        return sheet;
    XlSheet out;
    out.title = sheet.title;
    out.totalColumns = sheet.totalColumns;
    out.wrapColumns = sheet.wrapColumns;
    out.headers = splitHeaders(sheet.headers, split);
    const qsizetype rows = sheet.rowCount();
    out.rows.reserve(rows);
    for (qsizetype r = 0; r < rows; ++r)
        out.rows << splitRow(sheet.row(r), split);
    return out;
}

template <typename Book, typename Sheet>
void ProExcelExport::writeSheet(Book &workbook, Sheet &ws, const XlSheet &sheet,
                                const QString &tableBase)
{
    // Leaves the sheet empty, which is what the single "Report" sheet made for an empty list comes
    // to.
    if (sheet.headers.isEmpty())
        return;
    // Date-and-time columns are split row by row, so a large sheet is never copied whole.
    const std::vector<bool> split = splitColumns(sheet);
    const bool splitting = std::any_of(split.begin(), split.end(), [](bool s) { return s; });
    const QStringList given = splitting ? splitHeaders(sheet.headers, split) : sheet.headers;

    const int columns = int(given.size());
    // The header cells and the table's column names both come from this list. Excel demands that
    // they agree, or it reports the file as damaged.
    const QStringList headers = uniqueHeaders(given);
    TableStyles<Book> styles(workbook);
    WidthMeter meter(columns);
    const quint32 headerStyle = styles.header();

    std::vector<bool> wrap(std::size_t(columns), false);
    for (int c = 0; c < columns; ++c) {
        // wrapColumns, like totalColumns further down, is matched against the headings after
        // splitting but before uniqueHeaders changes them.
        wrap[std::size_t(c)] = sheet.wrapColumns.contains(given.at(c));
        ws.setText(0, c, headers.at(c), headerStyle);
        meter.header(c, headers.at(c));
    }

    // Each row is read (and split) once, written, and let go. What the Total row needs is
    // kept on the way: the sums of the written numbers and the formats of the first row.
    const int dataRows = int(sheet.rowCount());
    std::vector<double> sums(std::size_t(columns), 0.0);
    QStringList firstFormats;
    // Only the in-memory sheet is given the row count ahead; for the streaming one this line is
    // left out at compile time.
    if constexpr (std::is_same_v<Sheet, XlWorksheet>)
        ws.reserveRows(dataRows + 3);
    ColumnStyles<Book> columnStyles(styles, wrap);
    const QString noFormat;
    int excelRow = 0;
    // Writes one cell to the row in excelRow, which it reads by reference. The first kind that is
    // present wins, from date to number to text, and a blank cell still gets a style so that the
    // grid has no gaps.
    const auto put = [&](int c, const XlCell &cell) {
        const bool w = wrap[std::size_t(c)];
        if (cell.date.isValid()) {
            const QString &format = dateFormatFor(cell);
            const quint32 style = columnStyles.cell(c, format);
            // A negative serial means that the date has no Excel number. Such a cell goes in as
            // text and stays out of the sum.
            if (const double serial = XlWorksheet::excelSerial(cell.date); serial >= 0) {
                ws.setNumber(excelRow, c, serial, style);
                sums[std::size_t(c)] += serial;
            } else {
                ws.setDateTime(excelRow, c, cell.date, style); // written as text
            }
            if (!w)
                meter.number(c, 0, format);
        } else if (cell.number) {
            ws.setNumber(excelRow, c, *cell.number, columnStyles.cell(c, cell.numberFormat));
            sums[std::size_t(c)] += *cell.number;
            if (!w)
                meter.number(c, *cell.number, cell.numberFormat);
        } else if (!cell.text.isEmpty()) {
            ws.setText(excelRow, c, cell.text, columnStyles.cell(c, noFormat));
            if (!w)
                meter.text(c, cell.text);
        } else {
            ws.setStyle(excelRow, c, columnStyles.cell(c, noFormat));
        }
    };
    // A split cell as splitCell() makes it, written without the two cells in between.
    const auto putSplit = [&](int c, const XlCell &cell) {
        const double serial = cell.date.isValid() ? XlWorksheet::excelSerial(cell.date.date()) : -1;
        // Reached by cells that are not dates and by dates without a serial; both take the longer
        // way through splitCell, so the outcome is the same rule in either case.
        if (serial < 0) {
            const auto [date, time] = splitCell(cell);
            put(c, date);
            put(c + 1, time);
            return;
        }
        ws.setNumber(excelRow, c, serial, columnStyles.cell(c, dateFormat()));
        sums[std::size_t(c)] += serial;
        if (!wrap[std::size_t(c)])
            meter.number(c, 0, dateFormat());
        // The time column exists for the whole sheet, so a date without a clock leaves a bordered
        // blank there.
        if (!hasClock(cell)) {
            ws.setStyle(excelRow, c + 1, columnStyles.cell(c + 1, noFormat));
            return;
        }
        const QTime t = cell.date.time();
        const double fraction = (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
        ws.setNumber(excelRow, c + 1, fraction, columnStyles.cell(c + 1, timeFormat()));
        sums[std::size_t(c) + 1] += fraction;
        if (!wrap[std::size_t(c) + 1])
            meter.number(c + 1, fraction, timeFormat());
    };
    const qsizetype givenColumns = sheet.headers.size();
    for (int r = 0; r < dataRows; ++r) {
        const QList<XlCell> row = sheet.row(r);
        if (r == 0) {
            // Taken after splitting, so that the indexes count written columns and the Total row
            // finds the format belonging to its own column.
            for (const XlCell &cell : splitting ? splitRow(row, split) : row)
                firstFormats << cell.numberFormat;
        }
        // Row 0 is the header. This has to be set before put or putSplit is called.
        excelRow = r + 1;
        int c = 0;
        // Cells without a heading are dropped; missing ones are filled with blanks after the loop.
        const qsizetype present = std::min(row.size(), givenColumns);
        for (qsizetype i = 0; i < present; ++i) {
            if (splitting && split[std::size_t(i)]) {
                // i counts given columns and c written ones: if column 1 splits, it fills 1 and 2,
                // and given column 2 lands in 3.
                putSplit(c, row.at(i));
                c += 2;
            } else {
                put(c++, row.at(i));
            }
        }
        for (; c < columns; ++c)
            ws.setStyle(excelRow, c, columnStyles.cell(c, noFormat));
    }

    // The table spans the header row and at least one row below it (0-based last row).
    const int lastDataRow = std::max(dataRows, 1);
    if (dataRows == 0) {
        for (int c = 0; c < columns; ++c)
            ws.setStyle(1, c, styles.cell(false, wrap[std::size_t(c)], QString()));
    }

    // The Total row, directly below the table and outside it.
    if (!sheet.totalColumns.isEmpty() && dataRows > 0) {
        // With 5 data rows this is index 6, the seventh row of the sheet, and a sum over column C
        // reads C2:C6.
        const int totalRow = lastDataRow + 1;
        // The first column always carries the word, so the loop starts at 1 and a total asked for
        // column 0 is not shown.
        ws.setText(totalRow, 0, QStringLiteral("Total"), styles.cell(true, false, QString()));
        meter.text(0, QStringLiteral("Total"));
        for (int c = 1; c < columns; ++c) {
            if (!sheet.totalColumns.contains(given.at(c))) {
                ws.setStyle(totalRow, c, styles.cell(true, false, QString()));
                continue;
            }
            const QString letters = columnLetters(c + 1);
            // Function 109 adds only the rows in view, so the total follows the table's filter.
            const QString formula = QStringLiteral("=SUBTOTAL(109,") + letters +
                                    QStringLiteral("2:") + letters +
                                    QString::number(lastDataRow + 1) + QLatin1Char(')');
            // Empty when the first row was too short to have this column.
            const QString format = firstFormats.value(c);
            const double sum = sums[std::size_t(c)];
            // The sum gathered while writing goes along with the formula, so no written cell has
            // to be read again.
            ws.setFormula(totalRow, c, formula, sum, styles.cell(true, false, format));
            meter.number(c, sum, format);
        }
    }

    XlWorksheet::Table table;
    table.name = safeTableName(tableBase);
    table.firstRow = 0;
    table.firstColumn = 0;
    // Stops above the Total row, which keeps that row out of sorting and filtering.
    table.lastRow = lastDataRow;
    table.lastColumn = columns - 1;
    table.headers = headers;
    table.headerStyle = headerStyle;
    table.mediumStyle = 2;
    table.bandedRows = true;
    ws.addTable(table);

    // Has to wait until all rows and the total have been measured.
    for (int c = 0; c < columns; ++c)
        ws.setColumnWidth(c, wrap[std::size_t(c)] ? kMaxWidth : meter.width(c));
    // Keeps the header row in view while scrolling; no column is frozen.
    ws.freezePanes(1, 0);
}

template <typename Book>
void ProExcelExport::writeSheets(Book &workbook, const QList<XlSheet> &given,
                                 const QString &fileBase)
{
    // A workbook needs at least one sheet, so an empty list is replaced by a single sheet without
    // headers.
    QList<XlSheet> sheets;
    if (given.isEmpty()) {
        XlSheet report;
        report.title = QStringLiteral("Report");
        sheets << report;
    } else {
        sheets = given;
    }
    QStringList titles;
    for (const XlSheet &sheet : sheets)
        titles << sheet.title;
    // Worked out for all titles together, since a name can only be made unique against the others.
    const QStringList names = uniqueSheetNames(titles);

    for (qsizetype i = 0; i < sheets.size(); ++i) {
        auto &ws = workbook.addSheet(names.at(i));
        // Table names must differ within a workbook, so the position is appended: "sales" gives
        // sales_1 and sales_2.
        writeSheet(workbook, ws, sheets.at(i), fileBase + QStringLiteral("_%1").arg(i + 1));
    }
}

// Builds the workbook as an object in memory, and the caller owns the result. The two functions
// below use the streaming workbook and end in bytes or in a file.
std::unique_ptr<XlWorkbook> ProExcelExport::buildWorkbook(const QList<XlSheet> &sheets,
                                                          const QString &fileBase)
{
    auto workbook = std::make_unique<XlWorkbook>();
    writeSheets(*workbook, sheets, fileBase);
    return workbook;
}

QByteArray ProExcelExport::buildSheetsBytes(const QList<XlSheet> &sheets, const QString &fileBase)
{
    XlStreamWorkbook workbook;
    writeSheets(workbook, sheets, fileBase);
    return workbook.toBytes();
}

void ProExcelExport::writeSheetsFile(const QList<XlSheet> &sheets, const QString &fileBase,
                                     const QString &path)
{
    XlStreamWorkbook workbook(path);
    writeSheets(workbook, sheets, fileBase);
    // Completes the file; exportSheets moves it only after this has returned.
    workbook.finish();
}

// The parameters are values because the coroutine can be suspended while its caller goes on. The
// rows are moved along, as they may be many.
QCoro::Task<> ProExcelExport::exportTable(QWidget *context, QString fileBase, QStringList headers,
                                          QList<QList<XlCell>> rows, QString title,
                                          QSet<QString> totalColumns)
{
    XlSheet sheet;
    sheet.title = title;
    sheet.headers = headers;
    sheet.rows = std::move(rows);
    sheet.totalColumns = totalColumns;
    QList<XlSheet> sheets;
    sheets << std::move(sheet);
    co_await exportSheets(context, fileBase, std::move(sheets));
}

QCoro::Task<> ProExcelExport::exportSheets(QWidget *context, QString fileBase,
                                           QList<XlSheet> sheets)
{
    // Turns null if the widget is deleted while the worker runs. hadScreen tells that case from a
    // call that never had a widget.
    const QPointer<QWidget> screen(context);
    const bool hadScreen = context != nullptr;
    // Data rows of all sheets together, without headers and totals, for the activity report.
    qsizetype count = 0;
    for (const XlSheet &sheet : sheets)
        count += sheet.rowCount();

    // Written to a file off the UI thread, never held in memory; an error there is thrown here.
    std::function<void(QString)> write = [sheets, fileBase](QString path) {
        ProExcelExport::writeSheetsFile(sheets, fileBase, path);
    };
    auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
    const QString finished = co_await std::move(writing);
    // The screen was closed in the meantime: the finished file is deleted, and nothing is saved,
    // opened or reported. A call without a widget goes on.
    if (hadScreen && !screen) {
        QFile::remove(finished);
        co_return;
    }
    auto saving = saveFinishedWorkbook(context, fileBase, finished, count);
    co_await std::move(saving);
}

QCoro::Task<> ProExcelExport::saveFinishedWorkbook(QWidget *context, QString fileBase,
                                                   QString finishedPath, qsizetype rowCount)
{
    // Watched anew, because the widget can also go away while the file is being moved.
    const QPointer<QWidget> screen(context);
    // Milliseconds in the name keep repeated exports of the same report apart.
    const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    const QString fileName =
        platform::plainFileName(fileBase + QStringLiteral("_%1.xlsx").arg(stamp));
    const platform::FileSaver::SaveResult saved =
        co_await export_files::moveToDownloads(fileName, finishedPath);
    platform::fileSaver().openFile(saved.path);
    // Only the message needs the widget; by now the file is saved and opened, and the activity is
    // reported either way.
    if (screen)
        SnackBar::show(screen, QStringLiteral("Downloaded: ") + saved.path);

    // Detached, so the export ends without waiting for the report to be sent.
    detach(ActivityService::reportEvent(fileBase + QStringLiteral(" Excel"), int(rowCount)));
}
