/*
 * Serves sales awaiting approval both as table cells, through the standard roles, and as
 * ready-made texts and facts through its own roles. Loading the records also works out each sale's
 * age in days, kept in a second list with the same row order. Reading a cell combines the two: the
 * record gives the text, and the age decides whether the sale date is marked as backdated.
 */
#include "features/sales/models/sale_approval_model.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/deals/purchase_list_look.h"
#include "features/sales/models/sale_approval_rules.h"
#include "features/sales/sale_approval_look.h"

#include <QColor>
#include <QFont>

namespace sale_approval {

// One width per column in the order of the headings, 990 in total.
QList<qreal> columnWidths()
{
    return {170, 140, 110, 130, 170, 160, 110};
}

} // namespace sale_approval

using namespace sale_approval;

namespace {

QString textOf(const QJsonObject &r, const char *key)
{
    return json::text(r, QString::fromLatin1(key)).trimmed();
}

QString amountOf(const QJsonObject &r)
{
    // Passes the raw JSON value on, leaving number handling and formatting to the currency
    // formatter.
    return currency_format::formatInrSymbol(r.value(QStringLiteral("due_payment_client")));
}

} // namespace

SaleApprovalModel::SaleApprovalModel(QObject *parent) : QAbstractTableModel(parent) {}

int SaleApprovalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int SaleApprovalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SaleApprovalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Client"),    QStringLiteral("Product"),
                                    QStringLiteral("Amount"),    QStringLiteral("Sale Date"),
                                    QStringLiteral("Requested"), QStringLiteral("Status"),
                                    QStringLiteral("Action")};
    return titles.value(section);
}

std::optional<int> SaleApprovalModel::ageAt(int row) const
{
    // value() returns an empty optional for a row outside the list, so a missing row and a sale
    // without a known age look the same to the caller.
    return m_ages.value(row);
}

QVariant SaleApprovalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const QJsonObject &r = m_records.at(index.row());
    // at() relies on setRecords() having stored exactly one age per record; the row test above
    // covers both lists only while that holds.
    const std::optional<int> age = m_ages.at(index.row());
    // Strictly more than the limit: a sale exactly kAutoApproveDays old is not backdated, and
    // neither is one without an age.
    const bool backdated = age && *age > kAutoApproveDays;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ClientColumn:
            return textOf(r, "client_name");
        case ProductColumn:
            return textOf(r, "product_name");
        case AmountColumn:
            return amountOf(r);
        case SaleDateColumn:
            return saleDateText(r);
        case RequestedColumn:
            return submittedIst(r);
        case StatusColumn:
            return statusText(r);
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == SaleDateColumn && backdated)
            return icons::icon(QStringLiteral("event_busy"),
                               QColor::fromRgba(sale_approval_look::backdatedText), 14);
        return {};
    case Qt::ForegroundRole:
        if (index.column() == SaleDateColumn && backdated)
            return QColor::fromRgba(sale_approval_look::backdatedText);
        return {};
    case Qt::FontRole: {
        // -1 means no font of its own, so the view's default applies. Amounts are semi-bold on
        // every row, while the sale date turns bold only when backdated.
        int weight = -1;
        if (index.column() == ClientColumn)
            weight = theme::weightMedium;
        else if (index.column() == AmountColumn || (index.column() == SaleDateColumn && backdated))
            weight = index.column() == AmountColumn ? theme::weightSemiBold : theme::weightBold;
        if (weight < 0)
            return {};
        return purchase_look::font(sale_approval_look::cellText, weight);
    }
    case Qt::ToolTipRole:
        // Repeats the cell's text, which helps where the column is too narrow to show it whole.
        if (index.column() == ClientColumn || index.column() == ProductColumn)
            return data(index, Qt::DisplayRole);
        return {};
    case RecordRole:
        return r;
    case sale_approval::SaleIdRole:
        return json::integer(r, QStringLiteral("id"));
    case StatusRole:
        return statusText(r);
    case StatusKindRole:
        // Handed out as a plain int, so the reader has to cast it back to the kind.
        return int(statusKind(statusText(r)));
    case BackdatedRole:
        return backdated;
    case AgeRole:
        // An unknown age becomes an invalid QVariant, which keeps it apart from an age of 0 days.
        return age ? QVariant(*age) : QVariant();
    // The placeholder belongs to this role only; the table cell of a sale without a client name
    // stays empty. The product role below works the same way.
    case ClientRole: {
        const QString name = textOf(r, "client_name");
        return name.isEmpty() ? QStringLiteral("Unknown Client") : name;
    }
    case ProductRole: {
        const QString name = textOf(r, "product_name");
        return name.isEmpty() ? QStringLiteral("No Product") : name;
    }
    case SaleDateRole:
        return QStringLiteral("Sale date: ") + saleDateText(r);
    case AmountRole:
        return amountOf(r);
    case RequestedRole:
        return QStringLiteral("Requested: ") + submittedIst(r);
    default:
        return {};
    }
}

void SaleApprovalModel::setRecords(const QList<QJsonObject> &records, const QDate &today)
{
    // Without a valid date the ages are counted to the current day in Indian time. They stay as of
    // that day until the next call.
    const QDate day = today.isValid() ? today : date_utils::todayIst();
    // Records and ages change together inside the reset, so views read neither list until both
    // match again.
    beginResetModel();
    m_records = records;
    m_ages.clear();
    m_ages.reserve(records.size());
    for (const QJsonObject &r : records)
        m_ages.append(saleDateAgeDays(r, day));
    endResetModel();
}
