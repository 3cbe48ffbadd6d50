/*
 * Turns a loaded list of rows into table cells and keeps, beside the rows, a map from row key to
 * picked settler. setRows replaces the rows and brings the map in line with them, while setSettler
 * changes the map alone. data answers with text built by displayText, or through its own roles
 * with raw values such as the state or the option index, so that callers need not parse shown
 * text. Settler cells are worked out from the map at each read, so a change to the map has to be
 * announced by a reset or by dataChanged.
 */
#include "features/payments/models/tds_settlement_model.h"

#include "features/payments/widgets/tds_look.h"

#include <QFont>
#include <QSet>

using namespace tds;

namespace {

const QString kTdsDash = QStringLiteral("—");

// Relies on the order of the enum: the money columns run unbroken from VendorTdsColumn (6) to
// PendingColumn (11). A text column put between them would be right-aligned too.
bool tdsIsAmountColumn(int column)
{
    return column >= VendorTdsColumn && column <= PendingColumn;
}

// The option the row's drop-down shows: the picked one, else the first.
int tdsShownOption(const TdsRow &row, const QString &picked)
{
    for (int i = 0; i < row.settlerOptions.size(); ++i) {
        if (row.settlerOptions.at(i).value == picked)
            return i;
    }
    // Also the result for an empty option list, so 0 does not prove that an option exists;
    // displayText tests for that before it uses the index.
    return 0;
}

} // namespace

TdsSettlementModel::TdsSettlementModel(QObject *parent) : QAbstractTableModel(parent) {}

void TdsSettlementModel::setRows(QList<TdsRow> rows)
{
    // The choices change inside the reset as well, because the settler cells read them; by
    // endResetModel rows and choices agree again.
    beginResetModel();
    m_rows = std::move(rows);
    QSet<QString> keys;
    for (const TdsRow &row : std::as_const(m_rows)) {
        const QString key = row.key();
        keys.insert(key);
        // A choice already held wins over a new suggestion: if B was picked and the reload
        // suggests A, B stays.
        if (!m_choices.contains(key))
            m_choices.insert(key, row.suggestedSettler);
    }
    // erase returns the entry after the removed one, so only the keeping branch steps forward.
    // With choices for K1 and K2 and a load of K1 and K3, K2 goes and K1 and K3 remain.
    for (auto it = m_choices.begin(); it != m_choices.end();) {
        if (keys.contains(it.key()))
            ++it;
        else
            it = m_choices.erase(it);
    }
    endResetModel();
}

// Returns a copy of the first match, which outlives a later setRows; an unknown key gives nullopt.
std::optional<TdsRow> TdsSettlementModel::rowOf(const QString &key) const
{
    for (const TdsRow &row : m_rows) {
        if (row.key() == key)
            return row;
    }
    return std::nullopt;
}

void TdsSettlementModel::setSettler(const QString &key, const QString &value)
{
    // Stored before the signal, since views answer dataChanged by reading the cells again. A key
    // without a row is stored silently and lasts only until a setRows that does not list it.
    m_choices.insert(key, value);
    for (int i = 0; i < m_rows.size(); ++i) {
        // The two settler columns are neighbours, so one range covers both. The loop runs on after
        // a match, so rows that share a key are all refreshed.
        if (m_rows.at(i).key() == key)
            emit dataChanged(index(i, SettledByColumn), index(i, SettledByNameColumn));
    }
}

int TdsSettlementModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; a count other than 0 under a valid parent would make the table look
    // like a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TdsSettlementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TdsSettlementModel::displayText(const TdsRow &row, int column) const
{
    const TdsRow::State state = row.state();
    switch (column) {
    case DealColumn:
        return row.dealCode;
    case KindColumn:
        // Nil is tested first, so a nil client row reads NIL and not CLIENT.
        return row.isNil()
                   ? QStringLiteral("NIL")
                   : (row.isClient() ? QStringLiteral("CLIENT") : QStringLiteral("COMPANY"));
    case TypeColumn:
        // Any deal type but the exact text BUY, an empty one included, reads SALE.
        return row.dealType == QLatin1String("BUY") ? QStringLiteral("BUY")
                                                    : QStringLiteral("SALE");
    case DateColumn:
        return formatDate(row.dealDate);
    case PartyColumn:
        return row.partyName;
    case AssociateColumn:
        return row.baName;
    case VendorTdsColumn:
        return formatMoney(row.vendorTds);
    case AssociateTdsColumn:
        return formatMoney(row.baTds);
    case ClientTdsColumn:
        return formatMoney(row.clientTds);
    case TotalColumn:
        return formatMoney(row.totalTds);
    case PaidColumn:
        return formatMoney(row.paidTds);
    case PendingColumn:
        return formatMoney(row.pendingTds);
    case SettledByColumn: {
        if (state == TdsRow::State::Nil)
            return kTdsDash;
        const QString picked = pickedSettler(row, m_choices);
        // A settled row takes its label from settlerLabel, so the fallback to the first option
        // does not apply to it. An open row without options shows the bare picked value, which
        // also keeps at() below off an empty list.
        if (state == TdsRow::State::Settled || row.settlerOptions.isEmpty())
            return state == TdsRow::State::Settled ? settlerLabel(row, picked) : picked;
        return row.settlerOptions.at(tdsShownOption(row, picked)).label;
    }
    case SettledByNameColumn:
        if (state == TdsRow::State::Nil)
            return kTdsDash;
        return settlerName(row, pickedSettler(row, m_choices));
    case RefColumn:
        return row.ref;
    case SettledOnColumn:
        return formatDate(row.settledDate);
    case ActionColumn:
        if (state != TdsRow::State::Pending)
            return kTdsDash;
        return row.isClient() ? QStringLiteral("Record") : QStringLiteral("Settle");
    }
    return {};
}

QVariant TdsSettlementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TdsRow &row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(row, column);
    case Qt::TextAlignmentRole:
        return tdsIsAmountColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == PendingColumn)
            return tds_look::color(row.isPending() ? tds_look::pendingAmount
                                                   : tds_look::settledAmount);
        if ((column == SettledByColumn || column == ActionColumn) && !row.isPending())
            return tds_look::color(tds_look::faint);
        return {};
    case Qt::FontRole:
        if (column == PendingColumn && row.isPending()) {
            QFont f = tds_look::font(tds_look::bodyText, theme::weightBold);
            return f;
        }
        return {};
    case KeyRole:
        return row.key();
    case StateRole:
        return int(row.state());
    case ClientRole:
        return row.isClient();
    case SettlerRole:
        return pickedSettler(row, m_choices);
    case SettlerOptionsRole: {
        QStringList labels;
        for (const TdsSettlerOption &option : row.settlerOptions)
            labels << option.label;
        return labels;
    }
    case SettlerIndexRole:
        return tdsShownOption(row, pickedSettler(row, m_choices));
    case ChipRole:
        if (column == KindColumn || column == TypeColumn)
            return displayText(row, column);
        return {};
    case ActionRole:
        // Empty where the Action cell shows a dash, so a caller can test for "no action" without
        // knowing the dash.
        return row.isPending() ? displayText(row, ActionColumn) : QString();
    }
    return {};
}

QVariant TdsSettlementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return tdsIsAmountColumn(section) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Looked up by column number, so the titles must keep the order of the Column enum: section 6
    // gives "Vendor TDS". A column added without its title here shifts each later heading by one.
    static const QStringList titles{QStringLiteral("Deal"),       QStringLiteral("TDS"),
                                    QStringLiteral("Type"),       QStringLiteral("Date"),
                                    QStringLiteral("Party"),      QStringLiteral("Associate"),
                                    QStringLiteral("Vendor TDS"), QStringLiteral("Associate TDS"),
                                    QStringLiteral("Client TDS"), QStringLiteral("Total"),
                                    QStringLiteral("Paid"),       QStringLiteral("Pending"),
                                    QStringLiteral("Settled by"), QStringLiteral("Settled by name"),
                                    QStringLiteral("UTR / Ref"),  QStringLiteral("Settled on"),
                                    QStringLiteral("Action")};
    return section >= 0 && section < titles.size() ? QVariant(titles.at(section)) : QVariant();
}
