/*
 * Turns the deals offered by a payment form controller into table rows and columns, and answers a
 * view's questions about their text, colour, font and background. A rebuild copies the offered
 * deals into rows and fixes the list of shown cells; from then on a column number means nothing by
 * itself and is first translated through that list. Deal figures come from the row copies, while
 * the amount allocated to a deal is asked of the controller on every read. So a moved allocation
 * needs only a change signal, but changed deals, direction or rights need a full rebuild. Money is
 * held in whole paise and becomes rupees only when text is made.
 */
#include "features/payments/models/payment_form_deal_model.h"

#include "core/utils/money.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/payment_form_look.h"

#include <QFont>
#include <algorithm>

namespace look = payment_form_look;

namespace {

// Takes paise, unlike formRate below, which takes rupees: 12345 here reads ₹123.45. Swapping the
// two would be wrong by a factor of one hundred.
QString formRupees(qint64 paise)
{
    return QStringLiteral("₹") + money::toFixed(money::fromPaise(paise), 2);
}

QString formRate(double rupees)
{
    return QStringLiteral("₹") + money::toFixed(rupees, 2);
}

QString formPercent(double value)
{
    return money::toFixed(value, 2) + QLatin1Char('%');
}

// A rate with its own decimals, never fewer than two: 0.015 stays "0.015%", 1 is "1.00%".
QString formRatePercent(double value)
{
    QString text = money::toFixed(value, 6);
    // With no text there is no decimal point to trim around, so the two-decimal form is used
    // instead.
    if (text.isEmpty())
        return formPercent(value);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // dot + 3 is the length with exactly two decimals, so trimming stops there. "0.015000" loses
    // three zeros and ends at the 5; "1.000000" is cut until "1.00" is left.
    while (dot >= 0 && text.size() > dot + 3 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text + QLatin1Char('%');
}

// Appended straight to the pending amount, so it brings its own leading space and is empty when
// nothing awaits approval.
QString pendingNote(qint64 pendingApproval)
{
    return pendingApproval > 0
               ? QStringLiteral(" (-") + formRupees(pendingApproval) + QStringLiteral(" pending)")
               : QString();
}

// A missing value and an empty one both read "-".
QString orDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

// The figures of a purchase row in the category paid.
struct PurchaseFigures
{
    QString party;
    qint64 pending = 0;
    qint64 paid = 0;
    qint64 total = 0;
    // Stamp duty still owed, shown as the second line of a purchase; stays 0 when the party is not
    // a vendor.
    qint64 stampOwed = 0;
};

// The same purchase has two readings, one for the vendor and one for the associate. The braces
// fill PurchaseFigures by position, so its fields must keep their order.
PurchaseFigures purchaseFigures(const SharePurchase &p, bool vendor)
{
    // For a vendor the total is built up from what remains and what was paid.
    if (vendor)
        return {p.supplierName, p.remainingVendor, p.alreadyPaid,
                money::addPaise(p.remainingVendor, p.alreadyPaid),
                PaymentFormController::purchaseStampOutstanding(p)};
    // For an associate the total is the stored due and the paid part is derived: 50000 paise due
    // with 20000 remaining gives 30000 paid, or ₹300.00.
    return {orDash(p.baName), p.remainingBa, money::subtractPaise(p.duePaymentBa, p.remainingBa),
            p.duePaymentBa, 0};
}

// What the client still owes for the shares alone. Stamp duty is left out here and added by
// balanceOf.
qint64 shareDue(const ShareSale &s)
{
    return money::subtractPaise(s.duePaymentClient, s.alreadyReceived);
}

} // namespace

PaymentFormDealModel::PaymentFormDealModel(PaymentFormController *controller, QObject *parent)
    : QAbstractTableModel(parent), m_controller(controller)
{
    rebuild();
}

// The order differs from the enum's numbering: DueClientCell stands between the total and the paid
// amount. shownCells filters this list, so a cell missing here can't be shown at all.
QList<int> PaymentFormDealModel::displayOrder()
{
    return {SelectCell,     DealCell,    PartyCell,         DateCell,         ProductCell,
            QtyCell,        LandingCell, AssociateRateCell, StampPercentCell, StampCell,
            TdsPercentCell, TdsCell,     TotalCell,         DueClientCell,    PaidCell,
            PendingCell,    BalanceCell, StampTdsCell,      PayAmountCell,    SettleCell};
}

// Only drops cells and keeps their order. Of the 20 cells, a non-admin who pays without the stamp
// column sees 13: four admin cells, the settle cell and the two RECEIVE cells go.
QList<int> PaymentFormDealModel::shownCells(bool admin, bool receive, bool stampColumn)
{
    QList<int> cells;
    for (const int cell : displayOrder()) {
        const bool adminOnly = cell == PartyCell || cell == AssociateRateCell ||
                               cell == StampPercentCell || cell == TdsPercentCell;
        if (adminOnly && !admin)
            continue;
        if (cell == SettleCell && !stampColumn)
            continue;
        if ((cell == DueClientCell || cell == StampTdsCell) && !receive)
            continue;
        cells.append(cell);
    }
    return cells;
}

// Non-admins get longer wording for some columns. An unknown cell number gives an empty header.
QString PaymentFormDealModel::headerText(int cell, bool admin, bool receive)
{
    switch (cell) {
    case SelectCell:
        return QStringLiteral("Select");
    case DealCell:
        return admin ? QStringLiteral("Deal") : QStringLiteral("Deal Code");
    case PartyCell:
        return QStringLiteral("Party");
    case DateCell:
        return QStringLiteral("Date");
    case ProductCell:
        return QStringLiteral("Product");
    case QtyCell:
        return admin ? QStringLiteral("Qty") : QStringLiteral("Quantity");
    case LandingCell:
        return admin ? QStringLiteral("Landing") : QStringLiteral("Landing Rate");
    case AssociateRateCell:
        return QStringLiteral("Associate Rate");
    case StampPercentCell:
        return QStringLiteral("Stamp %");
    case StampCell:
        return admin ? QStringLiteral("Stamp") : QStringLiteral("Stamp Duty");
    case TdsPercentCell:
        return QStringLiteral("TDS %");
    case TdsCell:
        return admin ? QStringLiteral("Due TDS") : QStringLiteral("TDS Amount");
    case TotalCell:
        return QStringLiteral("Total Payment");
    case PaidCell:
        return QStringLiteral("Already Paid");
    case PendingCell:
        return QStringLiteral("Pending Amount");
    case BalanceCell:
        return receive ? QStringLiteral("Total Balance") : QStringLiteral("Balance");
    case PayAmountCell:
        return QStringLiteral("Pay Amount");
    case SettleCell:
        return QStringLiteral("Settle Stamp Duty");
    case DueClientCell:
        return QStringLiteral("Due Client");
    case StampTdsCell:
        return QStringLiteral("Stamp / TDS");
    default:
        return {};
    }
}

bool PaymentFormDealModel::hasStampColumn() const
{
    return m_controller && m_controller->canSettleStamp() &&
           (m_controller->isReceive() || m_controller->isVendor());
}

// Role, direction and cells are refreshed together with the rows between the begin and end of the
// reset, so a view never pairs new rows with old columns.
void PaymentFormDealModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_admin = m_controller && m_controller->isAdmin();
    m_receive = m_controller && !m_controller->isPay();
    m_cells = shownCells(m_admin, m_receive, hasStampColumn());
    // While deals are loading the columns are set but the table has no rows; another rebuild is
    // needed once loading has ended.
    if (m_controller && !m_controller->loadingDeals()) {
        const PaymentFormController &c = *m_controller;
        if (c.isPay()) {
            for (const SharePurchase &p : c.payablePurchases()) {
                if (c.isOffered(p))
                    m_rows.append({RowKind::Purchase, PaymentDealKey::purchase(p.id), {}, p});
            }
            // An associate can be owed on sales as well as purchases, so these rows follow the
            // purchases and carry a kind of their own.
            if (c.isBa()) {
                for (const ShareSale &s : c.payableSales()) {
                    if (c.isOffered(s))
                        m_rows.append({RowKind::AssociateSale, PaymentDealKey::sale(s.id), s, {}});
                }
            }
        } else {
            for (const ShareSale &s : c.payableSales()) {
                if (c.isOffered(s))
                    m_rows.append({RowKind::ClientSale, PaymentDealKey::sale(s.id), s, {}});
            }
        }
    }
    endResetModel();
}

void PaymentFormDealModel::refreshAmounts()
{
    // Without rows or columns the last index would be -1, which gives no valid range to announce.
    if (m_rows.isEmpty() || m_cells.isEmpty())
        return;
    // No roles are named, so views re-read all of them: a new allocation can change the balance's
    // text, its colour and its second line.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The table is flat, so a valid parent has no children; the same holds for columnCount.
int PaymentFormDealModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PaymentFormDealModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

// Looked up by the row's key on each call and never stored in the row, which keeps amounts current
// between rebuilds. Gives 0 once the controller is gone.
qint64 PaymentFormDealModel::allocationOf(const Row &row) const
{
    return m_controller ? m_controller->allocation(row.key) : 0;
}

// May go below zero when more is allocated than is open; cellColor relies on that sign.
qint64 PaymentFormDealModel::balanceOf(const Row &row) const
{
    const qint64 a = allocationOf(row);
    switch (row.kind) {
    case RowKind::Purchase:
        return money::subtractPaise(
            purchaseFigures(row.purchase, m_controller && m_controller->isVendor()).pending, a);
    case RowKind::AssociateSale:
        return money::subtractPaise(row.sale.remainingBa, a);
    case RowKind::ClientSale:
        break;
    }
    // A client sale's balance covers shares and stamp duty. With 60000 paise open on shares, 1500
    // of stamp and 61000 allocated, 500 is left.
    const qint64 due =
        money::addPaise(shareDue(row.sale), PaymentFormController::saleClientStampDue(row.sale));
    return money::subtractPaise(due, a);
}

// Answers for any cell number, shown or not, and gives empty text for a row out of range or a cell
// without text for that kind of row.
QString PaymentFormDealModel::cellText(int r, int cell) const
{
    if (r < 0 || r >= m_rows.size())
        return {};
    const Row &row = m_rows.at(r);
    const qint64 a = allocationOf(row);
    if (row.kind == RowKind::Purchase) {
        const SharePurchase &p = row.purchase;
        const PurchaseFigures f = purchaseFigures(p, m_controller && m_controller->isVendor());
        switch (cell) {
        case DealCell:
            return p.dealCode;
        case PartyCell:
            return f.party;
        case DateCell:
            return p.dealDate;
        case ProductCell:
            return p.productName;
        case QtyCell:
            return QString::number(p.quantity);
        case LandingCell:
            return formRate(p.landingRate);
        case AssociateRateCell:
            // Blank, not ₹0.00, when there is no associate or no rate above zero.
            return p.hasBa && p.baRate > 0 ? formRate(p.baRate) : QString();
        case StampPercentCell:
            return formRatePercent(p.stampDutyPercent);
        case StampCell:
            return formRupees(p.stampDutyValue);
        case TdsPercentCell:
            return formPercent(p.vendorTdsPercent);
        // The amount follows the selected party type: an associate sees its own TDS, with an
        // absent value read as 0, and others see the vendor's.
        case TdsCell:
            return formRupees(m_controller && m_controller->selectedPartyType() ==
                                                  QLatin1String("Associate")
                                  ? p.baTdsAmount.value_or(0)
                                  : p.vendorTdsAmount);
        case TotalCell:
            return formRupees(f.total);
        case PaidCell:
            return formRupees(f.paid);
        case PendingCell:
            return formRupees(f.pending) + pendingNote(p.pendingApprovalAmount);
        case BalanceCell:
            return formRupees(balanceOf(row));
        case PayAmountCell:
            // Plain number without the rupee sign, unlike the other money cells.
            return money::toFixed(money::fromPaise(a), 2);
        default:
            return {};
        }
    }

    const ShareSale &s = row.sale;
    const bool associate = row.kind == RowKind::AssociateSale;
    const qint64 shares = shareDue(s);
    switch (cell) {
    case DealCell:
        return s.saleCode;
    case PartyCell:
        return associate ? orDash(s.baName) : s.clientName;
    case DateCell:
        return s.saleDate;
    case ProductCell:
        return s.productName;
    case QtyCell:
        return QString::number(s.quantity);
    case LandingCell:
        return formRate(s.landingRateToClient);
    case AssociateRateCell:
        return s.hasBa && s.baRate > 0 ? formRate(s.baRate) : QString();
    case StampPercentCell:
        return formRatePercent(s.stampDutyPercent);
    case StampCell:
        return formRupees(s.stampDutyValue);
    case TdsPercentCell:
        return formPercent(s.tdsPercent);
    case TdsCell:
        return formRupees(associate ? s.baTdsAmount : s.tdsValue);
    // A client's total includes the full stamp duty, whereas the pending cell below counts shares
    // only.
    case TotalCell:
        return formRupees(associate ? s.duePaymentBa
                                    : money::addPaise(s.duePaymentClient, s.stampDutyValue));
    case PaidCell:
        return formRupees(associate ? money::subtractPaise(s.duePaymentBa, s.remainingBa)
                                    : s.alreadyReceived);
    case PendingCell:
        return formRupees(associate ? s.remainingBa : shares) +
               pendingNote(s.pendingApprovalAmount);
    case BalanceCell:
        return formRupees(balanceOf(row));
    case PayAmountCell:
        return money::toFixed(money::fromPaise(a), 2);
    case DueClientCell:
        return formRupees(s.duePaymentClient);
    case StampTdsCell: {
        // As the chips read.
        const bool stampSettled = s.stampDutyValue <= 0 || s.remainingStamp <= 0;
        // TDS counts as settled when there is none or when the status is "PAID" in any letter
        // case; a missing status on a positive amount reads as pending.
        const bool tdsSettled =
            s.tdsValue <= 0 ||
            s.clientTdsStatus.value_or(QString()).toUpper() == QLatin1String("PAID");
        return QStringLiteral("Stamp: %1 / TDS: %2")
            .arg(stampSettled ? QStringLiteral("Settled") : QStringLiteral("Pending"),
                 tdsSettled ? QStringLiteral("Settled") : QStringLiteral("Pending"));
    }
    default:
        return {};
    }
}

QString PaymentFormDealModel::subLine(int r, int cell) const
{
    if (r < 0 || r >= m_rows.size())
        return {};
    const Row &row = m_rows.at(r);
    if (row.kind == RowKind::AssociateSale)
        return {};
    if (row.kind == RowKind::Purchase) {
        const PurchaseFigures f =
            purchaseFigures(row.purchase, m_controller && m_controller->isVendor());
        // For a purchase the note names the stamp still owed, while a client sale's total names
        // the whole duty.
        if ((cell == TotalCell || cell == PendingCell) && f.stampOwed > 0)
            return QStringLiteral("incl. stamp ") + formRupees(f.stampOwed);
        return {};
    }
    const ShareSale &s = row.sale;
    if (cell == TotalCell && s.stampDutyValue > 0)
        return QStringLiteral("incl. stamp ") + formRupees(s.stampDutyValue);
    if (cell == BalanceCell) {
        const qint64 stampDue = PaymentFormController::saleClientStampDue(s);
        if (stampDue <= 0)
            return {};
        const qint64 shares = shareDue(s);
        const qint64 a = allocationOf(row);
        // The allocation pays for shares first, and only the excess goes to stamp duty.
        const qint64 sharesLeft = std::max<qint64>(money::subtractPaise(shares, a), 0);
        // With 60000 paise open on shares, 1500 of stamp and 60500 allocated, the excess is 500,
        // so the line reads "Shares ₹0.00 + Stamp ₹10.00".
        qint64 stampLeft =
            a > shares ? money::subtractPaise(stampDue, money::subtractPaise(a, shares)) : stampDue;
        // Both parts stop at zero, so on an over-allocation this line shows zeros while the
        // balance above it turns negative.
        stampLeft = std::max<qint64>(stampLeft, 0);
        return QStringLiteral("Shares ") + formRupees(sharesLeft) + QStringLiteral(" + Stamp ") +
               formRupees(stampLeft);
    }
    return {};
}

QVariant PaymentFormDealModel::cellColor(const Row &row, int cell) const
{
    switch (cell) {
    case TotalCell:
        return look::color(row.kind == RowKind::AssociateSale ? look::associateTotal : look::owed);
    case PaidCell:
        return look::color(look::paid);
    case PendingCell:
        return look::color(look::pending);
    case BalanceCell:
        // An over-allocated row takes the colour of owed money as a warning sign.
        return look::color(balanceOf(row) < 0 ? look::owed : look::balance);
    default:
        return {};
    }
}

bool PaymentFormDealModel::isBold(const Row &row, int cell) const
{
    if (cell == PartyCell || cell == TotalCell || cell == PendingCell || cell == BalanceCell)
        return true;
    return cell == DueClientCell && row.kind == RowKind::ClientSale;
}

QVariant PaymentFormDealModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_cells.size())
        return {};
    const Row &row = m_rows.at(index.row());
    // Columns shift with role and direction, so the rest of this method tests the cell number and
    // never the raw column.
    const int cell = m_cells.at(index.column());
    const bool widgetCell = cell == SelectCell || cell == DealCell || cell == PayAmountCell ||
                            cell == SettleCell || cell == StampTdsCell;
    switch (role) {
    case Qt::DisplayRole:
        // Cells covered by a widget give no display text, or it would be painted beneath the
        // widget; TextRole still returns it.
        return widgetCell ? QVariant() : QVariant(cellText(index.row(), cell));
    case TextRole:
        return cellText(index.row(), cell);
    case SubLineRole:
        return subLine(index.row(), cell);
    case CellRole:
        return cell;
    case Qt::ToolTipRole:
        return cell == PartyCell || cell == ProductCell ? QVariant(cellText(index.row(), cell))
                                                        : QVariant();
    case Qt::ForegroundRole:
        return cellColor(row, cell);
    case Qt::FontRole:
        // Only bold cells carry a font; the others return nothing and keep the view's own.
        if (isBold(row, cell)) {
            QFont f;
            f.setPixelSize(theme::textPx(look::cellText));
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole: {
        switch (row.kind) {
        case RowKind::ClientSale:
            return look::tint(look::clientSaleRow);
        case RowKind::Purchase:
            // Purchases and associate sales are tinted only when their total is above zero; client
            // sales always are.
            return purchaseFigures(row.purchase, m_controller && m_controller->isVendor()).total > 0
                       ? QVariant(look::tint(look::purchaseRow))
                       : QVariant();
        case RowKind::AssociateSale:
            return row.sale.duePaymentBa > 0 ? QVariant(look::tint(look::associateSaleRow))
                                             : QVariant();
        }
        return {};
    }
    default:
        return {};
    }
}

// Uses the role and direction stored by the last rebuild, not the controller's current ones, so
// the wording matches the columns now shown. Vertical headers stay empty.
QVariant PaymentFormDealModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cells.size())
        return {};
    if (role == Qt::DisplayRole)
        return headerText(m_cells.at(section), m_admin, m_receive);
    if (role == Qt::FontRole) {
        QFont f;
        f.setPointSizeF(payment_form_look::headerPt);
        f.setBold(true);
        return f;
    }
    return {};
}
