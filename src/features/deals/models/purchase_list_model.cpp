/*
 * Serves the purchase register cell by cell: data() chooses by role, while display() and
 * sortKeyOf() turn one purchase into its text and its sort key. The free functions before the
 * model take a single record and know nothing of the model, so records can be read, indexed and
 * filtered outside it. The base class holds cached search indexes and sort keys beside the rows,
 * so a method that changes rows also resets or adjusts those caches before it signals that the
 * change is done. The proxy decides on a source row through passesFilters().
 */
#include "features/deals/models/purchase_list_model.h"

#include "core/app_error.h"
#include "core/export/report_sort_helper.h"
#include "core/register/parallel.h"
#include "core/register/record_search.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/deals/purchase_list_look.h"

#include <QDateTime>
#include <QFont>
#include <QTime>
#include <algorithm>

namespace purchase_list {

namespace {

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// A missing value becomes an invalid QVariant, which stays distinct from an empty text or a 0.
QVariant optionalValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalValue(const std::optional<double> &number)
{
    return number ? QVariant(*number) : QVariant();
}

double rupees(qint64 paise)
{
    return money::fromPaise(paise);
}

QVariant optionalRupees(const std::optional<qint64> &paise)
{
    return paise ? QVariant(rupees(*paise)) : QVariant();
}

QString inr(double value)
{
    return currency_format::formatInrSymbol(value);
}

QString inr(qint64 paise)
{
    return inr(rupees(paise));
}

// The REJECT REASON block: its lines and colour.
QString reasonText(const SharePurchase &p)
{
    if (p.status.toUpper() == QLatin1String("REJECTED"))
        return p.rejectionReason ? *p.rejectionReason : QStringLiteral("-");
    if (p.status == QLatin1String("REVERSED")) {
        // The first line is always present, and the reason and the person are added only when
        // known, so no blank line appears. Code "V12" with neither reads just "Voucher V12".
        QStringList lines;
        lines << (p.reversalCode.isEmpty() ? QStringLiteral("Reversed")
                                           : QStringLiteral("Voucher ") + p.reversalCode);
        if (!p.reversalReason.isEmpty())
            lines << p.reversalReason;
        if (!p.reversedByName.isEmpty())
            lines << QStringLiteral("by ") + p.reversedByName;
        return lines.join(QLatin1Char('\n'));
    }
    return QStringLiteral("-");
}

// Uses the same tests in the same order as reasonText(), so the colour fits the text. A new status
// with a reason of its own has to be added to both.
QRgb reasonColor(const SharePurchase &p)
{
    if (p.status.toUpper() == QLatin1String("REJECTED"))
        return purchase_look::red;
    if (p.status == QLatin1String("REVERSED"))
        return purchase_look::deepOrange;
    return purchase_look::ink;
}

QRgb statusColor(const QString &status)
{
    if (status == QLatin1String("APPROVED"))
        return purchase_look::green;
    if (status == QLatin1String("REVERSED"))
        return purchase_look::deepOrange;
    // Red covers REJECTED and also any status not named above.
    return purchase_look::red;
}

QString associateName(const SharePurchase &p)
{
    const QString name = orEmpty(p.baName);
    // A placeholder name is shown as an empty cell. The text "-" passes and appears as it is,
    // although isB2B() counts it as no associate.
    if (name.trimmed().isEmpty() || name.trimmed().toLower() == QLatin1String("unknown ba"))
        return {};
    return name;
}

struct ChipLook
{
    QString icon;
    QRgb color;
};

// Expects a value that has been through paymentStatusValue(): upper case, with YES already turned
// into PAID. What is neither PAID nor PARTIAL_PAID, such as UNPAID or an empty text, gets the
// pending look.
ChipLook chipLook(const QString &value)
{
    if (value == QLatin1String("PAID"))
        return {QStringLiteral("check_circle"), purchase_look::green};
    if (value == QLatin1String("PARTIAL_PAID"))
        return {QStringLiteral("timelapse"), purchase_look::orange};
    return {QStringLiteral("pending"), purchase_look::red};
}

QString lockTooltip(const SharePurchase &p)
{
    QString state = p.vendorPaymentStatus;
    // Makes the code readable inside the sentence: "PARTIAL_PAID" becomes "partial paid". data()
    // asks for this text only while deliveryLocked() holds.
    state.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("Vendor payment is still ") + state.toLower() +
           QStringLiteral(" — settle the vendor before marking the shares received.");
}

// a.toUpper() == b.toUpper(), without building the upper-case copies when both are ASCII
// (filtering a large list asks this for every row).
bool sameUpperCase(const QString &a, const QString &b)
{
    // Outside ASCII the two ways can disagree: toUpper() turns "ß" into "SS", which a
    // case-insensitive comparison does not match. Such texts therefore take the slower path below.
    const auto ascii = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return a.toUpper() == b.toUpper();
}

// Locks on anything but PAID, an empty status included; spaces around the word and its case do not
// matter.
bool deliveryLocked(const SharePurchase &p)
{
    return p.vendorPaymentStatus.trimmed().toUpper() != QLatin1String("PAID");
}

QString paymentColumnValue(const SharePurchase &p, int column)
{
    switch (column) {
    case VendorPayColumn:
        return paymentStatusValue(p.vendorPaymentStatus);
    case AssociatePayColumn:
        return paymentStatusValue(p.baPaymentStatus);
    // Stands for the TDS column. Callers pass one of the three payment columns, so another column
    // would wrongly read as TDS.
    default:
        return paymentStatusValue(p.tdsPaymentStatus);
    }
}

} // namespace

// Decides between B2B and B2C for the badge, its colour, the name's colour and the search text, so
// the four agree. Blank names, "-" and "unknown ba" in any case count as no associate.
bool isB2B(const SharePurchase &purchase)
{
    if (!purchase.baName)
        return false;
    const QString name = purchase.baName->trimmed();
    return !name.isEmpty() && name.toLower() != QLatin1String("unknown ba") &&
           name != QLatin1String("-");
}

QString deliveryLabel(const QString &deliveryStatus)
{
    // Compared exactly, and everything other than IN_PROCESS reads as received, an empty status
    // too.
    return deliveryStatus == QLatin1String("IN_PROCESS") ? QStringLiteral("In-process")
                                                         : QStringLiteral("Received In DP");
}

qint64 pendingBalance(const SharePurchase &purchase)
{
    // An overpaid vendor leaves a negative remainder; the balance then stays at 0, so -500 shows
    // as nothing pending.
    return purchase.remainingVendor > 0 ? purchase.remainingVendor : 0;
}

qint64 remainingQuantity(const SharePurchase &purchase)
{
    // May go below 0 when more shares came in than were bought; canMarkReceived() then answers
    // false, just as it does at 0. With 100 bought and 40 received, 60 remain.
    return purchase.quantity - purchase.receivedQuantity;
}

bool canMarkReceived(const SharePurchase &purchase)
{
    return remainingQuantity(purchase) > 0;
}

// Brings yes/no answers and status words to one vocabulary, so the chips need to know one set of
// values. Other words are only put in upper case: "partial_paid" gives "PARTIAL_PAID".
QString paymentStatusValue(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("NO"))
        return QStringLiteral("UNPAID");
    if (upper == QLatin1String("YES"))
        return QStringLiteral("PAID");
    return upper;
}

QVariantList searchValues(const SharePurchase &p)
{
    // Several fields go in twice, raw and as shown: the deal date beside its report form, the
    // delivery status beside its label. A query can then match either form. Amounts held in paise
    // are turned into rupees first, so that a search uses the unit the user sees. A field left out
    // here cannot be found by searching.
    return {
        isB2B(p) ? QStringLiteral("B2B") : QStringLiteral("B2C"),
        p.status,
        optionalValue(p.rejectionReason),
        p.reversalCode,
        p.reversalReason,
        p.dealDate,
        date_utils::reportDate(p.dealDate),
        p.dealCode,
        p.productName,
        p.productShortName,
        p.productLongName,
        p.supplierName,
        optionalValue(p.contactPerson),
        optionalValue(p.baName),
        p.createdByName,
        p.quantity,
        p.receivedQuantity,
        p.landingRate,
        rupees(p.costToBrevanta),
        optionalValue(p.landingRateToBa),
        p.baRate,
        p.stampDutyPercent,
        rupees(p.stampDutyValue),
        p.stampDutyPaidBy,
        p.stampDutyStatus,
        p.vendorTdsPercent,
        rupees(p.vendorTdsAmount),
        optionalValue(p.baTdsPercent),
        optionalRupees(p.baTdsAmount),
        rupees(p.remainingTds),
        rupees(p.totalBuyPayment),
        rupees(p.alreadyPaid),
        rupees(p.netPayable),
        rupees(p.pendingApprovalAmount),
        rupees(p.duePaymentVendor),
        rupees(p.duePaymentBa),
        rupees(p.duePaymentIntroducer),
        rupees(pendingBalance(p)),
        rupees(p.remainingVendor),
        rupees(p.remainingBa),
        rupees(p.associateCommission),
        optionalValue(p.associatePaymentStatus),
        p.deliveryStatus,
        deliveryLabel(p.deliveryStatus),
        p.vendorPaymentStatus,
        p.baPaymentStatus,
        p.tdsPaymentStatus,
        p.paymentStatus,
        p.createdAt,
        optionalValue(p.approvedAt),
    };
}

QString searchIndexOf(const SharePurchase &purchase)
{
    return record_search::buildSearchIndex(searchValues(purchase));
}

// Texts are shared between rows only if the caller passes the same pool for the whole list. Texts
// that tend to be unique to a row, such as the deal code, stay out of the pool, where they would
// take room without being reused.
SharePurchase readPurchase(const QJsonObject &item, register_core::StringPool &pool)
{
    // A row without an id could not be acted on: it is left out like any malformed one.
    if (!SharePurchase::readId(item))
        throw AppError(QStringLiteral("Unreadable purchase record (field \"id\")."));
    SharePurchase p = SharePurchase::fromJson(item);
    // The texts that repeat across a list: statuses, parties, products and people.
    for (QString *text :
         {&p.reversedByName, &p.productName, &p.productShortName, &p.productLongName,
          &p.supplierName, &p.createdByName, &p.stampDutyPaidBy, &p.status, &p.vendorPaymentStatus,
          &p.baPaymentStatus, &p.tdsPaymentStatus, &p.stampDutyStatus, &p.paymentStatus,
          &p.deliveryStatus})
        pool.share(*text);
    // The optional texts need a loop of their own because their pointers have another type.
    for (std::optional<QString> *text : {&p.rejectionReason, &p.vendorCode, &p.contactPerson,
                                         &p.baName, &p.associatePaymentStatus})
        pool.share(*text);
    return p;
}

bool passesFilters(const SharePurchase &p, const Filters &f)
{
    // An empty text leaves its filter off. Status differs: "ALL" turns it off, and an empty status
    // filter would match only purchases whose status is empty.
    if (!f.delivery.isEmpty() && p.deliveryStatus != f.delivery)
        return false;
    if (!f.vendorPay.isEmpty() && !sameUpperCase(p.vendorPaymentStatus, f.vendorPay))
        return false;
    if (!f.associatePay.isEmpty() && !sameUpperCase(p.baPaymentStatus, f.associatePay))
        return false;
    if (!f.tdsPay.isEmpty() && !sameUpperCase(p.tdsPaymentStatus, f.tdsPay))
        return false;
    if (f.status != QLatin1String("ALL") && !sameUpperCase(p.status, f.status))
        return false;
    // The date is parsed only when a bound is set, after the cheaper text tests have had their
    // chance to drop the row. Once either bound is set, a purchase with an unreadable date is left
    // out.
    if (f.from.isValid() || f.to.isValid()) {
        const QDateTime deal = date_utils::reportDateValue(p.dealDate);
        if (!deal.isValid())
            return false;
        // Whole India calendar days, whatever the machine's zone.
        const QDate day = date_utils::calendarDay(deal);
        // Both bounds are inclusive: from the 1st to the 3rd keeps deals of the 1st, 2nd and 3rd.
        // The same day in both keeps that one day.
        if (f.from.isValid() && day < f.from)
            return false;
        if (f.to.isValid() && day > f.to)
            return false;
    }
    return true;
}

} // namespace purchase_list

using namespace purchase_list;

PurchaseListModel::PurchaseListModel(QObject *parent) : DealRegisterModel(parent) {}

int PurchaseListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, meaning a cell, has no rows beneath it.
    return parent.isValid() ? 0 : int(m_purchases.size());
}

int PurchaseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PurchaseListModel::columnTitle(int column)
{
    // Looked up by column number, so the titles must stay in the order of the columns; inserting a
    // column means inserting its title at the same place.
    static const QStringList titles{
        QStringLiteral("TYPE"),
        QStringLiteral("STATUS"),
        QStringLiteral("REJECT REASON"),
        QStringLiteral("DATE"),
        QStringLiteral("DEAL CODE"),
        QStringLiteral("PRODUCT (SHORT)"),
        QStringLiteral("PRODUCT (FULL)"),
        QStringLiteral("SUPPLIER"),
        QStringLiteral("ASSOCIATE NAME"),
        QStringLiteral("QTY"),
        QStringLiteral("RATE (L)"),
        QStringLiteral("COST (S)"),
        QStringLiteral("RATE (ASSOCIATE)"),
        QStringLiteral("STAMP DUTY"),
        QStringLiteral("STAMP BY"),
        QStringLiteral("V. TDS"),
        QStringLiteral("ASSOCIATE TDS"),
        QStringLiteral("TOTAL PAY"),
        QStringLiteral("DUE VENDOR"),
        QStringLiteral("DUE ASSOCIATE"),
        QStringLiteral("DUE INTRO"),
        QStringLiteral("PENDING BALANCE"),
        QStringLiteral("DELIVERY"),
        QStringLiteral("VENDOR PAY"),
        QStringLiteral("ASSOCIATE PAY"),
        QStringLiteral("TDS PAY"),
        QStringLiteral("BUY PERSON"),
        QStringLiteral("BUY DEAL NOTE"),
        QStringLiteral("ACTION"),
    };
    // Checked first because QStringList::at() must not be called with an index out of range.
    return column >= 0 && column < titles.size() ? titles.at(column) : QString();
}

QVariant PurchaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle(section);
    return {};
}

// Gives the cell's text, and also feeds some tooltips and the sort keys of columns that have no
// numeric or date key, so a change of wording can change the order of rows.
QVariant PurchaseListModel::display(const SharePurchase &p, int column)
{
    switch (column) {
    case TypeColumn:
        return isB2B(p) ? QStringLiteral("B2B") : QStringLiteral("B2C");
    case StatusColumn:
        return p.status;
    case RejectReasonColumn:
        return reasonText(p);
    case DateColumn:
        return date_utils::reportDate(p.dealDate);
    case DealCodeColumn:
        // A code made of spaces becomes empty, and PlaceholderRole supplies "-" for this column.
        return p.dealCode.trimmed();
    case ProductShortColumn:
        return p.productShortName.toUpper();
    case ProductFullColumn:
        return p.productLongName;
    case SupplierColumn:
        return p.supplierName;
    case AssociateNameColumn:
        return associateName(p);
    case QtyColumn:
        return QString::number(p.quantity);
    case RateColumn:
        return inr(p.landingRate);
    case CostColumn:
        return inr(p.costToBrevanta);
    case RateAssociateColumn:
        // "-" tells a missing rate from a rate of 0, though sortKeyOf() places both at 0.
        return p.landingRateToBa ? inr(*p.landingRateToBa) : QStringLiteral("-");
    case StampDutyColumn:
        return inr(p.stampDutyValue);
    case StampByColumn:
        return p.stampDutyPaidBy;
    case VendorTdsColumn:
        return inr(p.vendorTdsAmount);
    case AssociateTdsColumn:
        return p.baTdsAmount ? inr(*p.baTdsAmount) : QStringLiteral("-");
    case TotalPayColumn:
        return inr(p.totalBuyPayment);
    case DueVendorColumn:
        return inr(p.duePaymentVendor);
    case DueAssociateColumn:
        return inr(p.duePaymentBa);
    case DueIntroColumn:
        return inr(p.duePaymentIntroducer);
    case PendingBalanceColumn:
        return inr(pendingBalance(p));
    case DeliveryColumn:
        return deliveryLabel(p.deliveryStatus);
    case VendorPayColumn:
    case AssociatePayColumn:
    case TdsPayColumn: {
        // replace() edits the text in place, hence the local copy; the purchase itself keeps its
        // underscore.
        QString text = paymentColumnValue(p, column);
        return text.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    case BuyPersonColumn:
        return p.createdByName;
    case BuyDealNoteColumn:
        // An empty path counts as no note. An approved deal without one says so, while for other
        // statuses "-" is shown.
        if (p.buyDealNotePdf && !p.buyDealNotePdf->isEmpty())
            return QStringLiteral("View");
        return p.status == QLatin1String("APPROVED") ? QStringLiteral("Not generated")
                                                     : QStringLiteral("-");
    case ActionColumn:
        return {};
    }
    return {};
}

// Numeric columns give numbers, since their text would sort wrongly: "10" comes before "9" as
// text. Missing associate amounts count as 0 and sort among the real zeros. Other columns sort by
// the text they show.
QVariant PurchaseListModel::sortKeyOf(const SharePurchase &p, int column)
{
    switch (column) {
    case DateColumn:
        return ReportSortHelper::date(p.dealDate);
    case QtyColumn:
        return double(p.quantity);
    case RateColumn:
        return p.landingRate;
    case CostColumn:
        return rupees(p.costToBrevanta);
    case RateAssociateColumn:
        return p.landingRateToBa.value_or(0.0);
    case StampDutyColumn:
        return rupees(p.stampDutyValue);
    case VendorTdsColumn:
        return rupees(p.vendorTdsAmount);
    case AssociateTdsColumn:
        return rupees(p.baTdsAmount.value_or(0));
    case TotalPayColumn:
        return rupees(p.totalBuyPayment);
    case DueVendorColumn:
        return rupees(p.duePaymentVendor);
    case DueAssociateColumn:
        return rupees(p.duePaymentBa);
    case DueIntroColumn:
        return rupees(p.duePaymentIntroducer);
    case PendingBalanceColumn:
        return rupees(pendingBalance(p));
    default:
        return ReportSortHelper::text(display(p, column));
    }
}

// Combines flags for the row's buttons: reversing needs both the permission and an APPROVED
// status, while deleting depends on the permission alone. With neither the result is 0. The
// permissions are read at each call, so a repaint after setPermissions() is enough to update the
// buttons.
int PurchaseListModel::actionsOf(const SharePurchase &p) const
{
    int flags = 0;
    if (canReverse() && p.status == QLatin1String("APPROVED"))
        flags |= ReverseAction;
    if (canDelete())
        flags |= DeleteAction;
    return flags;
}

QVariant PurchaseListModel::data(const QModelIndex &index, int role) const
{
    // A view or proxy may still ask with an index from before a reset, so the row is checked
    // against the present list.
    if (!index.isValid() || index.row() >= m_purchases.size())
        return {};
    const SharePurchase &p = m_purchases.at(index.row());
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
        return display(p, column);
    case PurchaseIdRole:
        return p.id;
    case SortKeyRole:
        return sortKeyOf(p, column);
    case Qt::ToolTipRole:
        // Uses the same test as LockedRole, so the explanation appears exactly when the cell
        // reports itself locked.
        if (column == DeliveryColumn && deliveryLocked(p))
            return lockTooltip(p);
        if (column == RejectReasonColumn || column == ProductFullColumn || column == SupplierColumn)
            return display(p, column);
        return {};
    case CellKindRole:
        // Tells the painter which form a cell takes. A column not named here is reported as plain
        // text.
        switch (column) {
        case TypeColumn:
        case StatusColumn:
            return QVariant::fromValue(CellKind::Badge);
        case RejectReasonColumn:
        case ProductFullColumn:
        case QtyColumn:
            return QVariant::fromValue(CellKind::Lines);
        case DealCodeColumn:
            return QVariant::fromValue(CellKind::Code);
        case StampByColumn:
            return QVariant::fromValue(CellKind::IconText);
        case VendorPayColumn:
        case AssociatePayColumn:
        case TdsPayColumn:
            return QVariant::fromValue(CellKind::PaymentChip);
        case DeliveryColumn:
            return QVariant::fromValue(CellKind::Delivery);
        case BuyDealNoteColumn:
            return QVariant::fromValue(CellKind::DealNote);
        case ActionColumn:
            return QVariant::fromValue(CellKind::Actions);
        default:
            return QVariant::fromValue(CellKind::Text);
        }
    case AccentRole:
        switch (column) {
        case TypeColumn:
            return purchase_look::color(isB2B(p) ? purchase_look::teal : purchase_look::orange);
        case StatusColumn:
            return purchase_look::color(statusColor(p.status));
        case RejectReasonColumn:
            return purchase_look::color(reasonColor(p));
        case StampByColumn:
            return purchase_look::color(p.stampDutyPaidBy == QLatin1String("VENDOR")
                                            ? purchase_look::blue
                                            : purchase_look::purple);
        case VendorPayColumn:
        case AssociatePayColumn:
        case TdsPayColumn:
            // Colour and icon both start from paymentColumnValue(), as the cell's text does, so a
            // "YES" from the server shows as PAID with the matching green check.
            return purchase_look::color(chipLook(paymentColumnValue(p, column)).color);
        default:
            return {};
        }
    case IconRole:
        if (column == StampByColumn)
            return p.stampDutyPaidBy == QLatin1String("VENDOR") ? QStringLiteral("storefront")
                                                                : QStringLiteral("business");
        if (column == VendorPayColumn || column == AssociatePayColumn || column == TdsPayColumn)
            return chipLook(paymentColumnValue(p, column)).icon;
        return {};
    case SecondLineRole:
        // Appears once some shares have arrived: 40 of 100 gives "Remaining: 60". Before the first
        // delivery the line would just repeat the quantity.
        if (column == QtyColumn && p.receivedQuantity > 0)
            return QStringLiteral("Remaining: ") + QString::number(remainingQuantity(p));
        return {};
    case SecondColorRole:
        if (column == QtyColumn)
            return purchase_look::color(purchase_look::orange);
        return {};
    case MaxWidthRole:
        if (column == RejectReasonColumn)
            return purchase_look::reasonBlockWidth;
        if (column == ProductFullColumn)
            return purchase_look::productLinesWidth;
        if (column == DeliveryColumn)
            return purchase_look::deliveryWidth;
        return {};
    case MaxLinesRole:
        return column == ProductFullColumn ? QVariant(2) : QVariant();
    case LockedRole:
        // An invalid QVariant elsewhere means that locking does not apply to the column, as
        // opposed to false for a delivery that is open.
        return column == DeliveryColumn ? QVariant(deliveryLocked(p)) : QVariant();
    case ActionsRole:
        return column == ActionColumn ? QVariant(actionsOf(p)) : QVariant();
    case DealNoteRole:
        if (column == BuyDealNoteColumn && p.buyDealNotePdf)
            return *p.buyDealNotePdf;
        return {};
    case BusyRole:
        return isBusy(p.id);
    case PlaceholderRole:
        return column == DealCodeColumn ? QStringLiteral("-") : QVariant();
    case Qt::ForegroundRole:
        switch (column) {
        case AssociateNameColumn:
            return purchase_look::color(isB2B(p) ? purchase_look::black : purchase_look::grey);
        case CostColumn:
            return purchase_look::color(purchase_look::blue);
        case VendorTdsColumn:
        case DueVendorColumn:
            return purchase_look::color(purchase_look::red);
        case DueAssociateColumn:
            return purchase_look::color(purchase_look::orange);
        case PendingBalanceColumn:
            return purchase_look::color(pendingBalance(p) > 0 ? purchase_look::deepOrange
                                                              : purchase_look::green);
        case DeliveryColumn:
        case BuyDealNoteColumn:
            return purchase_look::color(purchase_look::grey);
        default:
            return {};
        }
    case Qt::FontRole:
        switch (column) {
        case ProductShortColumn:
        case BuyPersonColumn:
            return purchase_look::font(purchase_look::bodyText, theme::weightSemiBold);
        case CostColumn:
        case TotalPayColumn:
        case DueVendorColumn:
        case DueAssociateColumn:
        case PendingBalanceColumn:
            return purchase_look::font(purchase_look::bodyText, theme::weightBold);
        default:
            return {};
        }
    default:
        return {};
    }
}

void PurchaseListModel::setPurchases(const QList<SharePurchase> &purchases)
{
    beginResetModel();
    m_purchases = purchases;
    // Inside the reset, so that a view reading again at endResetModel() cannot meet an index or
    // sort key that belonged to an earlier row.
    resetCaches();
    endResetModel();
}

void PurchaseListModel::setPurchases(register_core::ReadRows<SharePurchase> &&rows)
{
    beginResetModel();
    // The new rows are moved in and the old ones kept aside, so no purchase is copied. The indexes
    // and sort keys come ready-made and must match the records row for row.
    QList<SharePurchase> old = std::exchange(m_purchases, std::move(rows.records));
    resetCaches(std::move(rows.indexes), rows.sortColumn, std::move(rows.sortKeys));
    endResetModel();
    // Handed over after endResetModel(), when the model no longer refers to the old rows; freeing
    // a long list here would hold up the caller.
    register_core::releaseInBackground(std::move(old));
}

std::shared_ptr<void> PurchaseListModel::takeRows()
{
    beginResetModel();
    // Empties the model and passes its rows to the caller, who decides when they are freed. The
    // shared pointer remembers how to delete the list even though its type is hidden as void.
    auto held = std::make_shared<QList<SharePurchase>>(std::exchange(m_purchases, {}));
    resetCaches();
    endResetModel();
    return held;
}

QList<QByteArray> PurchaseListModel::searchTokens(const QString &query) const
{
    QList<QByteArray> tokens;
    const QString normalized = record_search::normalizeSearchText(query);
    // Splits the normalized query into words and skips empty parts, so a double space does not
    // make an empty token. The words are returned as UTF-8 bytes.
    for (const QString &token : normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens << token.toUtf8();
    return tokens;
}

QVariant PurchaseListModel::sortKey(int row, int column) const
{
    return sortKeyOf(m_purchases.at(row), column);
}

QString PurchaseListModel::buildSearchIndex(int row) const
{
    // Uses the same function that is open to code outside the model, so an index built on demand
    // equals one built in advance.
    return searchIndexOf(m_purchases.at(row));
}

int PurchaseListModel::rowOf(qint64 id) const
{
    // A scan of the list, as rows are not indexed by id. The row found is good only until the list
    // next changes, so callers look it up afresh.
    for (int i = 0; i < m_purchases.size(); ++i) {
        if (m_purchases.at(i).id == id)
            return i;
    }
    return -1;
}

void PurchaseListModel::setDeliveryStatus(qint64 id, const QString &status)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // Non-const access detaches the list first if it is still shared with the one given to
    // setPurchases(), so the caller's copy keeps its old status.
    m_purchases[row].deliveryStatus = status;
    // Must come before the signal: a proxy may filter or sort again as soon as it hears
    // dataChanged, and would otherwise use this row's old index or key.
    rowContentChanged(row);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

bool PurchaseListModel::removePurchase(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    // The row must still be there when this is called. The list and the caches then shrink
    // together before endRemoveRows(), otherwise the cached entries after this row would belong to
    // the wrong purchases.
    beginRemoveRows({}, row, row);
    m_purchases.removeAt(row);
    removeCachedRows(row, 1);
    endRemoveRows();
    return true;
}

// First and last are the same here because one column holds all the row buttons, so
// setPermissions() repaints just that column.
int PurchaseListModel::firstButtonColumn() const
{
    return ActionColumn;
}

int PurchaseListModel::lastButtonColumn() const
{
    return ActionColumn;
}

// ---- Proxy

PurchaseListProxy::PurchaseListProxy(QObject *parent) : FilteredProxy(parent) {}

QList<SharePurchase> PurchaseListProxy::shownPurchases() const
{
    return register_filters::shownRows(*this, &PurchaseListModel::purchaseAt);
}

bool PurchaseListProxy::acceptsRow(int sourceRow) const
{
    // Called from worker threads: reads only.
    const auto *model = static_cast<const PurchaseListModel *>(registerModel());
    // The cast above is unchecked, so this proxy must sit on a PurchaseListModel. Neither the rows
    // nor m_filters may change while the workers are running, as nothing is locked here.
    return passesFilters(model->purchaseAt(sourceRow), m_filters);
}
