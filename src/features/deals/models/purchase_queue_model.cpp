/*
 * Turns a list answer's purchase objects into the rows of the approval queue. pendingRecords picks
 * the records worth showing, PurchaseQueueModel holds shared records and works out each cell from
 * the JSON when a view asks, and PurchaseQueueProxy hides rows that miss the search text and
 * orders the rest by SortKeyRole. As no cell text is stored, an edit written into a shared record
 * shows at the next read, but views learn of it only through recordsChanged. Cells answer the
 * roles of purchase_list, so both lists speak to their delegates in the same terms.
 */
#include "features/deals/models/purchase_queue_model.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/share_purchase.h"
#include "core/export/report_sort_helper.h"

#include <QJsonObject>

using namespace purchase_queue;
using purchase_list::CellKind;

namespace {

// The amount as money; "-" when the record lacks it, text that is no amount as it is.
QString amountText(const QJsonValue &value)
{
    // Tests that an amount was read, not its value, so 0 paise is still shown as money and not as
    // "-".
    if (const std::optional<qint64> paise = money::paiseFromJson(value))
        return currency_format::formatPaiseSymbol(*paise);
    const QString text = json::text(value).trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

namespace purchase_queue {

QString vendorCode(const QJsonObject &record)
{
    const QStringList keys{QStringLiteral("vendor_code"), QStringLiteral("supplier_code"),
                           QStringLiteral("code")};
    for (const QString &key : keys) {
        const QJsonValue v = record.value(key);
        // Only a missing or null key passes the turn to the next one. An empty string counts as
        // present: with vendor_code "" and code "V7" the loop stops at vendor_code.
        if (!v.isUndefined() && !v.isNull())
            return json::text(v);
    }
    return {};
}

QString submittedIst(const QJsonObject &record)
{
    const QString shown = date_utils::formatIst(record.value(QStringLiteral("created_at")));
    return shown.isEmpty() ? QStringLiteral("—") : shown + QStringLiteral(" IST");
}

bool matchesSearch(const QJsonObject &record, const QString &search)
{
    // An empty needle is contained in every text anyway; returning here saves reading six fields
    // for each row.
    if (search.isEmpty())
        return true;
    const QString needle = search.toLower();
    const QStringList keys{QStringLiteral("deal_code"),     QStringLiteral("product_name"),
                           QStringLiteral("supplier_name"), QStringLiteral("entity_name"),
                           QStringLiteral("vendor_code"),   QStringLiteral("isin")};
    for (const QString &key : keys) {
        // Each field is tested on its own, so a search text can't match across the end of one
        // field and the start of another.
        if (json::text(record, key).toLower().contains(needle))
            return true;
    }
    return false;
}

QList<QJsonObject> pendingRecords(const QList<QJsonObject> &records, int *skipped)
{
    QList<QJsonObject> pending;
    int unreadable = 0;
    for (const QJsonObject &record : records) {
        const QJsonValue status = record.value(QStringLiteral("status"));
        // A record with another status is passed over without being counted: skipped tells only of
        // pending records that could not be read.
        if (!status.isString() || status.toString() != QLatin1String("PENDING"))
            continue;
        bool readable = SharePurchase::readId(record).has_value();
        try {
            // Called only to see whether it throws; the purchase it builds is dropped and the raw
            // JSON object is what gets kept. Errors other than AppError leave the function.
            if (readable)
                SharePurchase::fromJson(record);
        } catch (const AppError &) {
            readable = false;
        }
        if (readable)
            pending.append(record);
        else
            ++unreadable;
    }
    // The count replaces what skipped held, it is not added to it; null means the caller doesn't
    // want it.
    if (skipped)
        *skipped = unreadable;
    return pending;
}

QList<qreal> columnWidths()
{
    // One width per Column value, in enum order: 190 for DealColumn down to 120 for ActionColumn.
    // A new or moved column needs the same change here and in the header titles.
    return {190, 180, 220, 160, 80, 140, 120, 120};
}

} // namespace purchase_queue

PurchaseQueueModel::PurchaseQueueModel(QObject *parent) : QAbstractTableModel(parent) {}

int PurchaseQueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int PurchaseQueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PurchaseQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{
        QStringLiteral("DEAL / REQUESTED"), QStringLiteral("PRODUCT"), QStringLiteral("VENDOR"),
        QStringLiteral("ENTITY"),           QStringLiteral("QTY"),     QStringLiteral("AMOUNT"),
        QStringLiteral("STATUS"),           QStringLiteral("ACTION")};
    // value() gives an empty string for a section beyond the titles, where at() would assert.
    return titles.value(section);
}

QVariant PurchaseQueueModel::data(const QModelIndex &index, int role) const
{
    // A row may hold a null record; it then answers every role with an empty value instead of
    // being dereferenced below.
    if (!index.isValid() || index.row() >= m_records.size() || !m_records.at(index.row()))
        return {};
    const QJsonObject &r = *m_records.at(index.row());
    const int column = index.column();
    const auto text = [&r](const char *key) { return json::text(r, QString::fromLatin1(key)); };

    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case DealColumn:
            // Trimmed so that a code of spaces alone counts as blank, the case PlaceholderRole's
            // "-" is meant for.
            return text("deal_code").trimmed();
        case ProductColumn:
            return text("product_name");
        case VendorColumn:
            return text("supplier_name");
        case EntityColumn:
            return text("entity_name");
        case QtyColumn:
            return text("quantity");
        case AmountColumn:
            return amountText(r.value(QStringLiteral("total_buy_payment")));
        case StatusColumn:
            // Fixed text, not read from the record: it holds only while the rows come from
            // pendingRecords, as setRecords checks no status.
            return QStringLiteral("PENDING");
        case ActionColumn:
            return QStringLiteral("VIEW");
        }
        return {};
    case purchase_list::PurchaseIdRole:
        return json::integer(r, QStringLiteral("id"));
    case purchase_list::CellKindRole:
        switch (column) {
        case DealColumn:
            return QVariant::fromValue(CellKind::CodeLines);
        case ProductColumn:
        case VendorColumn:
            return QVariant::fromValue(CellKind::Lines);
        case StatusColumn:
            return QVariant::fromValue(CellKind::PaymentChip);
        case ActionColumn:
            return QVariant::fromValue(CellKind::Button);
        default:
            return QVariant::fromValue(CellKind::Text);
        }
    case purchase_list::SecondLineRole:
        switch (column) {
        case DealColumn: {
            const QString dealDate = text("deal_date");
            // The line break makes two lines under the code. CodeLines puts the icon before the
            // last one, so the submitted time has to stay last to keep the "schedule" icon beside
            // it.
            return QStringLiteral("Deal date: ") +
                   (dealDate.isEmpty() ? QStringLiteral("—") : dealDate) + QLatin1Char('\n') +
                   submittedIst(r);
        }
        case ProductColumn:
            return QStringLiteral("ISIN: ") + text("isin");
        case VendorColumn:
            return QStringLiteral("Code: ") + vendorCode(r);
        default:
            return {};
        }
    case purchase_list::SecondColorRole:
        return purchase_look::color(purchase_look::slate);
    case purchase_list::IconRole:
        if (column == DealColumn)
            return QStringLiteral("schedule");
        if (column == StatusColumn)
            return QStringLiteral("pending");
        if (column == ActionColumn)
            return QStringLiteral("visibility");
        return {};
    case purchase_list::AccentRole:
        if (column == StatusColumn)
            return purchase_look::color(purchase_look::orange);
        return {};
    case purchase_list::PlaceholderRole:
        return column == DealColumn ? QStringLiteral("-") : QVariant();
    case purchase_list::SortKeyRole:
        switch (column) {
        case DealColumn:
            // The deal column sorts by when the request was created, not by the code or the deal
            // date it shows.
            return ReportSortHelper::date(r.value(QStringLiteral("created_at")).toVariant());
        case QtyColumn:
            // The key comes from the JSON value, not the displayed text, so quantities order by
            // size.
            return ReportSortHelper::number(r.value(QStringLiteral("quantity")).toVariant());
        case AmountColumn:
            return ReportSortHelper::number(
                r.value(QStringLiteral("total_buy_payment")).toVariant());
        default:
            // Status and action show the same text in every row, so sorting by them leaves the
            // rows in source order.
            return ReportSortHelper::text(data(index, Qt::DisplayRole));
        }
    case Qt::ForegroundRole:
        if (column == AmountColumn)
            return purchase_look::color(purchase_look::green);
        return {};
    case Qt::FontRole:
        if (column == ProductColumn || column == QtyColumn)
            return purchase_look::font(purchase_look::bodyText, theme::weightBold);
        return {};
    default:
        return {};
    }
}

void PurchaseQueueModel::setRecords(const QList<SharedPurchaseRecord> &records)
{
    // The swap must stay between the two reset calls: views and the proxy drop their indexes and
    // row mapping here and rebuild them afterwards.
    beginResetModel();
    m_records = records;
    endResetModel();
}

void PurchaseQueueModel::recordsChanged()
{
    // With no rows the last index would be for row -1, hence the check. No roles are named, which
    // means all may have changed, so the proxy also filters and sorts the rows again; unlike a
    // reset, selection is kept.
    if (!m_records.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

PurchaseQueueProxy::PurchaseQueueProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(purchase_list::SortKeyRole);
}

void PurchaseQueueProxy::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    // Stored before invalidateFilter, which runs filterAcceptsRow against m_search straight away.
    m_search = search;
    invalidateFilter();
}

bool PurchaseQueueProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The proxy must sit directly on a PurchaseQueueModel; over any other source, such as a second
    // proxy, it shows no rows.
    auto *model = qobject_cast<PurchaseQueueModel *>(sourceModel());
    if (!model || sourceParent.isValid())
        return false;
    const SharedPurchaseRecord record = model->recordAt(sourceRow);
    return record && matchesSearch(*record, m_search);
}

bool PurchaseQueueProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(purchase_list::SortKeyRole);
    const QVariant b = right.data(purchase_list::SortKeyRole);
    // Numbers compare by value, so 9 comes before 10; as texts "10" would come first. A number
    // against a text falls through to the text comparison.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() < b.toDouble();
    return a.toString() < b.toString();
}
