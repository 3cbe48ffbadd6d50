/*
 * Lays out purchases as a spreadsheet table and hands it to ProExcelExport. exportPurchases()
 * turns each purchase into a row through rowFor(), in the order of the list, and adds the headings
 * and the title. Headings and cells are tied together by position alone, while the register_cells
 * helpers give the values their type and number format. Nothing is filtered or sorted here, so the
 * caller's list decides what the sheet contains.
 */
#include "features/deals/services/purchase_list_export.h"

#include "core/export/pro_excel_export.h"
#include "core/export/register_cells.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/deals/models/purchase_arithmetic.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/share_purchase.h"

#include <QWidget>

namespace purchase_list_export {

namespace {

using register_cells::amount;
using register_cells::percent;
using register_cells::rate;
using register_cells::text;
const QString &kWhole = register_cells::wholeFormat;
const QString &kDate = register_cells::dateFormat;

} // namespace

// Cell n of rowFor() lands under heading n, and nothing compares the two lists. A column added,
// removed or moved here needs the same change at the same place there, or the figures after it
// stand under the wrong heading.
QStringList headers()
{
    return {
        QStringLiteral("Deal Code"),
        QStringLiteral("Deal Date"),
        QStringLiteral("Product Short Name"),
        QStringLiteral("Product Full Name"),
        QStringLiteral("Supplier Code"),
        QStringLiteral("Supplier Name"),
        QStringLiteral("Contact Person Name"),
        QStringLiteral("Buy Person Name"),
        QStringLiteral("Associate Status"),
        QStringLiteral("Associate Name"),
        QStringLiteral("Associate Landing Rate"),
        QStringLiteral("Associate TDS %"),
        QStringLiteral("Associate TDS Amount"),
        QStringLiteral("Vendor TDS %"),
        QStringLiteral("Vendor TDS Amount"),
        QStringLiteral("Stamp Duty %"),
        QStringLiteral("Stamp Duty Amount"),
        QStringLiteral("Landing Rate To Brevanta"),
        QStringLiteral("Cost To Brevanta"),
        QStringLiteral("Quantity"),
        QStringLiteral("Amount(Landing Rate * Quantity)"),
        QStringLiteral("Due To Associate"),
        QStringLiteral("Due To Introducer"),
        QStringLiteral("Due To Vendor"),
        QStringLiteral("Pending Balance"),
        QStringLiteral("Delivery Status"),
        QStringLiteral("Approval Status"),
        QStringLiteral("Stamp Duty Paid By"),
        QStringLiteral("Total Buy Payment"),
        QStringLiteral("Vendor Payment Status"),
        QStringLiteral("Associate Payment Status"),
        QStringLiteral("TDS Payment Status"),
        QStringLiteral("Reversal Voucher"),
        QStringLiteral("Reversal Reason"),
    };
}

// An absent value still fills its place, so that later columns do not shift: a missing vendor code
// or contact becomes empty text, and a missing associate rate, percentage or amount becomes 0.
QList<XlCell> rowFor(const SharePurchase &p)
{
    // Decides the status text and also whether baName is dereferenced, so isB2B() must be true
    // only for a purchase that has an associate name.
    const bool b2b = purchase_list::isB2B(p);
    const QDateTime dealDate = date_utils::reportDateValue(p.dealDate);
    // The landing amount is worked out from rate and quantity rather than read from a field: a
    // rate of 12.50 for 200 shares gives 250000 paise, shown as 2500 rupees.
    return {
        text(p.dealCode),
        dealDate.isValid() ? XlCell::fromDate(dealDate, kDate) : XlCell(),
        text(p.productShortName),
        text(p.productLongName),
        text(p.vendorCode.value_or(QString())),
        text(p.supplierName),
        text(p.contactPerson.value_or(QString())),
        text(p.createdByName),
        text(b2b ? QStringLiteral("B2B") : QStringLiteral("B2C")),
        text(b2b ? *p.baName : QString()),
        rate(p.landingRateToBa.value_or(0.0)),
        percent(p.baTdsPercent.value_or(0.0)),
        amount(p.baTdsAmount.value_or(0)),
        percent(p.vendorTdsPercent),
        amount(p.vendorTdsAmount),
        percent(p.stampDutyPercent),
        amount(p.stampDutyValue),
        rate(p.landingRate),
        amount(p.costToBrevanta),
        XlCell::fromNumber(double(p.quantity), kWhole),
        amount(purchase_arithmetic::amountPaise(purchase_arithmetic::toMicros(p.landingRate),
                                                p.quantity)),
        amount(p.duePaymentBa),
        amount(p.duePaymentIntroducer),
        amount(p.duePaymentVendor),
        amount(purchase_list::pendingBalance(p)),
        text(p.deliveryStatus),
        text(p.status),
        text(p.stampDutyPaidBy),
        amount(p.totalBuyPayment),
        text(p.vendorPaymentStatus),
        text(p.baPaymentStatus),
        text(p.tdsPaymentStatus),
        text(p.reversalCode),
        text(p.reversalReason),
    };
}

// purchases is taken by value, so the coroutine keeps its own list for as long as the export is
// awaited, whatever the screen does with its rows meanwhile.
QCoro::Task<> exportPurchases(QWidget *context, QList<SharePurchase> purchases)
{
    QList<QList<XlCell>> rows;
    rows.reserve(purchases.size());
    // as_const keeps the loop from detaching the implicitly shared list, which would copy it.
    for (const SharePurchase &p : std::as_const(purchases))
        rows.append(rowFor(p));
    const QString fileBase = QString::fromLatin1(kFileBase);
    const QString title = QString::fromLatin1(kSheetTitle);
    const QStringList heads = headers();
    co_await ProExcelExport::exportTable(context, fileBase, heads, rows, title);
}

} // namespace purchase_list_export
