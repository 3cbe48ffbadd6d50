/*
 * Describes one margin report to the shared report frame and computes its derived amounts. The
 * constructor hands config() to FilteredReportScreen, which then does the fetching, filtering,
 * searching, sorting and layout and calls back into the functions set here. The same small helpers
 * for the sale person and the dues feed the table columns, the cards and the workbook, so a
 * changed formula shows in all the places that use it. The functions are static and keep no state;
 * each works from the rows it is given.
 */
#include "features/deal_reports/detailed_margin/detailed_margin_report_screen.h"

#include "core/export/pro_excel_export.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/deal_reports/frame/report_look.h"

#include <cmath>

using namespace report_columns;

namespace {

// Money cells show at least two and at most six decimals, so 12.5 reads 12.50 and 1.234567 keeps
// all its digits. Percent cells also stop at six decimals but pad none, so 0.015 stays 0.015.
const QString kMoney = QStringLiteral("0.00####");
const QString kPercent = QStringLiteral("0.######");

double num(const QJsonObject &row, const char *key)
{
    return numberOf(row, QString::fromLatin1(key));
}

} // namespace

DetailedMarginReportScreen::DetailedMarginReportScreen(QWidget *parent)
    : FilteredReportScreen(config(), parent)
{}

// An rm_name made only of spaces counts as missing, because it is trimmed before the test. The
// table column, the card and the workbook all take the name from here, so they agree on who made
// the sale.
QString DetailedMarginReportScreen::salePerson(const QJsonObject &row)
{
    const QString rm = textOf(row, QStringLiteral("rm_name")).trimmed();
    return rm.isEmpty() ? textOf(row, QStringLiteral("sales_manager_name")) : rm;
}

// With 1000 due from the client and 15 of stamp duty this gives 1015. grossPayable builds on it,
// so a change here moves that amount too.
double DetailedMarginReportScreen::dueClient(const QJsonObject &row)
{
    return num(row, "due_payment_client") + num(row, "stamp_duty_value");
}

// Continuing that example, 5 of TDS brings 1015 to 1020. Stamp duty is already inside dueClient
// and must not be added again.
double DetailedMarginReportScreen::grossPayable(const QJsonObject &row)
{
    return dueClient(row) + num(row, "tds_value");
}

// A negative receivable is shown as nothing pending: 250 stays 250, while -250 becomes 0. Only the
// workbook uses this amount.
double DetailedMarginReportScreen::pendingBalance(const QJsonObject &row)
{
    const double v = num(row, "net_receivable");
    return v > 0 ? v : 0.0;
}

// The Margin variant decides much of the frame's behaviour: it adds the summary bar and the sales
// person and associate status filters, and it searches the loaded rows locally instead of sending
// the search to the server.
ReportFrameConfig DetailedMarginReportScreen::config()
{
    ReportFrameConfig c;
    c.variant = ReportFrameConfig::Variant::Margin;
    c.objectName = QStringLiteral("detailedMarginReportScreen");
    c.title = QStringLiteral("Detailed Margin Report");
    c.tableId = QStringLiteral("detailed_margin_report_screen");
    c.boxHeight = 560;
    c.searchHint = QStringLiteral("Search product, deal, client, person");
    Column serial = makeColumn("#", "sr_no", Cell::Serial, Sort::Number);
    serial.width = 60;
    Column associate = makeColumn("Associate", "ba_name", Cell::Text, Sort::Text);
    associate.width = 140;
    Column code = makeColumn("Sale Code", "sale_code", Cell::Code, Sort::Text);
    code.copyLabel = QStringLiteral("Sale code");
    // The sale person sorts by the name it shows.
    Column person = makeColumn("Sale Person", "rm_name", Cell::Text, Sort::Text);
    // derive supplies the value in place of the plain rm_name field, so a row without an rm_name
    // still has its sales manager's name in this column.
    person.derive = [](const QJsonObject &row) { return QJsonValue(salePerson(row)); };
    // Due Client and Gross Payable are sums of several fields, so no single field of the row holds
    // them and derive computes them per row.
    Column due = makeColumn("Due Client", "", Cell::Money, Sort::Number);
    due.derive = [](const QJsonObject &row) { return QJsonValue(dueClient(row)); };
    Column gross = makeColumn("Gross Payable", "", Cell::Money, Sort::Number);
    gross.derive = [](const QJsonObject &row) { return QJsonValue(grossPayable(row)); };
    c.columns = {
        serial,
        code,
        makeColumn("Sale Date", "sale_date", Cell::Date, Sort::Text),
        makeColumn("Client", "client_name", Cell::Text, Sort::Text),
        person,
        associate,
        makeColumn("B2B/B2C", "ba_status", Cell::Text, Sort::Text),
        makeColumn("Product", "product_short_name", Cell::Text, Sort::Text),
        makeColumn("Qty", "quantity", Cell::Text, Sort::Number),
        makeColumn("Client Rate", "landing_rate_to_client", Cell::Money, Sort::Number),
        makeColumn("Stamp Amt", "stamp_duty_value", Cell::Money, Sort::Number),
        makeColumn("TDS Amt", "tds_value", Cell::Money, Sort::Number),
        makeColumn("Net Sale", "net_sale", Cell::Money, Sort::Number),
        due,
        makeColumn("Due Associate", "due_payment_ba", Cell::Money, Sort::Number),
        gross,
        makeColumn("Delivery Status", "delivery_status", Cell::Text, Sort::Text),
        makeColumn("Approval Status", "status", Cell::Text, Sort::Text),
        makeColumn("Associate Commission", "associate_commission", Cell::Money, Sort::Number),
        makeColumn("Deal Margin", "deal_margin", Cell::ProfitLoss, Sort::Number),
        makeColumn("Buy Rate", "buy_rate", Cell::Money, Sort::Number),
    };
    // With excelOnly set the frame creates no PDF or Print button. Its Excel button goes straight
    // to the excel function below, so the frame's general export columns, title and row function
    // are not needed here.
    c.excelOnly = true;
    // The rows come in by value, so the coroutine owns its copy while the export runs, even if the
    // screen loads other rows meanwhile. All the cells are built before the first wait.
    c.excel = [](QWidget *context, QList<QJsonObject> rows) -> QCoro::Task<> {
        QList<QList<XlCell>> cells;
        cells.reserve(rows.size());
        for (const QJsonObject &row : rows)
            cells << excelRow(row);
        auto task = ProExcelExport::exportTable(context, QStringLiteral("detailed_margin_report"),
                                                excelHeaders(), std::move(cells),
                                                QStringLiteral("Detailed Margin Report"));
        co_await std::move(task);
    };
    c.emptyIcon = QStringLiteral("insights");
    c.emptyText = QStringLiteral("No delivered sales found for this filter");
    c.fetch = [](CRMService::ReportFilters f) { return CRMService::fetchDetailedMarginReport(f); };
    c.card = &DetailedMarginReportScreen::card;
    c.summaryNoun = QStringLiteral(" Delivered Sale");
    c.summaryIcon = QStringLiteral("summarize");
    c.summary = &DetailedMarginReportScreen::summaryOf;
    return c;
}

// The frame passes the rows in view, so a search changes these totals. The sale total is not read
// from the rows but derived: a buy rate of 100 for 10 shares gives a buy amount of 1000, and with
// a deal margin of 50 the sale amount is 1050. A negative margin lowers it below the buy amount.
ReportSummary DetailedMarginReportScreen::summaryOf(const QList<QJsonObject> &rows)
{
    double buy = 0;
    double margin = 0;
    for (const QJsonObject &row : rows) {
        buy += num(row, "buy_rate") * num(row, "quantity");
        margin += num(row, "deal_margin");
    }
    ReportSummary s;
    // The headline's sign picks the bar's colour. The total margin is also the last figure in the
    // list, and the bar draws its last figure largest, so keep it at the end.
    s.headline = margin;
    s.figures = {{QStringLiteral("Total Buy Amt."), buy},
                 {QStringLiteral("Total Sale Amt."), buy + margin},
                 {QStringLiteral("Total Deal Margin"), margin}};
    return s;
}

// Headers and cells are matched by position alone. A column added, removed or moved here needs the
// same change at the same place in excelRow.
QStringList DetailedMarginReportScreen::excelHeaders()
{
    return {QStringLiteral("Sale Code"),
            QStringLiteral("Sale Date"),
            QStringLiteral("Product Short Name"),
            QStringLiteral("Product Full Name"),
            QStringLiteral("Client Code"),
            QStringLiteral("Client Name"),
            QStringLiteral("Sale Person Code"),
            QStringLiteral("Sale Person Name"),
            QStringLiteral("Associate Status"),
            QStringLiteral("Associate Code"),
            QStringLiteral("Associate Name"),
            QStringLiteral("Associate Commitment"),
            QStringLiteral("Associate Landing Rate"),
            QStringLiteral("Associate TDS %"),
            QStringLiteral("Associate TDS Amount"),
            QStringLiteral("TDS %"),
            QStringLiteral("TDS Amount"),
            QStringLiteral("Stamp Duty %"),
            QStringLiteral("Stamp Duty Amount"),
            QStringLiteral("Landing Rate To Brevanta"),
            QStringLiteral("Quantity"),
            QStringLiteral("Amount (Landing Rate * Quantity)"),
            QStringLiteral("Net Sale Amount"),
            QStringLiteral("Due To Associate"),
            QStringLiteral("Due To Client"),
            QStringLiteral("Pending Balance"),
            QStringLiteral("Delivery Status"),
            QStringLiteral("Approval Status"),
            QStringLiteral("Associate Commission Pay Status"),
            QStringLiteral("Stamp Paid By"),
            QStringLiteral("Total Payment"),
            QStringLiteral("Associate Sale Amount"),
            QStringLiteral("Gross Payable (Due + Stamp + TDS)"),
            QStringLiteral("Client Payment Status"),
            QStringLiteral("Associate Commission"),
            QStringLiteral("Reversal Voucher"),
            QStringLiteral("Reversal Reason"),
            QStringLiteral("Deal Margin"),
            QStringLiteral("Buy Rate")};
}

// Returns one cell per entry of excelHeaders, in the same order. The three small lambdas choose
// the cell's kind: text as it stands, a number in the money format or a number in the percent
// format.
QList<XlCell> DetailedMarginReportScreen::excelRow(const QJsonObject &row)
{
    const auto text = [&row](const char *key) {
        return XlCell::fromText(textOf(row, QString::fromLatin1(key)));
    };
    const auto money = [&row](const char *key) { return XlCell::fromNumber(num(row, key), kMoney); };
    const auto percent = [&row](const char *key) {
        return XlCell::fromNumber(num(row, key), kPercent);
    };
    const QDateTime saleDate = date_utils::reportDateValue(row.value(QLatin1String("sale_date")));
    // A sale date that can't be read becomes an empty text cell instead of an invalid date.
    const XlCell date = saleDate.isValid() ? XlCell::fromDate(saleDate, QStringLiteral("dd-mm-yyyy"))
                                           : XlCell::fromText(QString());
    // The quantity cell drops any fraction, while the amount beside it multiplies the rate by the
    // full quantity. At a rate of 100, a quantity of 10.5 shows as 10 with an amount of 1050.
    const double qty = num(row, "quantity");
    return {text("sale_code"),
            date,
            text("product_short_name"),
            text("product_long_name"),
            text("client_code"),
            text("client_name"),
            text("employee_code"),
            XlCell::fromText(salePerson(row)),
            text("ba_status"),
            text("ba_code"),
            text("ba_name"),
            money("ba_commitment"),
            money("landing_rate_to_ba"),
            percent("ba_tds_percent"),
            money("ba_tds_amount"),
            percent("tds_percent"),
            money("tds_value"),
            percent("stamp_duty_percent"),
            money("stamp_duty_value"),
            money("landing_rate_to_client"),
            XlCell::fromNumber(std::trunc(qty), QStringLiteral("0")),
            XlCell::fromNumber(num(row, "landing_rate_to_client") * qty, kMoney),
            money("net_sale"),
            money("due_payment_ba"),
            XlCell::fromNumber(dueClient(row), kMoney),
            XlCell::fromNumber(pendingBalance(row), kMoney),
            text("delivery_status"),
            text("status"),
            text("associate_payment_status"),
            text("stamp_duty_paid_by"),
            money("total_payment"),
            money("ba_sale_amount"),
            XlCell::fromNumber(grossPayable(row), kMoney),
            text("payment_status"),
            money("associate_commission"),
            text("reversal_code"),
            text("reversal_reason"),
            money("deal_margin"),
            money("buy_rate")};
}

// Called by the frame's card list, which is filled only in the narrow layout. The card takes the
// sale person and the client's due from the same helpers as the table and needs nothing from the
// screen.
ReportCard DetailedMarginReportScreen::card(const QJsonObject &row, FilteredReportScreen *screen)
{
    Q_UNUSED(screen);
    const auto t = [&row](const char *key) { return textOf(row, QString::fromLatin1(key)); };
    ReportCard c = ReportCard::forSale(row, "product_short_name");
    c.lines << ReportCard::Line{t("client_name") + QStringLiteral(" • ") + t("ba_status") +
                                QStringLiteral(" • ") + date_utils::reportDate(row.value("sale_date"))};
    c.lines << ReportCard::Line{QStringLiteral("Sale Person: ") + salePerson(row) +
                                    QStringLiteral(" • Qty ") + t("quantity"),
                                report_look::muted};
    // A margin of exactly 0 gets the profit colour, the same rule the summary bar follows for its
    // headline.
    const double margin = num(row, "deal_margin");
    c.figures = {{QStringLiteral("Buy Rate"), currency_format::formatInr(num(row, "buy_rate"))},
                 {QStringLiteral("Due Client"), currency_format::formatInr(dueClient(row))},
                 {QStringLiteral("Deal Margin"), currency_format::formatInr(margin),
                  margin >= 0 ? report_look::profit : report_look::loss}};
    return c;
}
