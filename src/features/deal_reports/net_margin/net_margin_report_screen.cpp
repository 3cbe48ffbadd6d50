/*
 * Configures a report screen that compares what each sale cost with what it brought in. The
 * constructor hands the result of config() to the shared base screen, and the behaviour special to
 * this report sits in that one structure: table columns, export columns, the request, and two
 * callbacks. The rows arriving through the fetch callback are JSON objects, so the string keys
 * given here must match the keys in those objects. summaryOf() folds a list of rows into totals,
 * while card() turns a single row into its card form. Both are static and keep no state, working
 * from their arguments alone.
 */
#include "features/deal_reports/net_margin/net_margin_report_screen.h"

#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/deal_reports/frame/report_look.h"

using namespace report_columns;

// config() has to be static, because it runs as an argument to the base constructor, before any
// part of this object has been built.
NetMarginReportScreen::NetMarginReportScreen(QWidget *parent)
    : FilteredReportScreen(config(), parent)
{}

// Builds a fresh configuration by value on each call, so a caller may change its copy without
// affecting another screen.
ReportFrameConfig NetMarginReportScreen::config()
{
    ReportFrameConfig c;
    c.variant = ReportFrameConfig::Variant::Margin;
    c.objectName = QStringLiteral("netMarginReportScreen");
    c.title = QStringLiteral("Net Margin Report");
    c.tableId = QStringLiteral("net_margin_report_screen");
    c.boxHeight = 520;
    c.searchHint = QStringLiteral("Search product, deal, client, person");
    // The two code columns are built as named variables first because their copy label is set as a
    // separate step, before they are copied into the list below.
    Column saleCode = makeColumn("Sale Code", "sale_code", Cell::Code);
    saleCode.copyLabel = QStringLiteral("Sale code");
    Column baCode = makeColumn("Associate Code", "ba_code", Cell::Code);
    baCode.copyLabel = QStringLiteral("Associate code");
    // The order here is the order of the columns, and the width settings after the list address
    // columns by position.
    c.columns = {
        makeColumn("#", "sr_no", Cell::Serial, Sort::Number),
        saleCode,
        makeColumn("Sale Date", "sale_date", Cell::Date, Sort::Text),
        makeColumn("Time", "sale_time", Cell::Text, Sort::Text),
        makeColumn("Sale Person", "sale_person", Cell::Text, Sort::Text),
        makeColumn("Client Name", "client_name", Cell::Text, Sort::Text),
        baCode,
        makeColumn("Associate Name", "ba_name", Cell::Text, Sort::Text),
        makeColumn("Product Code", "product_code", Cell::Text, Sort::Text),
        makeColumn("Product Long Name", "product_long_name", Cell::Text, Sort::Text),
        makeColumn("Product Short Name", "product_short_name", Cell::Text, Sort::Text),
        makeColumn("Batch No.", "batch_number", Cell::Text, Sort::Text),
        makeColumn("Associate Status", "ba_status", Cell::Text, Sort::Text),
        makeColumn("Total Buy Qty", "total_buy_quantity", Cell::Text, Sort::Number),
        makeColumn("Total Sale Qty", "total_sale_quantity", Cell::Text, Sort::Number),
        makeColumn("Buy Rate", "buy_rate", Cell::Money, Sort::Number),
        makeColumn("Selling Rate", "selling_rate", Cell::Money, Sort::Number),
        makeColumn("Total Buy Amt.", "total_buy_amt", Cell::Money, Sort::Number),
        makeColumn("Total Sale Amt.", "total_sale_amt", Cell::Money, Sort::Number),
        makeColumn("Profit or Loss", "profit_or_loss", Cell::ProfitLoss, Sort::Number),
    };
    // Positions count from 0: 0 is "#", 7 is "Associate Name" and 9 is "Product Long Name".
    // Adding, removing or moving a column ahead of one of these means changing its index too, or
    // the width lands on a neighbour.
    c.columns[0].width = 60;
    c.columns[7].width = 150;  // one line, cut at 150
    c.columns[9].width = 170;  // one line, cut at 170
    // The export has its own list with the same keys in the same order as the table, but some
    // headings and kinds differ: "Total Buy Qty" is written out as "Total Buy Quantity", and the
    // product code and batch number are plain text in the table but codes here. A column added to
    // the table does not reach the export unless it is added here as well.
    c.exportColumns = {
        makeExportColumn("S.No", "sr_no"),
        makeExportColumn("Sale Code", "sale_code", Export::Code),
        makeExportColumn("Sale Date", "sale_date", Export::Date),
        makeExportColumn("Time", "sale_time"),
        makeExportColumn("Sale Person", "sale_person"),
        makeExportColumn("Client Name", "client_name"),
        makeExportColumn("Associate Code", "ba_code", Export::Code),
        makeExportColumn("Associate Name", "ba_name"),
        makeExportColumn("Product Code", "product_code", Export::Code),
        makeExportColumn("Product Long Name", "product_long_name"),
        makeExportColumn("Product Short Name", "product_short_name"),
        makeExportColumn("Batch No.", "batch_number", Export::Code),
        makeExportColumn("Associate Status", "ba_status"),
        makeExportColumn("Total Buy Quantity", "total_buy_quantity"),
        makeExportColumn("Total Sale Quantity", "total_sale_quantity"),
        makeExportColumn("Buy Rate", "buy_rate", Export::Money),
        makeExportColumn("Selling Rate", "selling_rate", Export::Money),
        makeExportColumn("Total Buy Amt.", "total_buy_amt", Export::Money),
        makeExportColumn("Total Sale Amt.", "total_sale_amt", Export::Money),
        makeExportColumn("Profit or Loss", "profit_or_loss", Export::Money),
    };
    c.exportTitle = QStringLiteral("Net_Margin_On_Product");
    c.emptyIcon = QStringLiteral("insights");
    c.emptyText = QStringLiteral("No sales found for this filter");
    c.fetch = [](CRMService::ReportFilters f) { return CRMService::fetchNetMarginReport(f); };
    c.card = &NetMarginReportScreen::card;
    c.summaryNoun = QStringLiteral(" Sale");
    c.summaryIcon = QStringLiteral("trending_up");
    c.summary = &NetMarginReportScreen::summaryOf;
    return c;
}

// Adds up both amounts in one pass and derives the net from the two totals. Rows with buy 1000 and
// 500 and sale 1200 and 400 give buy 1500, sale 1600 and a headline of 100. An empty list gives
// zero for each figure, and a negative headline means a loss.
ReportSummary NetMarginReportScreen::summaryOf(const QList<QJsonObject> &rows)
{
    double buy = 0;
    double sale = 0;
    for (const QJsonObject &row : rows) {
        buy += numberOf(row, QStringLiteral("total_buy_amt"));
        sale += numberOf(row, QStringLiteral("total_sale_amt"));
    }
    ReportSummary s;
    s.headline = sale - buy;
    s.figures = {{QStringLiteral("Total Buy Amt."), buy},
                 {QStringLiteral("Total Sale Amt."), sale},
                 {QStringLiteral("Net Profit / Loss"), sale - buy}};
    return s;
}

// The screen argument is unused but has to stay, since config() stores this function as the card
// callback and that callback's signature includes it.
ReportCard NetMarginReportScreen::card(const QJsonObject &row, FilteredReportScreen *screen)
{
    Q_UNUSED(screen);
    const auto t = [&row](const char *key) { return textOf(row, QString::fromLatin1(key)); };
    ReportCard c = ReportCard::forSale(row, "product_short_name");
    c.lines << ReportCard::Line{t("batch_number") + QStringLiteral(" • ") + t("ba_status") +
                                QStringLiteral(" • ") + date_utils::reportDate(row.value("sale_date")) +
                                QLatin1Char(' ') + t("sale_time")};
    c.lines << ReportCard::Line{QStringLiteral("Sale Person: ") + t("sale_person") +
                                    QStringLiteral(" • Qty ") + t("total_sale_quantity"),
                                report_look::muted};
    // The associate line depends on the name: without one the line is left out, even if the row
    // has a code. With a name, the code follows in brackets when present, as in "Associate: Name
    // (B12)".
    if (!t("ba_name").isEmpty()) {
        QString associate = QStringLiteral("Associate: ") + t("ba_name");
        if (!t("ba_code").isEmpty())
            associate += QStringLiteral(" (") + t("ba_code") + QLatin1Char(')');
        c.lines << ReportCard::Line{associate, report_look::muted};
    }
    // The card shows the row's own profit_or_loss instead of working out sale less buy. A result
    // of exactly 0 takes the profit colour, because the test is pl >= 0.
    const double pl = numberOf(row, QStringLiteral("profit_or_loss"));
    c.figures = {{QStringLiteral("Buy Rate"), currency_format::formatInr(numberOf(row, QStringLiteral("buy_rate")))},
                 {QStringLiteral("Sell Rate"), currency_format::formatInr(numberOf(row, QStringLiteral("selling_rate")))},
                 {QStringLiteral("P&L"), currency_format::formatInr(pl), pl >= 0 ? report_look::profit : report_look::loss}};
    return c;
}
