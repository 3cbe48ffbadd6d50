#include "features/stock/services/stock_export_helper.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/export/pro_excel_export.h"
#include "core/export/xl_workbook.h"
#include "core/json.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "features/stock/models/stock_models.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <cmath>
#include <exception>

using namespace stock_models;

namespace {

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
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw AppError(QStringLiteral("\"%1\" is not a number").arg(key));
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
    if (v.isString())
        if (const auto n = json::parseNumber(v.toString()))
            return *n;
    throw AppError(QStringLiteral("\"%1\" is not a number").arg(key));
}

QJsonArray usersOf(const QJsonObject &batch)
{
    const QJsonValue v = batch.value(QStringLiteral("users"));
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isArray())
        throw AppError(QStringLiteral("\"users\" is not a list"));
    return v.toArray();
}

QString text(const QJsonObject &o, const char *key)
{
    return textOf(o.value(QLatin1String(key)));
}

XlCell textCell(const QString &value)
{
    return XlCell::fromText(value);
}

XlCell wholeCell(qint64 value)
{
    return XlCell::fromNumber(double(value));
}

// The calendar day of a stock date as a date cell; empty text when there is none.
XlCell dayCell(const QDateTime &ist)
{
    if (!ist.isValid())
        return XlCell::fromText(QString());
    return XlCell::fromDate(QDateTime(ist.date(), QTime(0, 0)), kDateFormat);
}

XlSheet tableSheet(const QString &title, const QStringList &headers)
{
    XlSheet sheet;
    sheet.title = title;
    sheet.headers = headers;
    return sheet;
}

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

XlStyle fillStyle(const QString &status, bool date)
{
    XlStyle s;
    if (status == u"OUT OF STOCK")
        s.fillColor = QColor(0xFFFFCDD2);
    else if (status == u"LOW STOCK")
        s.fillColor = QColor(0xFFFFE0B2);
    else
        s.fillColor = QColor(0xFFC8E6C9);
    if (date)
        s.numberFormat = kDateFormat;
    return s;
}

void styleRow(XlWorkbook &book, XlWorksheet &ws, int row, int columns, const XlStyle &style)
{
    const quint32 index = book.addStyle(style);
    for (int c = 0; c < columns; ++c)
        ws.setStyle(row, c, index);
}

// Encoding that gives nothing is a failure, never an empty file.
QByteArray encoded(QByteArray bytes)
{
    if (bytes.isEmpty())
        throw AppError(QStringLiteral("Failed to encode Excel file"));
    return bytes;
}

} // namespace


QString StockExportHelper::stockFileName(const QDateTime &now)
{
    return QStringLiteral("ERP_Stock_Report_") + localeTime(now, QStringLiteral("dd_MM_yyyy_hh_mm_a")) +
           QStringLiteral(".xlsx");
}

QDateTime StockExportHelper::lastAllocated(const QJsonArray &users)
{
    QDateTime latest;
    for (const QJsonValue &u : users) {
        const QJsonValue on = u.toObject().value(QStringLiteral("allocated_on"));
        if (on.isNull() || on.isUndefined())
            continue;
        const QDateTime when = QDateTime::fromString(textOf(on), Qt::ISODateWithMs);
        if (!when.isValid())
            continue;
        if (!latest.isValid() || when > latest)
            latest = when;
    }
    if (!latest.isValid())
        return {};
    return parseStockDateText(latest.toUTC().toString(Qt::ISODateWithMs));
}

QByteArray StockExportHelper::buildStockWorkbook(const QList<QJsonObject> &batches,
                                                 const QString &searchText, const QDateTime &now)
{
    XlSheet summary = tableSheet(QStringLiteral("Dashboard Summary"),
                                 {QStringLiteral("Metric"), QStringLiteral("Value")});
    XlSheet batchSheet = tableSheet(
        QStringLiteral("Batch Summary"),
        {QStringLiteral("Product Short Name"), QStringLiteral("Product Long Name"),
         QStringLiteral("ISIN"), QStringLiteral("Batch Number"), QStringLiteral("Deal Code"),
         QStringLiteral("Entity"), QStringLiteral("Batch Date"), QStringLiteral("Landing Rate"),
         QStringLiteral("Cost To Brevanta"), QStringLiteral("Opening Stock"),
         QStringLiteral("Allocated Qty"), QStringLiteral("Sold Qty"), QStringLiteral("Available Qty"),
         QStringLiteral("Closing Stock"), QStringLiteral("Usage %"), QStringLiteral("Batch Value"),
         QStringLiteral("Profit/Loss"), QStringLiteral("Assigned Users"),
         QStringLiteral("Salespersons"), QStringLiteral("Last Allocation Date"),
         QStringLiteral("Status")});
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
    XlSheet active = tableSheet(QStringLiteral("User Allocation"), allocationHeaders);
    XlSheet completed = tableSheet(QStringLiteral("Completed Allocation"), allocationHeaders);
    XlSheet sells = tableSheet(
        QStringLiteral("Sell Transactions"),
        {QStringLiteral("Product Short Name"), QStringLiteral("Product Long Name"),
         QStringLiteral("Batch"), QStringLiteral("ISIN"), QStringLiteral("Salesperson"),
         QStringLiteral("Allocation Date"), QStringLiteral("Sold Qty"), QStringLiteral("Sell Rate"),
         QStringLiteral("Landing Rate"), QStringLiteral("Gross Amount"),
         QStringLiteral("Profit/Loss"), QStringLiteral("Margin %"), QStringLiteral("Status")});
    XlSheet analytics = tableSheet(QStringLiteral("Analytics"),
                                   {QStringLiteral("Analytics"), QStringLiteral("Value")});
    XlSheet metadata = tableSheet(QStringLiteral("Export Metadata"),
                                  {QStringLiteral("Filter"), QStringLiteral("Value")});

    qint64 opening = 0, allocated = 0, sold = 0, closing = 0;
    double profit = 0;
    int low = 0, out = 0;
    QStringList statuses;
    for (const QJsonObject &b : batches) {
        const QJsonArray users = usersOf(b);
        const qint64 batchQty = strictWhole(b, QStringLiteral("batch_qty"));
        const qint64 allocatedQty = strictWhole(b, QStringLiteral("allocated_qty"));
        const qint64 entityAvailable = strictWhole(b, QStringLiteral("entity_available"));
        std::optional<qint64> soldQty = truncatedNumber(b, QStringLiteral("sold_qty"));
        if (!soldQty) {
            qint64 sum = 0;
            for (const QJsonValue &u : users)
                sum += truncatedNumber(u.toObject(), QStringLiteral("sold_qty")).value_or(0);
            soldQty = sum;
        }
        const qint64 closingStock = std::max<qint64>(0, batchQty - *soldQty);
        const double landing = decimalOf(b.value(QStringLiteral("landing_rate")));
        const double cost = decimalOf(b.value(QStringLiteral("cost_to_brevanta")));
        const double usage = batchQty < 1 ? 0.0 : double(allocatedQty) / double(batchQty) * 100.0;
        const double value = double(closingStock) * landing;
        const double batchProfit = (cost - landing) * double(*soldQty);
        const QString status = closingStock == 0   ? QStringLiteral("OUT OF STOCK")
                               : closingStock < 20 ? QStringLiteral("LOW STOCK")
                                                   : QStringLiteral("HEALTHY");
        QStringList names;
        for (const QJsonValue &u : users) {
            const QString name = text(u.toObject(), "user_name").trimmed();
            if (!name.isEmpty())
                names << name;
        }
        batchSheet.rows.append({
            textCell(text(b, "product")), textCell(text(b, "product_long_name")),
            textCell(text(b, "isin")), textCell(text(b, "batch_number")),
            textCell(text(b, "deal_code")), textCell(text(b, "entity")),
            dayCell(parseStockDate(b.value(QStringLiteral("batch_date")))),
            XlCell::fromNumber(landing), XlCell::fromNumber(cost), wholeCell(batchQty),
            wholeCell(allocatedQty), wholeCell(*soldQty),
            wholeCell(std::max<qint64>(0, entityAvailable)), wholeCell(closingStock),
            XlCell::fromNumber(usage), XlCell::fromNumber(value), XlCell::fromNumber(batchProfit),
            wholeCell(users.size()), textCell(names.join(QStringLiteral(", "))),
            dayCell(lastAllocated(users)), textCell(status)});
        statuses << status;

        for (const QJsonValue &uv : users) {
            const QJsonObject u = uv.toObject();
            const qint64 assigned = strictWhole(u, QStringLiteral("assigned_qty"));
            const qint64 userSold = strictWhole(u, QStringLiteral("sold_qty"));
            const qint64 current = strictWhole(u, QStringLiteral("current_stock"));
            const double rate = StockUserAllocation(u).allocatedRate();
            const XlCell on = dayCell(parseStockDate(u.value(QStringLiteral("allocated_on"))));
            const double sellPercent =
                assigned < 1 ? 0.0 : double(userSold) / double(assigned) * 100.0;
            const double userProfit = (rate - landing) * double(userSold);
            (current < 1 ? completed : active)
                .rows.append({textCell(text(u, "user_name")), on, textCell(text(b, "product")),
                              textCell(text(b, "product_long_name")),
                              textCell(text(b, "deal_code")), textCell(text(b, "batch_number")),
                              textCell(text(b, "isin")), textCell(text(b, "entity")),
                              wholeCell(assigned), wholeCell(userSold), wholeCell(current),
                              XlCell::fromNumber(rate), XlCell::fromNumber(landing),
                              XlCell::fromNumber(sellPercent),
                              XlCell::fromNumber(double(current) * rate),
                              XlCell::fromNumber(userProfit),
                              textCell(current > 0 ? QStringLiteral("ACTIVE")
                                                   : QStringLiteral("COMPLETED"))});
            if (userSold >= 1) {
                const double margin = landing > 0 ? (rate - landing) / landing * 100.0 : 0.0;
                sells.rows.append({textCell(text(b, "product")),
                                   textCell(text(b, "product_long_name")),
                                   textCell(text(b, "batch_number")), textCell(text(b, "isin")),
                                   textCell(text(u, "user_name")), on, wholeCell(userSold),
                                   XlCell::fromNumber(rate), XlCell::fromNumber(landing),
                                   XlCell::fromNumber(double(userSold) * rate),
                                   XlCell::fromNumber(userProfit), XlCell::fromNumber(margin),
                                   textCell(userProfit >= 0 ? QStringLiteral("PROFIT")
                                                            : QStringLiteral("LOSS"))});
            }
        }
        opening += batchQty;
        allocated += allocatedQty;
        sold += *soldQty;
        closing += closingStock;
        profit += batchProfit;
        if (closingStock < 1)
            ++out;
        else if (closingStock < 20)
            ++low;
    }

    const auto metric = [&summary](const char *label, const QString &value) {
        summary.rows.append({textCell(QLatin1String(label)), textCell(value)});
    };
    metric("Total Products", QString::number(batches.size()));
    metric("Total Opening Stock", QString::number(opening));
    metric("Total Allocated Stock", QString::number(allocated));
    metric("Total Sold Stock", QString::number(sold));
    metric("Total Closing Stock", QString::number(closing));
    metric("Total Profit/Loss", QString::number(profit, 'f', 2));
    metric("Low Stock Count", QString::number(low));
    metric("Out Of Stock Count", QString::number(out));

    analytics.rows = {{textCell(QStringLiteral("Total Products")), wholeCell(batches.size())},
                      {textCell(QStringLiteral("Total Sold Qty")), wholeCell(sold)},
                      {textCell(QStringLiteral("Total Profit")), XlCell::fromNumber(profit)},
                      {textCell(QStringLiteral("Low Stock Products")), wholeCell(low)},
                      {textCell(QStringLiteral("Out Of Stock Products")), wholeCell(out)}};
    metadata.rows = {
        {textCell(QStringLiteral("Search Text")), textCell(searchText)},
        {textCell(QStringLiteral("Export Date")),
         textCell(localeTime(now, QStringLiteral("dd MMM yyyy hh:mm a")))}};

    const QList<XlSheet> sheets{summary, batchSheet, active, completed, sells, analytics, metadata};
    std::unique_ptr<XlWorkbook> book =
        ProExcelExport::buildWorkbook(sheets, QStringLiteral("ERP_Stock_Report"));

    // The summary's title stands above its table.
    XlWorksheet &dash = book->sheet(0);
    dash.insertRows(0, 2);
    XlStyle title;
    title.bold = true;
    title.fontSize = 18;
    title.hAlign = XlStyle::HAlign::Center;
    dash.setText(0, 0, QStringLiteral("STOCK ERP DASHBOARD SUMMARY"), book->addStyle(title));
    dash.mergeCells({0, 0, 0, 3});

    for (int i = 0; i < book->sheetCount(); ++i) {
        XlWorksheet &ws = book->sheet(i);
        // Plain sheets: no tables, filters or frozen panes.
        ws.makePlain();
        const int headerRow = i == 0 ? 2 : 0;
        styleRow(*book, ws, headerRow, sheets.at(i).headers.size(), headerStyle());
        const double width = (i == 0 || i >= 5) ? 28 : 24;
        for (int c = 0; c < 30; ++c)
            ws.setColumnWidth(c, width);
    }
    // Status bands of the batch rows; the two date columns keep their format.
    XlWorksheet &batchWs = book->sheet(1);
    for (int r = 0; r < statuses.size(); ++r) {
        const quint32 plain = book->addStyle(fillStyle(statuses.at(r), false));
        const quint32 dated = book->addStyle(fillStyle(statuses.at(r), true));
        for (int c = 0; c < 21; ++c)
            batchWs.setStyle(r + 1, c, c == 6 || c == 19 ? dated : plain);
    }
    return encoded(book->toBytes());
}

QCoro::Task<> StockExportHelper::exportBatches(QWidget *context, QList<QJsonObject> batches,
                                               QString searchText)
{
    const QPointer<QWidget> screen(context);
    const QDateTime now = QDateTime::currentDateTime();
    try {
        const auto build = [batches, searchText, now] {
            return buildStockWorkbook(batches, searchText, now);
        };
        const QByteArray bytes = co_await export_files::buildOffThread(build);
        const QString folder = platform::fileSaver().documentsFolder();
        if (folder.isEmpty())
            throw AppError(QStringLiteral("No documents folder"));
        QDir().mkpath(folder);
        // A second export within the same minute keeps the first file.
        const QString path = platform::uniqueFilePath(folder, stockFileName(now));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw AppError(QStringLiteral("Could not write ") + path);
        document_opener::openSavedDocument(path);
        if (screen) {
            SnackBar::Options options;
            options.kind = SnackBar::Kind::Success;
            options.background = QColor(0xFF16A34A);
            SnackBar::show(screen, QStringLiteral("Professional ERP Excel Export Generated"),
                           options);
        }
    } catch (const std::exception &) {
        if (screen) {
            SnackBar::Options options;
            options.kind = SnackBar::Kind::Error;
            options.background = QColor(0xFFDC2626);
            SnackBar::show(screen, QStringLiteral("Failed to export excel"), options);
        }
    }
}

QByteArray StockExportHelper::buildAllocationWorkbook(const QList<QJsonObject> &rows)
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
    XlWorksheet &ws = book->sheet(0);
    XlStyle header;
    header.bold = true;
    header.hAlign = XlStyle::HAlign::Center;
    header.vAlign = XlStyle::VAlign::Center;
    header.wrap = true;
    header.border = true;
    header.fillColor = QColor(0xFFE8EAF6);
    styleRow(*book, ws, 0, 12, header);
    const double widths[] = {18, 14, 16, 22, 14, 14, 14, 16, 12, 14, 12, 14};
    for (int c = 0; c < 12; ++c)
        ws.setColumnWidth(c, widths[c]);
    return encoded(book->toBytes());
}

QByteArray StockExportHelper::buildAvailableReport(const QList<QJsonObject> &batches)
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
    for (int c = 0; c < 8; ++c)
        totals << textCell(QString());
    totals << textCell(QStringLiteral("TOTAL")) << wholeCell(available) << wholeCell(total);
    sheet.rows.append(totals);
    return encoded(ProExcelExport::buildSheetsBytes({sheet}, QStringLiteral("available_stock")));
}
