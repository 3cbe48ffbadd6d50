/*
 * Serves the payment objects of a sale as a five-column table. setPayments swaps the whole list
 * inside a model reset, and data reads the JSON again on each call, so nothing derived can go
 * stale. The amount cell alone answers the extra roles for copying.
 */
#include "features/sales/models/sale_payments_model.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/models/transfer_shares_model.h"

using namespace transfer_cells;

SalePaymentsModel::SalePaymentsModel(QObject *parent) : QAbstractTableModel(parent) {}

void SalePaymentsModel::setPayments(const QList<QJsonObject> &payments)
{
    beginResetModel();
    m_payments = payments;
    endResetModel();
}

int SalePaymentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_payments.size());
}

int SalePaymentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SalePaymentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by the Column enum, so the order must match it and a new column needs its heading in
    // the same place.
    static const QStringList headings{QStringLiteral("Date"), QStringLiteral("Amount"),
                                      QStringLiteral("Mode"), QStringLiteral("UTR No."),
                                      QStringLiteral("Status")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant SalePaymentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_payments.size())
        return {};
    const QJsonObject &p = m_payments.at(index.row());
    // Plain cells answer the display role only; any other role gets an invalid value.
    const auto text = [&](const char *key) {
        return role == Qt::DisplayRole ? QVariant(json::text(p, QString::fromLatin1(key)))
                                       : QVariant();
    };
    switch (index.column()) {
    case DateColumn:
        return text("payment_date");
    case AmountColumn: {
        const QJsonValue v = p.value(QStringLiteral("payment_amount"));
        // Worked out before the role is looked at, because it is both the text to copy and the
        // fallback for the display.
        const QString copy = TransferSharesModel::copiedAmount(v);
        if (role == Qt::DisplayRole) {
            const std::optional<qint64> paise = money::paiseFromJson(v);
            // An amount that cannot be read as paise is shown as its copy text, not as a blank or
            // a zero.
            return paise ? currency_format::formatPaise(*paise) : copy;
        }
        if (role == CopyRole)
            return copy;
        if (role == CopyLabelRole)
            return QStringLiteral("Amount");
        if (role == KindRole)
            return QVariant::fromValue(Kind::Copyable);
        return {};
    }
    case ModeColumn:
        return text("payment_mode");
    case UtrColumn:
        return text("utr_no");
    case StatusColumn:
        return text("status");
    default:
        return {};
    }
}
