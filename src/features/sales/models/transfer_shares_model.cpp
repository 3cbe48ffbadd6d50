/*
 * Turns the server's transfer objects into the texts, copy texts, badge colours and button states
 * of a table, one role at a time. A view asks data(), which fetches the shown row from the
 * searched base model and hands it to cell(); that picks the answer by column and role with the
 * static readers at the end. The readers take plain JSON and hold no state. The model's own state
 * is the set of busy sale ids, which setBusy() changes and the status column reads back.
 */
#include "features/sales/models/transfer_shares_model.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/transfer_look.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>

using namespace transfer_cells;

namespace {

const QString kDelivered = QStringLiteral("DELIVERED");

QString textOf(const QJsonObject &row, const QString &key)
{
    return json::text(row, key);
}

// Undefined is a missing key and null an explicit JSON null; both count as absent. An empty string
// or a zero does not.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The long name wins and the short one fills in when it is empty. The search looks at both, so a
// row can match on a short name that the table does not show.
QString productOf(const QJsonObject &row)
{
    const QString longName = textOf(row, QStringLiteral("product_long_name"));
    return longName.isEmpty() ? textOf(row, QStringLiteral("product_name")) : longName;
}

// For display and search. undelivered() reads the raw delivery_status instead, so a change in the
// display wording cannot alter which rows it keeps.
QString deliveryOf(const QJsonObject &row)
{
    const QString shown = textOf(row, QStringLiteral("delivery_status_display"));
    return shown.isEmpty() ? textOf(row, QStringLiteral("delivery_status")) : shown;
}

// A missing or null cml_verified reads as "Pending"; another value is shown as its text.
QString cmlOf(const QJsonObject &row)
{
    const QJsonValue v = row.value(QStringLiteral("cml_verified"));
    return absent(v) ? QStringLiteral("Pending") : json::text(v);
}

// Text made of blanks counts as missing, so a file URL of spaces does not set its action flag.
bool present(const QJsonObject &row, const QString &key)
{
    return !json::text(row, key).trimmed().isEmpty();
}

} // namespace

// The base class gets matches() as its row filter, so the search rules live in this class and the
// narrowing in the base.
TransferSharesModel::TransferSharesModel(QObject *parent) : SearchedRowsModel(&matches, parent) {}

QStringList TransferSharesModel::headings()
{
    // The order must follow the Column enum, and there must be ColumnCount entries: headerData()
    // checks the section against ColumnCount and then indexes this list with at().
    return {QStringLiteral("Sno."),          QStringLiteral("Request Date"),
            QStringLiteral("Request Time"),  QStringLiteral("Sale Code"),
            QStringLiteral("Sale Qty"),      QStringLiteral("Product Name"),
            QStringLiteral("ISIN No."),      QStringLiteral("CML Verified"),
            QStringLiteral("Client Name"),   QStringLiteral("Associate"),
            QStringLiteral("PAN No."),       QStringLiteral("Payment Completed"),
            QStringLiteral("Balance"),       QStringLiteral("Share Delivery Status"),
            QStringLiteral("Change Status"), QStringLiteral("Action")};
}

QList<qreal> TransferSharesModel::startingWidths()
{
    // One width per Column value, in the enum's order; a new column needs an entry here as well as
    // in headings().
    return {58, 108, 104, 150, 100, 160, 150, 110, 190, 160, 120, 140, 120, 150, 130, 168};
}

// A position outside the shown rows gives an empty object, for which saleId() returns 0. Positions
// count the rows left by the search, not the rows as loaded.
QJsonObject TransferSharesModel::rowAt(int row) const
{
    return row >= 0 && row < rowCount() ? shownAt(row) : QJsonObject();
}

void TransferSharesModel::setBusy(qint64 saleId, bool busy)
{
    // Setting the state a sale already has ends here, so repeated calls cause no repaint.
    if (busy == m_busy.contains(saleId))
        return;
    if (busy)
        m_busy.insert(saleId);
    else
        m_busy.remove(saleId);
    // The set is keyed by sale id and not by row, so a busy mark stays with its sale when a search
    // moves the rows. The loop has no early exit because it signals each shown row with this id; a
    // row hidden now reads the set when it is shown again.
    for (int r = 0; r < rowCount(); ++r) {
        // The class name is needed because the parameter saleId hides the static method of the
        // same name.
        if (TransferSharesModel::saleId(rowAt(r)) == saleId) {
            const QModelIndex i = index(r, ChangeStatusColumn);
            emit dataChanged(i, i, {BusyRole});
        }
    }
}

int TransferSharesModel::columnCount(const QModelIndex &parent) const
{
    // A table has no child items, so a valid parent has no columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransferSharesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return headings().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant TransferSharesModel::data(const QModelIndex &index, int role) const
{
    // Only the row is checked here; an unknown column ends in the default case of cell().
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return cell(rowAt(index.row()), index.row(), index.column(), role);
}

QVariant TransferSharesModel::cell(const QJsonObject &row, int shownRow, int column, int role) const
{
    // Answered before the switch, so the sale id can be read from whichever column was clicked.
    if (role == transfer_cells::SaleIdRole)
        return saleId(row);
    // Last resort of the special columns: it answers KindRole and gives an invalid QVariant for
    // other roles. The plain text columns do not answer KindRole at all, and an invalid QVariant
    // converts to the first Kind, Text.
    const auto kind = [&](Kind k) {
        return role == KindRole ? QVariant::fromValue(k) : QVariant();
    };
    switch (column) {
    case SnoColumn:
        // The number comes from the shown position, so row 0 reads "1" and the rows are renumbered
        // when a search narrows them.
        return role == Qt::DisplayRole ? QVariant(QString::number(shownRow + 1)) : QVariant();
    case RequestDateColumn:
        return role == Qt::DisplayRole ? QVariant(shownDate(row.value("request_date")))
                                       : QVariant();
    case RequestTimeColumn:
        return role == Qt::DisplayRole ? QVariant(shownTime(row.value("request_time")))
                                       : QVariant();
    case SaleCodeColumn: {
        const QString code = textOf(row, QStringLiteral("sale_code"));
        if (role == Qt::DisplayRole || role == CopyRole)
            return code;
        if (role == CopyLabelRole)
            return QStringLiteral("Sale code");
        return kind(Kind::Link);
    }
    case SaleQtyColumn: {
        const QString qty = textOf(row, QStringLiteral("sale_qty"));
        // The second line appears once at least one share was delivered. With sale_qty 100,
        // delivered_quantity 40 and remaining_quantity 60 the cell shows 100 with 60 below; with
        // nothing delivered both second texts are invalid.
        const bool partly = deliveredQuantity(row) >= 1;
        const QString left = textOf(row, QStringLiteral("remaining_quantity"));
        switch (role) {
        case Qt::DisplayRole:
        case CopyRole:
            return qty;
        case CopyLabelRole:
            return QStringLiteral("Quantity");
        case SecondLineRole:
            return partly ? QVariant(left) : QVariant();
        case SecondCopyRole:
            return partly ? QVariant(left) : QVariant();
        case SecondLabelRole:
            return QStringLiteral("Remaining quantity");
        default:
            return kind(Kind::Quantity);
        }
    }
    case ProductColumn:
        return role == Qt::DisplayRole ? QVariant(productOf(row)) : QVariant();
    case IsinColumn: {
        const QString isin = textOf(row, QStringLiteral("isin_no")).trimmed();
        // The dash is for display only. CopyRole returns the empty text, and that is what leaves
        // the cell without a copy button.
        if (role == Qt::DisplayRole)
            return isin.isEmpty() ? QStringLiteral("-") : isin;
        if (role == CopyRole)
            return isin;
        if (role == CopyLabelRole)
            return QStringLiteral("ISIN");
        return kind(Kind::Copyable);
    }
    case CmlColumn: {
        const QString cml = cmlOf(row);
        if (role == Qt::DisplayRole)
            return cml;
        if (role == BadgeColorRole)
            return transfer_look::color(cml == QStringLiteral("Verified") ? transfer_look::verified
                                                                          : transfer_look::pending);
        return kind(Kind::Badge);
    }
    case ClientColumn:
        return role == Qt::DisplayRole ? QVariant(textOf(row, "client_name")) : QVariant();
    case AssociateColumn:
        return role == Qt::DisplayRole ? QVariant(textOf(row, "ba_name")) : QVariant();
    case PanColumn:
        return role == Qt::DisplayRole ? QVariant(textOf(row, "pan_no")) : QVariant();
    case PaidColumn:
    case BalanceColumn: {
        const QJsonValue v = row.value(column == PaidColumn ? QStringLiteral("payment_completed")
                                                            : QStringLiteral("balance"));
        // The copy text also decides whether the cell is blank. shownAmount() falls back to 0 for
        // a value it cannot read, so an empty copy text has to be caught before it is called.
        const QString copy = copiedAmount(v);
        if (role == Qt::DisplayRole)
            return copy.isEmpty() ? QString() : shownAmount(v);
        if (role == CopyRole)
            return copy;
        if (role == CopyLabelRole)
            return QStringLiteral("Amount");
        return kind(Kind::Copyable);
    }
    case DeliveryColumn:
        return role == Qt::DisplayRole ? QVariant(deliveryOf(row)) : QVariant();
    case ChangeStatusColumn:
        if (role == BusyRole)
            return m_busy.contains(saleId(row));
        return kind(Kind::Dropdown);
    case ActionColumn:
        if (role == ActionsRole)
            return (present(row, QStringLiteral("cml_file_url")) ? int(CmlAvailable) : 0) |
                   (present(row, QStringLiteral("consideration_copy_url"))
                        ? int(ConsiderationUploaded)
                        : 0);
        return kind(Kind::Actions);
    default:
        return {};
    }
}

QList<QJsonObject> TransferSharesModel::undelivered(const QList<QJsonObject> &rows)
{
    QList<QJsonObject> kept;
    for (const QJsonObject &row : rows) {
        // toString() gives an empty string for a missing or non-text status, so such rows are kept
        // as undelivered. The comparison is case-sensitive.
        if (row.value(QStringLiteral("delivery_status")).toString() != kDelivered)
            kept.append(row);
    }
    return kept;
}

bool TransferSharesModel::matches(const QJsonObject &row, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // The fields are joined with single spaces and searched as one lower-case text, so a query may
    // run across neighbours: sale code "S1" and client "Blue Hill" match "s1 blue". Reordering the
    // list changes which such queries match.
    const QStringList parts{textOf(row, QStringLiteral("sale_code")),
                            textOf(row, QStringLiteral("client_name")),
                            textOf(row, QStringLiteral("ba_name")),
                            textOf(row, QStringLiteral("pan_no")),
                            textOf(row, QStringLiteral("product_name")),
                            textOf(row, QStringLiteral("product_long_name")),
                            textOf(row, QStringLiteral("isin_no")),
                            deliveryOf(row),
                            textOf(row, QStringLiteral("cml_verified"))};
    return parts.join(QLatin1Char(' ')).toLower().contains(q);
}

qint64 TransferSharesModel::saleId(const QJsonObject &row)
{
    const std::optional<qint64> id = json::optInteger(row.value(QStringLiteral("id")));
    // Zero and negative ids are treated like a missing one, so callers need to test for 0 only.
    return id && *id > 0 ? *id : 0;
}

QString TransferSharesModel::shownDate(const QJsonValue &value)
{
    if (absent(value))
        return {};
    const QString text = json::text(value).trimmed();
    // Text of exactly ten characters is tried as a calendar day first and gets no time zone
    // conversion that could move it to a neighbouring day: "2024-03-05" becomes "05-03-2024".
    // Other lengths, and ten characters that are no ISO date, go on to the date-time reading.
    const QDate day = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (day.isValid())
        return day.toString(QStringLiteral("dd-MM-yyyy"));
    const QDateTime moment = date_utils::reportDateValue(text);
    if (moment.isValid())
        return date_utils::istDate(moment).toString(QStringLiteral("dd-MM-yyyy"));
    return json::text(value);
}

QString TransferSharesModel::shownTime(const QJsonValue &value)
{
    if (absent(value))
        return {};
    const QString text = json::text(value);
    // Cuts fractions and zone without converting the time: "10:15:30.123456" becomes "10:15:30",
    // while "10:15" stays as it is.
    return text.size() >= 8 ? text.left(8) : text;
}

QString TransferSharesModel::shownAmount(const QJsonValue &value)
{
    if (absent(value))
        return {};
    return currency_format::formatPaiseSymbol(money::paiseFromJson(value).value_or(0));
}

QString TransferSharesModel::copiedAmount(const QJsonValue &value)
{
    if (absent(value))
        return {};
    // The amount passes through whole paise, so the copied text has two decimals: 123456.7 is
    // 12345670 paise and gives "123456.70".
    const std::optional<qint64> paise = money::paiseFromJson(value);
    if (!paise)
        return json::text(value);
    return money::toFixed(money::fromPaise(*paise), 2);
}

qint64 TransferSharesModel::deliveredQuantity(const QJsonObject &row)
{
    return json::optInteger(row.value(QStringLiteral("delivered_quantity"))).value_or(0);
}

qint64 TransferSharesModel::remainingQuantity(const QJsonObject &row)
{
    // The test is whether a number is there, not whether it is non-zero: a remaining_quantity of 0
    // is returned as 0 and does not fall back to sale_qty.
    if (const auto left = json::optInteger(row.value(QStringLiteral("remaining_quantity"))))
        return *left;
    return json::optInteger(row.value(QStringLiteral("sale_qty"))).value_or(0);
}
