/*
 * Turns sales register rows into a table of typed cells and hands it to ProExcelExport. exportRows
 * builds the cells with rowFor, takes the titles from headers and awaits the writer. The two lists
 * are matched by position alone, so a column added, moved or removed in one must change at the
 * same place in the other. The same marginMode value must reach both, as it adds three columns at
 * the end of each.
 */
#include "features/sales/services/sale_register_export.h"

#include "core/export/pro_excel_export.h"
#include "core/export/register_cells.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"

#include <QWidget>

namespace sale_register_export {

namespace {

using register_cells::amount;
using register_cells::percent;
using register_cells::rate;
using register_cells::text;
const QString &kWhole = register_cells::wholeFormat;
const QString &kDate = register_cells::dateFormat;

// An invalid date becomes an empty text cell, so the later columns keep their places in the row.
XlCell date(const QDateTime &value)
{
    return value.isValid() ? XlCell::fromDate(value, kDate) : XlCell::fromText(QString());
}

// No value gives an empty cell, which keeps an unknown figure apart from a real 0; a set value of
// 0 is still written as a rate.
XlCell marginRate(const std::optional<double> &value)
{
    return value ? rate(*value) : XlCell::fromText(QString());
}

} // namespace

QStringList headers(bool marginMode)
{
    QStringList list{
        QStringLiteral("Sale Code"),
        QStringLiteral("Sale Date"),
        QStringLiteral("Product Short Name"),
        QStringLiteral("Product Full Name"),
        QStringLiteral("Client/Buyer Code"),
        QStringLiteral("Client/Buyer Name"),
        QStringLiteral("Sale Person Code"),
        QStringLiteral("Sale Person Name"),
        QStringLiteral("Associate Status"),
        QStringLiteral("Associate Code"),
        QStringLiteral("Associate Name"),
        QStringLiteral("Associate Commitment"),
        QStringLiteral("Associate Landing Rate"),
        QStringLiteral("ASSOCIATE TDS %"),
        QStringLiteral("Associate TDS Amount"),
        QStringLiteral("TCS %"),
        QStringLiteral("TCS Amount"),
        QStringLiteral("Stamp Duty %"),
        QStringLiteral("Stamp Duty Amount"),
        QStringLiteral("Landing Rate To Brevanta"),
        QStringLiteral("Quantity"),
        QStringLiteral("Amount(Landing Rate * Quantity)"),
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
        QStringLiteral("Client Payment"),
        QStringLiteral("Associate Commission"),
        QStringLiteral("Reversal Voucher"),
        QStringLiteral("Reversal Reason"),
    };
    // Appended last, so the first 37 positions are the same in both modes. The order matches the
    // three cells rowFor adds.
    if (marginMode)
        list << QStringLiteral("Profit / Loss") << QStringLiteral("Buy Rate")
             << QStringLiteral("Delivery Date");
    return list;
}

// Builds one row in the order of headers. Missing optional texts become empty and missing optional
// figures 0, apart from the margin rates, so the number of cells depends on marginMode alone. The
// amount multiplies before it converts: a rate of 12.345 for 100 shares is 1234.50, or 123450
// paise, where a rate first rounded to 12.35 would give 123500.
QList<XlCell> rowFor(const SaleRegisterRow &row, bool marginMode)
{
    const ShareSale &s = row.sale;
    const QString status = sale_register::baStatus(s);
    // The associate's code and name are filled for B2B sales only. For another status both cells
    // stay empty even when the sale holds them, while the associate's amounts are written whatever
    // the status.
    const bool b2b = status == QLatin1String("B2B");
    // Rate × quantity, in paise, rounded once.
    const qint64 amountPaise = money::toPaise(s.landingRateToClient * double(s.quantity));
    QList<XlCell> cells{
        text(s.saleCode),
        date(date_utils::reportDateValue(s.saleDate)),
        text(s.productShortName),
        text(s.productLongName),
        text(s.clientCode.value_or(QString())),
        text(s.clientName),
        text(s.employeeCode.value_or(QString())),
        text(sale_register::rmOrSalesManager(s).value_or(QString())),
        text(status),
        text(b2b ? s.baCode.value_or(QString()) : QString()),
        text(b2b ? s.baName.value_or(QString()) : QString()),
        amount(s.baCommitment),
        rate(s.landingRateToBa.value_or(0.0)),
        percent(s.baTdsPercent),
        amount(s.baTdsAmount),
        percent(s.tdsPercent),
        amount(s.tdsValue),
        percent(s.stampDutyPercent),
        amount(s.stampDutyValue),
        rate(s.landingRateToClient),
        XlCell::fromNumber(double(s.quantity), kWhole),
        amount(amountPaise),
        amount(s.netSale),
        amount(s.duePaymentBa),
        amount(sale_register::dueClient(s)),
        amount(sale_register::pendingBalance(s)),
        text(s.deliveryStatus.value_or(QString())),
        text(s.status),
        text(s.associatePaymentStatus.value_or(QString())),
        text(s.stampDutyPaidBy.value_or(QString())),
        amount(s.totalPayment),
        amount(s.baSaleAmount),
        amount(sale_register::grossPayable(s)),
        text(s.paymentStatus.value_or(QString())),
        amount(s.associateCommission.value_or(0)),
        text(s.reversalCode),
        text(s.reversalReason),
    };
    if (marginMode) {
        cells << marginRate(row.profitLoss) << marginRate(row.buyRate)
              << date(date_utils::reportDateValue(row.deliveryDateIso));
    }
    return cells;
}

// rows is taken by value, so the coroutine owns its copy while the writer is awaited. An empty
// list still reaches the writer, with titles and no rows.
QCoro::Task<> exportRows(QWidget *context, QList<SaleRegisterRow> rows, bool marginMode)
{
    QList<QList<XlCell>> cells;
    cells.reserve(rows.size());
    // as_const keeps the loop from detaching the implicitly shared list.
    for (const SaleRegisterRow &row : std::as_const(rows))
        cells.append(rowFor(row, marginMode));
    const QString fileBase =
        marginMode ? QStringLiteral("margin_report") : QStringLiteral("sales_report");
    const QString title =
        marginMode ? QStringLiteral("Margin Report") : QStringLiteral("Sales Report");
    co_await ProExcelExport::exportTable(context, fileBase, headers(marginMode), cells, title);
}

} // namespace sale_register_export
