/*
 * Turns stock batches held as JSON into Excel files and takes the main export from a widget to a
 * saved, opened workbook. For that export, exportBatches wraps the batches and the current time in
 * a callback, exportStockWorkbook runs it off the UI thread, and writeStockWorkbook pulls the
 * batches through a chunk reader, first for the totals and then again for each sheet that lists
 * batches or users. The quantities go through readers that throw AppError on a malformed value, so
 * bad data ends the export rather than appearing as a zero. In each table the headers and the
 * cells are matched by position alone, so a column has to be added or moved in both places. The
 * two smaller reports are laid out in memory as an XlSheet and handed to ProExcelExport.
 */
#include "features/stock/services/stock_export_helper.h"

#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/export/pro_excel_export.h"
#include "core/export/xl_workbook.h"
#include "core/json.h"
#include "core/register/parallel.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "features/stock/models/stock_models.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

using namespace stock_models;

namespace {

// An Excel number format, not a Qt pattern: between dd and yyyy, mm means the month here, while
// the patterns given to localeTime need MM for it.
const QString kDateFormat = QStringLiteral("dd-mm-yyyy");

// A whole number the workbook needs: 0 for null or missing; any other value that is not a
// whole JSON number stops the export.
qint64 strictWhole(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return 0;
    const double d = v.toDouble();
    if (!v.isDouble() || !std::isfinite(d) || d != std::trunc(d))
        throw AppError(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return qint64(d);
}

// Any JSON number truncated; none when null or missing.
std::optional<qint64> truncatedNumber(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // "No value" is kept apart from 0 because stockFiguresOf falls back to the users' sum only
    // when the batch has no figure of its own.
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw AppError(QStringLiteral("\"%1\" is not a number").arg(key));
    // Truncation goes toward zero: 7.9 becomes 7 and -7.9 becomes -7.
    return qint64(std::trunc(v.toDouble()));
}

// A number cell's value: a number, or text that reads as one; 0 for null or missing.
double strictNumber(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return 0;
    if (v.isDouble())
        return v.toDouble();
    // Text that parseNumber rejects falls through to the throw, as do booleans, lists and objects.
    if (v.isString())
        if (const auto n = json::parseNumber(v.toString()))
            return *n;
    throw AppError(QStringLiteral("\"%1\" is not a number").arg(key));
}

// A missing list means a batch without users, while a value of another type throws, so that a
// malformed batch is not shown as unallocated.
QJsonArray usersOf(const QJsonObject &batch)
{
    const QJsonValue v = batch.value(QStringLiteral("users"));
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isArray())
        throw AppError(QStringLiteral("\"users\" is not a list"));
    return v.toArray();
}

// Takes a plain literal key so that the sheets can loop over short lists of keys, one per column.
QString text(const QJsonObject &o, const char *key)
{
    return textOf(o.value(QLatin1String(key)));
}

XlCell textCell(const QString &value)
{
    return XlCell::fromText(value);
}

// Cells hold doubles, which represent whole numbers exactly up to 2^53.
XlCell wholeCell(qint64 value)
{
    return XlCell::fromNumber(double(value));
}

// The calendar day of a stock date as a date cell; empty text when there is none.
XlCell dayCell(const QDateTime &ist)
{
    if (!ist.isValid())
        return XlCell::fromText(QString());
    // The time of day is dropped, so two moments on the same day give equal cells.
    return XlCell::fromDate(date_utils::istDayStart(ist.date()), kDateFormat);
}

// The rows start empty; callers append them with their cells in the order of the headers.
XlSheet tableSheet(const QString &title, const QStringList &headers)
{
    XlSheet sheet;
    sheet.title = title;
    sheet.headers = headers;
    return sheet;
}

// The locale is fixed so that month names and the am/pm mark do not change with the language
// settings of the machine.
QString localeTime(const QDateTime &when, const QString &pattern)
{
    return QLocale(QLocale::English, QLocale::India).toString(when, pattern);
}

XlStyle headerStyle()
{
    XlStyle s;
    s.bold = true;
    s.fontSize = 12;
    s.hAlign = XlStyle::HAlign::Center;
    s.vAlign = XlStyle::VAlign::Center;
    s.fillColor = QColor(0xFFECEFF1);
    return s;
}

// The comparisons rely on the exact spelling in stockStatusText; any text other than these two
// gets the healthy colour.
XlStyle fillStyle(const QString &status, bool date)
{
    XlStyle s;
    if (status == u"OUT OF STOCK")
        s.fillColor = QColor(0xFFFFCDD2);
    else if (status == u"LOW STOCK")
        s.fillColor = QColor(0xFFFFE0B2);
    else
        s.fillColor = QColor(0xFFC8E6C9);
    // The number format belongs to the style, so each status needs one style for plain cells and
    // another for dates.
    if (date)
        s.numberFormat = kDateFormat;
    return s;
}

// Registers the style once and gives its index to cells 0 to columns - 1 of the row.
void styleRow(XlWorkbook &book, XlWorksheet &ws, int row, int columns, const XlStyle &style)
{
    const quint32 index = book.addStyle(style);
    for (int c = 0; c < columns; ++c)
        ws.setStyle(row, c, index);
}

} // namespace

// hh together with a gives a 12-hour clock, so 14:30 on 5 March 2025 becomes 05_03_2025_02_30
// followed by the pm mark. Underscores stand where a date or time would have slashes and colons,
// which Windows does not allow in file names.
QString StockExportHelper::stockFileName(const QDateTime &now)
{
    return QStringLiteral("ERP_Stock_Report_") + localeTime(now, QStringLiteral("dd_MM_yyyy_hh_mm_a")) +
           QStringLiteral(".xlsx");
}

// Finds the latest allocation moment among a batch's users. Entries without a date or with one
// that cannot be parsed are skipped, and the result is an invalid QDateTime when none is left,
// which the sheet shows as a blank.
QDateTime StockExportHelper::lastAllocated(const QJsonArray &users)
{
    QDateTime latest;
    for (const QJsonValue &u : users) {
        const QJsonValue on = u.toObject().value(QStringLiteral("allocated_on"));
        if (on.isNull() || on.isUndefined())
            continue;
        const QDateTime when = date_utils::parseMoment(textOf(on));
        if (!when.isValid())
            continue;
        // The first valid moment is taken as it is, since latest starts out invalid. QDateTime
        // compares instants, so 10:00 at +05:30 (04:30 UTC) counts as earlier than 05:00 UTC.
        if (!latest.isValid() || when > latest)
            latest = when;
    }
    if (!latest.isValid())
        return {};
    // The winner goes through UTC text and the stock date parser, so it comes back in the same
    // form as dates read by that parser from text.
    return parseStockDateText(latest.toUTC().toString(Qt::ISODateWithMs));
}

namespace {

// The stock workbook is written as it is read: the batches a chunk at a time, each sheet's
// rows top to bottom, straight to the streaming writer, so that memory stays flat however
// many batches there are. The sheets come one after another (the batches are read again for
// each), so the writer sees its cells in the same order as a workbook laid out in memory.
constexpr qsizetype kStockChunk = 2048;

// Batches begin..end of the export as maps.
using StockChunkReader = std::function<QList<QJsonObject>(qsizetype begin, qsizetype end)>;

// Walks all batches in order through half-open ranges: 5000 batches are read as 0..2048,
// 2048..4096 and 4096..5000. With a count of 0 the reader is not called. An exception from the
// reader or from each ends the walk.
template <typename F> void forEachStockBatch(qsizetype count, const StockChunkReader &read, F each)
{
    for (qsizetype begin = 0; begin < count; begin += kStockChunk) {
        // Holds one chunk for one turn of the loop; each must not keep references into these maps.
        const QList<QJsonObject> maps = read(begin, std::min(count, begin + kStockChunk));
        for (const QJsonObject &b : maps)
            each(b);
    }
}

// The values serve as indexes into the texts of stockStatusText and into m_fill, so they must run
// from 0 without gaps and in the same order as those texts.
enum StockStatus { stockHealthy, stockLow, stockOut };

// The texts are static, so the returned reference stays valid after the call.
const QString &stockStatusText(StockStatus status)
{
    static const QString texts[] = {QStringLiteral("HEALTHY"), QStringLiteral("LOW STOCK"),
                                    QStringLiteral("OUT OF STOCK")};
    return texts[status];
}

// What the workbook shows of a batch; throws AppError on a value it cannot write.
struct StockBatchFigures
{
    QJsonArray users;
    qint64 batchQty = 0;
    qint64 allocatedQty = 0;
    // May be negative here; the batch sheet raises it to 0 when it writes the cell.
    qint64 entityAvailable = 0;
    qint64 sold = 0;
    qint64 closing = 0;
    double landing = 0;
    double cost = 0;
    // A percentage on a scale of 100, not a fraction.
    double usage = 0;
    double value = 0;
    double profit = 0;
    StockStatus status = stockHealthy;
};

// Derives a batch's figures from its raw fields. For example, batch_qty 100, allocated_qty 60,
// sold_qty 85, landing rate 50 and cost 55 give closing 15, usage 60, value 15 * 50 = 750, profit
// 5 * 85 = 425 and the status LOW STOCK.
StockBatchFigures stockFiguresOf(const QJsonObject &b)
{
    StockBatchFigures f;
    f.users = usersOf(b);
    f.batchQty = strictWhole(b, QStringLiteral("batch_qty"));
    f.allocatedQty = strictWhole(b, QStringLiteral("allocated_qty"));
    f.entityAvailable = strictWhole(b, QStringLiteral("entity_available"));
    // The batch's own sold_qty wins even when it is 0; only a null or missing one is replaced by
    // the sum over its users. A fraction is tolerated here, 12.7 counting as 12, whereas the other
    // batch quantities throw on one.
    std::optional<qint64> soldQty = truncatedNumber(b, QStringLiteral("sold_qty"));
    if (!soldQty) {
        qint64 sum = 0;
        for (const QJsonValue &u : std::as_const(f.users))
            sum += truncatedNumber(u.toObject(), QStringLiteral("sold_qty")).value_or(0);
        soldQty = sum;
    }
    f.sold = *soldQty;
    // Closing stock does not go below 0: with 120 sold out of 100 it is 0, while sold and profit
    // still count all 120.
    f.closing = std::max<qint64>(0, f.batchQty - f.sold);
    f.landing = decimalOf(b.value(QStringLiteral("landing_rate")));
    f.cost = decimalOf(b.value(QStringLiteral("cost_to_brevanta")));
    // A batch quantity below 1 gives 0 instead of a division by zero. The result exceeds 100 when
    // more was allocated than the batch holds.
    f.usage = f.batchQty < 1 ? 0.0 : double(f.allocatedQty) / double(f.batchQty) * 100.0;
    f.value = double(f.closing) * f.landing;
    // The margin per unit times the units sold, so it is negative when the cost figure is below
    // the landing rate.
    f.profit = (f.cost - f.landing) * double(f.sold);
    // 0 is out of stock, 1 to 19 is low, and 20 or more is healthy. The totals in
    // writeStockWorkbook test the same limits on their own, so a change here has to be made there
    // too.
    f.status = f.closing == 0 ? stockOut : f.closing < 20 ? stockLow : stockHealthy;
    return f;
}

// What the allocation sheets show of one user of a batch.
struct StockUserFigures
{
    qint64 assigned = 0;
    qint64 sold = 0;
    qint64 current = 0;
    double rate = 0;
};

// Throws on a quantity that is not whole; the rate comes from the StockUserAllocation model
// instead of being read from its key here.
StockUserFigures stockUserFiguresOf(const QJsonObject &u)
{
    StockUserFigures f;
    f.assigned = strictWhole(u, QStringLiteral("assigned_qty"));
    f.sold = strictWhole(u, QStringLiteral("sold_qty"));
    f.current = strictWhole(u, QStringLiteral("current_stock"));
    f.rate = StockUserAllocation(u).allocatedRate();
    return f;
}

// Each user of each batch, with the user's figures and the batch's landing rate.
template <typename F> void forEachStockUser(qsizetype count, const StockChunkReader &read, F each)
{
    forEachStockBatch(count, read, [&](const QJsonObject &b) {
        const QJsonArray users = usersOf(b);
        // A batch without users adds no rows, so its landing rate is not even read.
        if (users.isEmpty())
            return;
        const double landing = decimalOf(b.value(QStringLiteral("landing_rate")));
        for (const QJsonValue &uv : users) {
            // An entry that is not an object turns into an empty one, whose three quantities read
            // as 0.
            const QJsonObject u = uv.toObject();
            each(b, u, stockUserFiguresOf(u), landing);
        }
    });
}

// The sheets of the stock workbook as the streaming writer takes them.
class StockWorkbookWriter
{
public:
    // target: the file written straight to by finish().
    explicit StockWorkbookWriter(const QString &target) : m_book(target)
    {
        // The shared styles are registered once here and cells refer to them by index, so writing
        // a row adds no styles. The same XlStyle object is reused: the second registration keeps
        // the border and adds the date format.
        XlStyle border;
        border.border = true;
        m_border = m_book.addStyle(border);
        border.numberFormat = kDateFormat;
        m_borderDate = m_book.addStyle(border);
        m_header = m_book.addStyle(headerStyle());
        // Fills both variants for each status, using the enum value as the index.
        for (const StockStatus s : {stockHealthy, stockLow, stockOut}) {
            m_fill[s][0] = m_book.addStyle(fillStyle(stockStatusText(s), false));
            m_fill[s][1] = m_book.addStyle(fillStyle(stockStatusText(s), true));
        }
    }

    quint32 addStyle(const XlStyle &style) { return m_book.addStyle(style); }
    quint32 border() const { return m_border; }
    quint32 fill(StockStatus status, bool date) const { return m_fill[status][date ? 1 : 0]; }

    // A plain sheet with its widths and its header row at headerRow.
    XlStreamWorkbook::Sheet &addSheet(const QString &name, double width)
    {
        XlStreamWorkbook::Sheet &ws = m_book.addSheet(name);
        // Widths are set before any row because an xlsx sheet stores its column widths ahead of
        // its cells. Thirty columns cover the widest table here, which has 21.
        for (int c = 0; c < 30; ++c)
            ws.setColumnWidth(c, width);
        return ws;
    }
    void headerRow(XlStreamWorkbook::Sheet &ws, int row, const QStringList &headers)
    {
        for (int c = 0; c < headers.size(); ++c)
            ws.setText(row, c, headers.at(c), m_header);
    }
    // The row under the headers of a table without rows.
    void emptyRow(XlStreamWorkbook::Sheet &ws, int columns)
    {
        // Row 1 is fixed, so this suits only sheets whose headers are in row 0.
        for (int c = 0; c < columns; ++c)
            ws.setStyle(1, c, m_border);
    }

    // The calendar day of a stock date; a blank in blankStyle when there is none.
    void day(XlStreamWorkbook::Sheet &ws, int row, int column, const QDateTime &ist,
             quint32 dateStyle, quint32 blankStyle)
    {
        if (!ist.isValid()) {
            ws.setStyle(row, column, blankStyle);
            return;
        }
        // Many rows share a date, so the start of each day is worked out once and then looked up
        // by its Julian day.
        const qint64 julian = ist.date().toJulianDay();
        auto found = m_days.constFind(julian);
        if (found == m_days.constEnd()) {
            // Keeps the cache bounded when the dates are widely spread. Clearing invalidates
            // found, which is why it is assigned again from the insert that follows.
            if (m_days.size() > 4096)
                m_days.clear();
            found = m_days.insert(julian, date_utils::istDayStart(ist.date()));
        }
        ws.setDateTime(row, column, found.value(), dateStyle);
    }
    void day(XlStreamWorkbook::Sheet &ws, int row, int column, const QDateTime &ist)
    {
        // The form for bordered tables; the banded batch sheet passes its own two styles.
        day(ws, row, column, ist, m_borderDate, m_border);
    }

    // A table sheet: headers in row 0, then the rows fill writes (it counts them in its row);
    // without rows, one empty bordered row.
    template <typename F> void tableSheet(const QString &name, const QStringList &headers, F fill)
    {
        XlStreamWorkbook::Sheet &ws = addSheet(name, 24);
        headerRow(ws, 0, headers);
        // Row 0 holds the headers, so fill must raise row before it writes each line. The first
        // line then lands in row 1, and a row still at 0 afterwards means that nothing was
        // written.
        int row = 0;
        fill(ws, row);
        if (row == 0)
            emptyRow(ws, int(headers.size()));
    }

    // To be called once, after the last sheet is filled.
    void finish() { m_book.finish(); }

private:
    XlStreamWorkbook m_book;
    quint32 m_border = 0;
    quint32 m_borderDate = 0;
    quint32 m_header = 0;
    // Style indexes by StockStatus, then 0 for plain cells and 1 for dates.
    quint32 m_fill[3][2] = {};
    QHash<qint64, QDateTime> m_days; // local midnights by Julian day
};

// The workbook, written straight to target.
void writeStockWorkbook(qsizetype count, const StockChunkReader &read, const QString &searchText,
                        const QDateTime &now, const QString &target)
{
    // Shared by the active and the completed sheet. The 17 titles match the cells written below:
    // the name and date, six batch texts, eight numbers and the status.
    const QStringList allocationHeaders{
        QStringLiteral("Salesperson"),       QStringLiteral("Allocation Date"),
        QStringLiteral("Product Short Name"), QStringLiteral("Product Long Name"),
        QStringLiteral("Deal Code"),         QStringLiteral("Batch Number"),
        QStringLiteral("ISIN"),              QStringLiteral("Entity"),
        QStringLiteral("Assigned Qty"),      QStringLiteral("Sold Qty"),
        QStringLiteral("Current Stock"),     QStringLiteral("Allocation Rate"),
        QStringLiteral("Landing Rate"),      QStringLiteral("Sell %"),
        QStringLiteral("Holding Value"),     QStringLiteral("Profit/Loss"),
        QStringLiteral("Status")};

    // The totals first: the summary above everything needs them.
    qint64 opening = 0, allocated = 0, sold = 0, closing = 0;
    double profit = 0;
    int low = 0, out = 0;
    // Reads every batch once before the writer exists, so a bad quantity throws before the target
    // is handed to it.
    forEachStockBatch(count, read, [&](const QJsonObject &b) {
        const StockBatchFigures f = stockFiguresOf(b);
        for (const QJsonValue &uv : std::as_const(f.users))
            stockUserFiguresOf(uv.toObject()); // a bad value stops the export before writing
        opening += f.batchQty;
        allocated += f.allocatedQty;
        sold += f.sold;
        closing += f.closing;
        profit += f.profit;
        // Closing stock is never negative here, so this matches the out of stock status. Healthy
        // batches are not counted.
        if (f.closing < 1)
            ++out;
        else if (f.closing < 20)
            ++low;
    });

    // The sheets are added in the order in which they appear from here on, since the writer takes
    // them one after another.
    StockWorkbookWriter book(target);
    const quint32 border = book.border();

    // The summary, its title above its table.
    {
        XlStreamWorkbook::Sheet &ws = book.addSheet(QStringLiteral("Dashboard Summary"), 28);
        XlStyle titleStyle;
        titleStyle.bold = true;
        titleStyle.fontSize = 18;
        titleStyle.hAlign = XlStyle::HAlign::Center;
        const quint32 title = book.addStyle(titleStyle);
        const QString titleText = QStringLiteral("STOCK ERP DASHBOARD SUMMARY");
        ws.mergeCells({0, 0, 0, 3}, titleText, title);
        ws.setText(0, 0, titleText, title);
        // Row 1 stays blank between the title and the table, so the values start in row 3.
        book.headerRow(ws, 2, {QStringLiteral("Metric"), QStringLiteral("Value")});
        // The values are written as text here, with profit at two decimals (425 becomes "425.00");
        // the Analytics sheet writes its totals as numbers. "Total Products" is the number of
        // batches, so a product with two batches counts twice.
        const std::pair<const char *, QString> metrics[] = {
            {"Total Products", QString::number(count)},
            {"Total Opening Stock", QString::number(opening)},
            {"Total Allocated Stock", QString::number(allocated)},
            {"Total Sold Stock", QString::number(sold)},
            {"Total Closing Stock", QString::number(closing)},
            {"Total Profit/Loss", QString::number(profit, 'f', 2)},
            {"Low Stock Count", QString::number(low)},
            {"Out Of Stock Count", QString::number(out)}};
        int row = 3;
        for (const auto &[label, value] : metrics) {
            ws.setText(row, 0, QLatin1String(label), border);
            ws.setText(row, 1, value, border);
            ++row;
        }
    }

    // One row per batch, banded by its status; the two date columns keep their format.
    {
        // The 21 titles match the cells of each row: six texts, the batch date, eleven numbers,
        // the names, the last allocation date and the status.
        const QStringList headers{
            QStringLiteral("Product Short Name"), QStringLiteral("Product Long Name"),
            QStringLiteral("ISIN"),               QStringLiteral("Batch Number"),
            QStringLiteral("Deal Code"),          QStringLiteral("Entity"),
            QStringLiteral("Batch Date"),         QStringLiteral("Landing Rate"),
            QStringLiteral("Cost To Brevanta"),   QStringLiteral("Opening Stock"),
            QStringLiteral("Allocated Qty"),      QStringLiteral("Sold Qty"),
            QStringLiteral("Available Qty"),      QStringLiteral("Closing Stock"),
            QStringLiteral("Usage %"),            QStringLiteral("Batch Value"),
            QStringLiteral("Profit/Loss"),        QStringLiteral("Assigned Users"),
            QStringLiteral("Salespersons"),       QStringLiteral("Last Allocation Date"),
            QStringLiteral("Status")};
        book.tableSheet(
            QStringLiteral("Batch Summary"), headers, [&](XlStreamWorkbook::Sheet &ws, int &row) {
                forEachStockBatch(count, read, [&](const QJsonObject &b) {
                    const StockBatchFigures f = stockFiguresOf(b);
                    QStringList names;
                    // Blank names are left out of the list, so it can hold fewer names than the
                    // Assigned Users column, which counts every entry.
                    for (const QJsonValue &u : std::as_const(f.users)) {
                        const QString name = text(u.toObject(), "user_name").trimmed();
                        if (!name.isEmpty())
                            names << name;
                    }
                    ++row;
                    const quint32 plain = book.fill(f.status, false);
                    const quint32 dated = book.fill(f.status, true);
                    int c = 0;
                    for (const char *key : {"product", "product_long_name", "isin", "batch_number",
                                            "deal_code", "entity"})
                        ws.setText(row, c++, text(b, key), plain);
                    // The dated style also serves a missing date, so the status colour runs
                    // unbroken across the row.
                    book.day(ws, row, c++, parseStockDate(b.value(QStringLiteral("batch_date"))),
                             dated, dated);
                    // The order follows the headers from Landing Rate to Assigned Users. An
                    // entity_available of -5 is shown as 0.
                    for (const double n :
                         {f.landing, f.cost, double(f.batchQty), double(f.allocatedQty),
                          double(f.sold), double(std::max<qint64>(0, f.entityAvailable)),
                          double(f.closing), f.usage, f.value, f.profit, double(f.users.size())})
                        ws.setNumber(row, c++, n, plain);
                    ws.setText(row, c++, names.join(QStringLiteral(", ")), plain);
                    book.day(ws, row, c++, StockExportHelper::lastAllocated(f.users), dated, dated);
                    ws.setText(row, c, stockStatusText(f.status), plain);
                });
            });
    }

    // The users' allocations: the active ones, then the completed ones.
    for (const bool completed : {false, true}) {
        book.tableSheet(
            completed ? QStringLiteral("Completed Allocation") : QStringLiteral("User Allocation"),
            allocationHeaders, [&](XlStreamWorkbook::Sheet &ws, int &row) {
                forEachStockUser(
                    count, read,
                    [&](const QJsonObject &b, const QJsonObject &u, const StockUserFigures &f,
                        double landing) {
                        // A user with current stock below 1 belongs to the completed sheet and
                        // every other user to the active one, so each allocation appears on
                        // exactly one of them.
                        if ((f.current < 1) != completed)
                            return;
                        ++row;
                        ws.setText(row, 0, text(u, "user_name"), border);
                        book.day(ws, row, 1,
                                 parseStockDate(u.value(QStringLiteral("allocated_on"))));
                        int c = 2;
                        for (const char *key : {"product", "product_long_name", "deal_code",
                                                "batch_number", "isin", "entity"})
                            ws.setText(row, c++, text(b, key), border);
                        // 10 sold of 40 assigned gives 25; an assigned quantity below 1 gives 0
                        // instead of a division by zero.
                        const double sellPercent =
                            f.assigned < 1 ? 0.0 : double(f.sold) / double(f.assigned) * 100.0;
                        // The last two are the holding value at the user's rate and the profit on
                        // what was sold: rate 55, landing 50 and 10 sold give 50. The batch sheet
                        // works its profit out from the cost figure instead, so the users' profits
                        // need not add up to the batch's.
                        for (const double n :
                             {double(f.assigned), double(f.sold), double(f.current), f.rate,
                              landing, sellPercent, double(f.current) * f.rate,
                              (f.rate - landing) * double(f.sold)})
                            ws.setNumber(row, c++, n, border);
                        // Follows from the filter above, so this column holds the same word all
                        // the way down a sheet.
                        ws.setText(row, c,
                                   f.current > 0 ? QStringLiteral("ACTIVE")
                                                 : QStringLiteral("COMPLETED"),
                                   border);
                    });
            });
    }

    // Every allocation that sold.
    {
        // The 13 titles match four batch texts, the salesperson, the date, six numbers and the
        // status. Sell Rate shows the user's allocated rate.
        const QStringList headers{
            QStringLiteral("Product Short Name"), QStringLiteral("Product Long Name"),
            QStringLiteral("Batch"),              QStringLiteral("ISIN"),
            QStringLiteral("Salesperson"),        QStringLiteral("Allocation Date"),
            QStringLiteral("Sold Qty"),           QStringLiteral("Sell Rate"),
            QStringLiteral("Landing Rate"),       QStringLiteral("Gross Amount"),
            QStringLiteral("Profit/Loss"),        QStringLiteral("Margin %"),
            QStringLiteral("Status")};
        book.tableSheet(
            QStringLiteral("Sell Transactions"), headers,
            [&](XlStreamWorkbook::Sheet &ws, int &row) {
                forEachStockUser(
                    count, read,
                    [&](const QJsonObject &b, const QJsonObject &u, const StockUserFigures &f,
                        double landing) {
                        // One row stands for an allocation with all its sold units together, not
                        // for a single sale.
                        if (f.sold < 1)
                            return;
                        ++row;
                        int c = 0;
                        for (const char *key :
                             {"product", "product_long_name", "batch_number", "isin"})
                            ws.setText(row, c++, text(b, key), border);
                        ws.setText(row, c++, text(u, "user_name"), border);
                        book.day(ws, row, c++,
                                 parseStockDate(u.value(QStringLiteral("allocated_on"))));
                        const double userProfit = (f.rate - landing) * double(f.sold);
                        // Profit as a percentage of the landing rate: 55 against 50 gives 10. A
                        // landing rate of 0 or less gives 0, which avoids dividing by zero.
                        const double margin =
                            landing > 0 ? (f.rate - landing) / landing * 100.0 : 0.0;
                        for (const double n : {double(f.sold), f.rate, landing,
                                               double(f.sold) * f.rate, userProfit, margin})
                            ws.setNumber(row, c++, n, border);
                        // An allocation that breaks even is marked PROFIT.
                        ws.setText(row, c,
                                   userProfit >= 0 ? QStringLiteral("PROFIT")
                                                   : QStringLiteral("LOSS"),
                                   border);
                    });
            });
    }

    {
        // Uses the totals of the first pass, so the batches are not read again for this sheet.
        XlStreamWorkbook::Sheet &ws = book.addSheet(QStringLiteral("Analytics"), 28);
        book.headerRow(ws, 0, {QStringLiteral("Analytics"), QStringLiteral("Value")});
        const std::pair<const char *, double> rows[] = {
            {"Total Products", double(count)},
            {"Total Sold Qty", double(sold)},
            {"Total Profit", profit},
            {"Low Stock Products", double(low)},
            {"Out Of Stock Products", double(out)}};
        int row = 1;
        for (const auto &[label, value] : rows) {
            ws.setText(row, 0, QLatin1String(label), border);
            ws.setNumber(row, 1, value, border);
            ++row;
        }
    }

    {
        XlStreamWorkbook::Sheet &ws = book.addSheet(QStringLiteral("Export Metadata"), 28);
        book.headerRow(ws, 0, {QStringLiteral("Filter"), QStringLiteral("Value")});
        ws.setText(1, 0, QStringLiteral("Search Text"), border);
        ws.setText(1, 1, searchText, border);
        ws.setText(2, 0, QStringLiteral("Export Date"), border);
        // Written as text in a fixed pattern, from the same moment that names the file when the
        // export starts in exportBatches.
        ws.setText(2, 1, localeTime(now, QStringLiteral("dd MMM yyyy hh:mm a")), border);
    }
    // Comes last; an exception on the way here leaves the function without finishing the book.
    book.finish();
}

} // namespace

QString StockExportHelper::writeUnique(const QString &folder, const QString &fileName,
                                      const QByteArray &bytes)
{
    // The name is claimed by creating the file (which fails when another has it), then the
    // bytes replace the empty claim in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is only a proposal: another process can take it before the next step, and the
        // NewOnly open is what settles who owns it.
        const QString path = platform::uniqueFilePath(folder, fileName);
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue; // taken meanwhile: the next free name
        claim.close();
        // QSaveFile writes to a temporary file and renames it on commit, so the path holds either
        // the empty claim or all the bytes, never a part of them.
        QSaveFile file(path);
        // The tests run left to right, so a short write never reaches commit and the temporary
        // file is discarded.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            // Removes the empty claim, so a failed write does not leave a file of zero bytes under
            // the chosen name.
            QFile::remove(path);
            throw AppError(QStringLiteral("Could not write ") + path);
        }
        return path;
    }
    throw AppError(QStringLiteral("Could not find a free file name for ") + fileName);
}

void StockExportHelper::writeStockWorkbookFile(const QList<QJsonObject> &batches,
                                               const QString &searchText, const QDateTime &now,
                                               const QString &target)
{
    // The reader refers to the caller's list without copying it, which holds because
    // writeStockWorkbook uses it only until it returns. Slicing is cheap, as QJsonObject shares
    // its data implicitly.
    writeStockWorkbook(
        batches.size(),
        [&batches](qsizetype begin, qsizetype end) { return batches.mid(begin, end - begin); },
        searchText, now, target);
}

void StockExportHelper::writeStockWorkbookFromJson(const QList<StockJsonSpan> &batches,
                                                   const QString &searchText, const QDateTime &now,
                                                   const QString &target)
{
    // Each chunk's maps are read on the thread pool, and let go once written.
    const auto read = [&batches](qsizetype begin, qsizetype end) {
        // The range is at most one chunk long, so it fits an int.
        const int n = int(end - begin);
        // Sized in advance so that each worker fills only its own positions, which needs no lock
        // and keeps the batches in order.
        QList<QJsonObject> maps(n);
        // The workers write into the local maps by reference, so this relies on forEachChunk
        // returning only after every piece is done.
        register_core::forEachChunk(
            n, register_core::chunkFor(n, 256),
            [&](int from, int to) {
                for (int i = from; i < to; ++i)
                    maps[i] = batches.at(begin + i).map();
            },
            register_core::backgroundPool());
        return maps;
    };
    writeStockWorkbook(batches.size(), read, searchText, now, target);
}

QCoro::Task<> StockExportHelper::exportBatches(QWidget *context, QList<QJsonObject> batches,
                                               QString searchText)
{
    // Taken once, so that the file name and the Export Date cell show the same moment however long
    // the writing lasts.
    const QDateTime now = date_utils::nowIst();
    // Captures its own copies, because it runs on another thread while this coroutine is suspended
    // and the caller may have moved on. Copying the list only shares its data.
    std::function<void(QString)> write = [batches, searchText, now](QString target) {
        writeStockWorkbookFile(batches, searchText, now, target);
    };
    co_await exportStockWorkbook(context, std::move(write), now);
}

// The same flow for batches still held as JSON spans: they become objects chunk by chunk during
// the writing, and once more on each further pass.
QCoro::Task<> StockExportHelper::exportBatches(QWidget *context, QList<StockJsonSpan> batches,
                                               QString searchText)
{
    const QDateTime now = date_utils::nowIst();
    std::function<void(QString)> write = [batches, searchText, now](QString target) {
        writeStockWorkbookFromJson(batches, searchText, now, target);
    };
    co_await exportStockWorkbook(context, std::move(write), now);
}

// Writes a workbook off the calling thread, moves it to Downloads or to the temporary folder and
// returns its final path. Nothing is shown on screen: a failed save is thrown to the awaiting
// caller, which has to report it.
QCoro::Task<QString> StockExportHelper::saveStampedWorkbook(std::function<void(QString)> write,
                                                            QString prefix, bool toDownloads)
{
    auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
    const QString finished = co_await std::move(writing);
    // The milliseconds since the epoch tell apart exports that share a prefix.
    const QString name =
        prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".xlsx");
    platform::FileSaver::SaveResult saved;
    if (toDownloads)
        saved = co_await platform::fileSaver().moveToDownloads(name, finished);
    else
        saved = co_await platform::fileSaver().moveToTemporary(name, finished);
    if (!saved.ok)
        throw std::runtime_error(saved.error.toStdString());
    co_return saved.path;
}

QCoro::Task<> StockExportHelper::exportStockWorkbook(QWidget *context,
                                                     std::function<void(QString)> write,
                                                     QDateTime now)
{
    // The widget can be destroyed while the coroutine is suspended. QPointer then becomes null, so
    // each use is tested first; the file is still saved and opened.
    const QPointer<QWidget> screen(context);
    QString shown;
    try {
        // Written straight to a file off the UI thread, then moved into Downloads under the
        // first free name, taken as it lands: a second export within the same minute, even
        // one running alongside, keeps the first file.
        auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), write);
        const QString finished = co_await std::move(writing);
        const platform::FileSaver::SaveResult saved =
            co_await export_files::moveToDownloads(stockFileName(now), finished);
        shown = saved.path;
    } catch (const std::exception &) {
        // An exception and a save that yields no path both end with an empty shown, so the single
        // test below handles either. The user sees one general message, whatever the cause.
        shown.clear();
    }
    if (shown.isEmpty()) {
        if (screen) {
            SnackBar::Options options;
            options.kind = SnackBar::Kind::Error;
            options.background = QColor(0xFFDC2626);
            SnackBar::show(screen, QStringLiteral("Failed to export excel"), options);
        }
        co_return;
    }
    document_opener::openSavedDocument(shown);
    if (screen) {
        SnackBar::Options options;
        options.kind = SnackBar::Kind::Success;
        options.background = QColor(0xFF16A34A);
        SnackBar::show(screen,
                       QStringLiteral("Professional ERP Excel Export Generated: ") +
                           QDir::toNativeSeparators(shown),
                       options);
    }
}

// Expects flat rows that carry the user and the batch fields together. Unlike the stock workbook,
// its quantities may be fractions or numeric text, since they are read with strictNumber.
void StockExportHelper::writeAllocationWorkbook(const QList<QJsonObject> &rows, const QString &path)
{
    XlSheet sheet = tableSheet(
        QStringLiteral("Allocations"),
        {QStringLiteral("User"), QStringLiteral("Allocation Date"), QStringLiteral("Short Name"),
         QStringLiteral("Long Name"), QStringLiteral("ISIN"), QStringLiteral("Batch No."),
         QStringLiteral("Deal Code"), QStringLiteral("Entity"), QStringLiteral("Rate"),
         QStringLiteral("Allocated Qty"), QStringLiteral("Sold Qty"),
         QStringLiteral("Available Qty")});
    for (const QJsonObject &r : rows) {
        sheet.rows.append({textCell(text(r, "user_name")),
                           dayCell(parseStockDate(r.value(QStringLiteral("allocated_on")))),
                           textCell(text(r, "product")), textCell(text(r, "product_long_name")),
                           textCell(text(r, "isin")), textCell(text(r, "batch_number")),
                           textCell(text(r, "deal_code")), textCell(text(r, "entity")),
                           XlCell::fromNumber(strictNumber(r, QStringLiteral("rate"))),
                           XlCell::fromNumber(strictNumber(r, QStringLiteral("allocated_qty"))),
                           XlCell::fromNumber(strictNumber(r, QStringLiteral("sold_qty"))),
                           XlCell::fromNumber(strictNumber(r, QStringLiteral("available_qty")))});
    }
    std::unique_ptr<XlWorkbook> book =
        ProExcelExport::buildWorkbook({sheet}, QStringLiteral("user_allocations"));
    // Only one sheet was passed in, so index 0 is the allocations table.
    XlWorksheet &ws = book->sheet(0);
    XlStyle header;
    header.bold = true;
    header.hAlign = XlStyle::HAlign::Center;
    header.vAlign = XlStyle::VAlign::Center;
    header.wrap = true;
    header.border = true;
    header.fillColor = QColor(0xFFE8EAF6);
    // Applied after the workbook is built, over its header row. The 12 here, the headers, the
    // cells of each row and the widths below must all agree.
    styleRow(*book, ws, 0, 12, header);
    const double widths[] = {18, 14, 16, 22, 14, 14, 14, 16, 12, 14, 12, 14};
    for (int c = 0; c < 12; ++c)
        ws.setColumnWidth(c, widths[c]);
    book->writeFile(path);
}

// Lists the batches with a running number and ends with a line of sums. With no batches, that line
// is still written, with both sums at 0.
void StockExportHelper::writeAvailableReport(const QList<QJsonObject> &batches, const QString &path)
{
    XlSheet sheet = tableSheet(
        QStringLiteral("Sheet1"),
        {QStringLiteral("S.No"), QStringLiteral("Entity"), QStringLiteral("Product Short Name"),
         QStringLiteral("Product Long Name"), QStringLiteral("ISIN"), QStringLiteral("Batch No"),
         QStringLiteral("Buy/Deal Code"), QStringLiteral("Rate"), QStringLiteral("Batch Date"),
         QStringLiteral("Available"), QStringLiteral("Total")});
    qint64 available = 0, total = 0;
    int position = 0;
    for (const QJsonObject &b : batches) {
        const StockBatch batch(b);
        // Both quantities are read strictly from the raw object rather than through the model, so
        // a malformed one throws instead of distorting the totals.
        const qint64 a = strictWhole(b, QStringLiteral("qty_available_for_sale"));
        const qint64 t = strictWhole(b, QStringLiteral("batch_qty"));
        available += a;
        total += t;
        sheet.rows.append({wholeCell(++position), textCell(batch.entity()),
                           textCell(batch.product()), textCell(batch.productLongName()),
                           textCell(batch.isin()), textCell(batch.batchNumber()),
                           textCell(batch.dealCode()), XlCell::fromNumber(batch.landingRate()),
                           dayCell(batch.batchDate()), wholeCell(a), wholeCell(t)});
    }
    QList<XlCell> totals;
    // Eight blanks put the TOTAL label under Batch Date and the two sums under Available and
    // Total, filling all 11 columns.
    for (int c = 0; c < 8; ++c)
        totals << textCell(QString());
    totals << textCell(QStringLiteral("TOTAL")) << wholeCell(available) << wholeCell(total);
    sheet.rows.append(totals);
    ProExcelExport::writeSheetsFile({sheet}, QStringLiteral("available_stock"), path);
}
