/*
 * Backs the stamp-duty table: StampSettlementModel holds the report's rows with the user's payer
 * choices and ticks, and StampSettlementProxy decides which rows appear. Choices and ticks are
 * stored by StampRow::key(), not by row number, so they can outlive a reload through setRows.
 * Edits enter at setData, pass to setSelected or setChosenPayer, and come back as dataChanged plus
 * selectionChanged or payerChosen. The proxy owns the filters and passes their view on to the
 * model, which needs it for the payer heading.
 */
#include "features/payments/models/stamp_settlement_model.h"

#include "core/json.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"
#include "features/payments/stamp_look.h"

#include <QFont>

namespace stamp_desk {

// Columns for open work (tick, pending, action) make no sense among settled or nil rows, and a
// settlement date none among pending or nil ones. The other columns show in every view; a number
// outside the enum is never shown.
bool showsColumn(View view, int column)
{
    switch (column) {
    case TickColumn:
    case PendingColumn:
    case ActionColumn:
        return view == View::Pending || view == View::All;
    case SettledOnColumn:
        return view == View::Settled || view == View::All;
    default:
        return column >= 0 && column < ColumnCount;
    }
}

} // namespace stamp_desk

using namespace stamp_desk;

namespace {

const QString kDash = QStringLiteral("—");

// Separates the searched fields in a row's index, so that a query never spans two of them.
const QChar kFieldBreak(0x1f);

} // namespace

StampSettlementModel::StampSettlementModel(QObject *parent) : RegisterModel(parent) {}

// Replaces the rows but carries over the user's work. A payer already chosen for a key stays, a
// new key starts with its suggested payer, and keys no longer listed are forgotten. A tick stays
// only while its deal is listed and not flagged settled, so a deal settled since the last load
// drops out of the selection.
void StampSettlementModel::setRows(const QList<StampRow> &rows)
{
    QSet<QString> listed;
    QSet<QString> open;
    for (const StampRow &row : rows) {
        const QString key = row.key();
        listed.insert(key);
        if (!row.settled)
            open.insert(key);
        if (!m_payer.contains(key))
            m_payer.insert(key, row.suggestedPayer);
    }
    // erase returns the next iterator, so only the branch that keeps an entry advances.
    for (auto it = m_payer.begin(); it != m_payer.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = m_payer.erase(it);
    }
    // The loop below can only remove ticks, so comparing sizes is enough to detect a change.
    const qsizetype before = m_selected.size();
    for (auto it = m_selected.begin(); it != m_selected.end();) {
        if (open.contains(*it))
            ++it;
        else
            it = m_selected.erase(it);
    }
    // Choices and ticks are already pruned here, so a view that reads data() on the reset sees
    // them in step with the new rows.
    beginResetModel();
    m_rows = rows;
    resetCaches();
    endResetModel();
    // Sent after the reset, so that a listener calling selectedRows() gets the new rows.
    if (before != m_selected.size())
        emit selectionChanged();
}

// A linear search that builds each key as it goes; -1 when the key is not listed.
int StampSettlementModel::rowOfKey(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key() == key)
            return i;
    }
    return -1;
}

void StampSettlementModel::setView(View view)
{
    if (view == m_view)
        return;
    m_view = view;
    // In this model only the payer heading depends on the view, so no cell is reported as changed.
    emit headerDataChanged(Qt::Horizontal, PayerColumn, PayerColumn);
}

QString StampSettlementModel::chosenPayer(const StampRow &row) const
{
    return m_payer.value(row.key(), row.suggestedPayer);
}

void StampSettlementModel::setChosenPayer(const QString &key, const QString &code)
{
    // The contains test tells a key without an entry from one whose stored code is empty; without
    // it, choosing "" for a new key would be dropped.
    if (m_payer.contains(key) && m_payer.value(key) == code)
        return;
    m_payer.insert(key, code);
    rowsChanged({key});
    emit payerChosen(key);
}

void StampSettlementModel::setSelected(const QString &key, bool on)
{
    setSelected(QList<QString>{key}, on);
}

// Applies a batch with a single selectionChanged. Keys already in the wanted state are passed
// over: ticking A, B and C when A is ticked reports only rows B and C. A key repeated in the list
// counts once.
void StampSettlementModel::setSelected(const QList<QString> &keys, bool on)
{
    QSet<QString> changed;
    for (const QString &key : keys) {
        if (on == m_selected.contains(key))
            continue;
        if (on)
            m_selected.insert(key);
        else
            m_selected.remove(key);
        changed.insert(key);
    }
    if (changed.isEmpty())
        return;
    rowsChanged(changed);
    emit selectionChanged();
}

void StampSettlementModel::clearSelection()
{
    if (m_selected.isEmpty())
        return;
    // Copied before the clear, because rowsChanged still needs the keys that were ticked.
    const QSet<QString> changed = m_selected;
    m_selected.clear();
    rowsChanged(changed);
    emit selectionChanged();
}

// Returns copies in the order of the model's rows, not in the order of ticking.
QList<StampRow> StampSettlementModel::selectedRows() const
{
    QList<StampRow> rows;
    for (const StampRow &row : m_rows) {
        if (m_selected.contains(row.key()))
            rows.append(row);
    }
    return rows;
}

qint64 StampSettlementModel::selectedAmount() const
{
    qint64 total = 0;
    // Sums what is still open, not the full duty: a deal with 1,000 rupees of duty and 600 pending
    // adds 60000 paise.
    for (const StampRow &row : selectedRows())
        total = money::addPaise(total, row.pendingStamp);
    return total;
}

void StampSettlementModel::setSettling(bool settling)
{
    if (settling == m_settling)
        return;
    m_settling = settling;
    // An empty model has no last row to name, so the signal is left out. Only the action column is
    // reported, although data() answers BusyRole for any cell.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ActionColumn), index(int(m_rows.size()) - 1, ActionColumn));
}

// The three counts cover all loaded rows, whatever the proxy filters out. Nil, pending and settled
// exclude each other, so together they add up to the number of rows.
int StampSettlementModel::pendingCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const StampRow &r) { return r.isPending(); }));
}

int StampSettlementModel::settledCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const StampRow &r) { return r.isSettled(); }));
}

int StampSettlementModel::nilCount() const
{
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const StampRow &r) { return r.isNil(); }));
}

void StampSettlementModel::rowsChanged(const QSet<QString> &keys)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The whole row is reported because a tick also changes the background of its other cells.
        if (keys.contains(m_rows.at(i).key()))
            emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
    }
}

int StampSettlementModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children, as Qt expects of table models.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StampSettlementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StampSettlementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        // The same three columns are right-aligned in data(); change both together.
        if (section == QtyColumn || section == StampColumn || section == PendingColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TickColumn:
        return QString();
    case DealColumn:
        return QStringLiteral("Deal");
    case TypeColumn:
        return QStringLiteral("Type");
    case DateColumn:
        return QStringLiteral("Date");
    case PartyColumn:
        return QStringLiteral("Vendor / Client");
    case AssociateColumn:
        return QStringLiteral("Associate");
    case ProductColumn:
        return QStringLiteral("Product");
    case QtyColumn:
        return QStringLiteral("Qty");
    case StampColumn:
        return QStringLiteral("Stamp");
    case PendingColumn:
        return QStringLiteral("Pending");
    case PayerColumn:
        // Pending rows show the payer chosen for the settlement, settled rows the party that bore
        // the duty; the All view holds both and names both.
        if (m_view == View::Pending)
            return QStringLiteral("Paid by");
        if (m_view == View::All)
            return QStringLiteral("Paid by / Borne by");
        return QStringLiteral("Borne by");
    case SettledOnColumn:
        return QStringLiteral("Settled on");
    case ActionColumn:
        return QStringLiteral("Action");
    }
    return {};
}

// Adds to the base flags. Ticking and choosing a payer are offered for pending rows only, and the
// payer cell also needs at least one option to choose from.
Qt::ItemFlags StampSettlementModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = RegisterModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size())
        return f;
    const StampRow &row = m_rows.at(index.row());
    if (index.column() == TickColumn && row.isPending())
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == PayerColumn && row.isPending() && !row.payerOptions.isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

// Answers both the standard Qt roles and the model's own, which describe how a cell is drawn.
// Several roles call data() again for the display text, so the DisplayRole branch must not depend
// on them.
QVariant StampSettlementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StampRow &row = m_rows.at(index.row());
    const int column = index.column();
    const bool nil = row.isNil();

    switch (role) {
    case KeyRole:
        return row.key();
    case Qt::DisplayRole:
        switch (column) {
        case TickColumn:
            return nil ? kDash : QString();
        case DealColumn:
            return row.dealCode;
        case TypeColumn:
            // Any type other than "BUY" reads as a sale, here and in AccentRole.
            return row.isBuy() ? QStringLiteral("BUY") : QStringLiteral("SALE");
        case DateColumn:
            return formatDay(row.dealDate);
        case PartyColumn:
            return row.partyName;
        case AssociateColumn:
            return row.baName;
        case ProductColumn:
            return row.product;
        case QtyColumn:
            return json::text(row.quantity);
        case StampColumn:
            return currency_format::formatPaiseSymbol(row.stampValue);
        case PendingColumn:
            return currency_format::formatPaiseSymbol(row.pendingStamp);
        case PayerColumn:
            // Nil is tested before settled, so a nil row shows the dash whatever its flag. A
            // settled row shows who bore the duty and a pending one the current choice.
            if (nil)
                return kDash;
            if (row.settled)
                return bearerText(row);
            return payerText(row, chosenPayer(row));
        case SettledOnColumn:
            return formatDay(row.settledDate);
        case ActionColumn:
            return row.isPending() ? QStringLiteral("Settle") : kDash;
        }
        return {};
    // The payer cell edits the code, not the caption, so that its value can be matched against
    // PayerValuesRole and stored by setData.
    case Qt::EditRole:
        if (column == PayerColumn)
            return chosenPayer(row);
        return data(index, Qt::DisplayRole);
    case Qt::CheckStateRole:
        if (column == TickColumn && row.isPending())
            return m_selected.contains(row.key()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (column == TickColumn && row.isSettled())
            return icons::icon(QStringLiteral("check_circle"),
                               stamp_look::color(stamp_look::settled), 18);
        return {};
    case Qt::ToolTipRole:
        if (column == PayerColumn || column == ProductColumn || column == PartyColumn)
            return data(index, Qt::DisplayRole);
        return {};
    case Qt::TextAlignmentRole:
        if (column == QtyColumn || column == StampColumn || column == PendingColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == PendingColumn)
            return stamp_look::color(row.settled ? stamp_look::nil : stamp_look::pending);
        // Going by the displayed text mutes any cell showing the dash, without repeating the
        // conditions that lead to it.
        if (data(index, Qt::DisplayRole).toString() == kDash)
            return stamp_look::color(stamp_look::nil);
        return stamp_look::color(stamp_look::ink);
    case Qt::FontRole:
        if ((column == PendingColumn && !row.settled) || column == DealColumn) {
            QFont f = stamp_look::font(stamp_look::bodyText, theme::weightBold);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (m_selected.contains(row.key()))
            return stamp_look::tint(stamp_look::brand, stamp_look::selectedTint);
        return {};
    // Only pending rows get the payer selector and the settle button; in other rows those cells
    // are plain text.
    case CellKindRole:
        if (column == TypeColumn)
            return QVariant::fromValue(int(CellKind::TypeTag));
        if (column == PayerColumn && row.isPending())
            return QVariant::fromValue(int(CellKind::PayerSelector));
        if (column == ActionColumn && row.isPending())
            return QVariant::fromValue(int(CellKind::SettleButton));
        return QVariant::fromValue(int(CellKind::Text));
    case AccentRole:
        if (column == TypeColumn)
            return stamp_look::color(row.isBuy() ? stamp_look::buy : stamp_look::sale);
        return {};
    case BusyRole:
        return m_settling;
    // Values and captions are built from the same list in the same order, so position i means the
    // same option in both.
    case PayerValuesRole: {
        QStringList values;
        for (const PayerOption &option : row.payerOptions)
            values << option.value;
        return values;
    }
    case PayerCaptionsRole: {
        QStringList captions;
        for (const PayerOption &option : row.payerOptions)
            captions << optionCaption(option);
        return captions;
    }
    }
    return {};
}

// Accepts a tick or a payer code for a pending row and refuses everything else. It emits nothing
// itself: the setters do so, and only when something changed, while true is returned either way.
bool StampSettlementModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    const StampRow &row = m_rows.at(index.row());
    if (index.column() == TickColumn && role == Qt::CheckStateRole && row.isPending()) {
        // Only Qt::Checked ticks the row; a partly checked value counts as off.
        setSelected(row.key(), value.toInt() == Qt::Checked);
        return true;
    }
    if (index.column() == PayerColumn && role == Qt::EditRole && row.isPending()) {
        setChosenPayer(row.key(), value.toString());
        return true;
    }
    return false;
}

QList<QByteArray> StampSettlementModel::searchTokens(const QString &query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return {};
    // The query stays one token, inner spaces included, so "acme ltd" is looked for as a phrase,
    // just as matchesQuery does.
    return {q.toUtf8()};
}

QVariant StampSettlementModel::sortKey(int row, int column) const
{
    return data(index(row, column), Qt::DisplayRole).toString();
}

QString StampSettlementModel::buildSearchIndex(int row) const
{
    // The fields come lower-cased from searchFields, which fits the lower-cased token of
    // searchTokens. Breaks also stand before the first field and after the last.
    return kFieldBreak + searchFields(m_rows.at(row)).join(kFieldBreak) + kFieldBreak;
}

// ---- Proxy

StampSettlementProxy::StampSettlementProxy(QObject *parent) : RegisterProxy(parent) {}

void StampSettlementProxy::setFilters(const Filters &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    // The model learns the view before the rows are filtered again, so the payer heading already
    // fits them. The cast gives null when no such model is attached, and the filters are kept all
    // the same.
    if (auto *model = qobject_cast<StampSettlementModel *>(registerModel()))
        model->setView(filters.view);
    invalidateRowFilter();
}

bool StampSettlementProxy::acceptsRow(int sourceRow) const
{
    // The static_cast is unchecked: the source must be a StampSettlementModel, and sourceRow
    // counts in its rows, not in the proxy's.
    const auto *model = static_cast<const StampSettlementModel *>(registerModel());
    return passesFilters(model->rowAt(sourceRow), m_filters);
}

QList<StampRow> StampSettlementProxy::shownRows() const
{
    QList<StampRow> rows;
    const auto *model = static_cast<const StampSettlementModel *>(registerModel());
    // Without a source model there is nothing to show, so the list is empty.
    if (!model)
        return rows;
    for (int source : sourceRows())
        rows.append(model->rowAt(source));
    return rows;
}

// The shown rows that can be ticked, matching the condition in flags(); nil and settled rows are
// left out even in the All view.
QList<StampRow> StampSettlementProxy::selectableRows() const
{
    QList<StampRow> rows;
    for (const StampRow &row : shownRows()) {
        if (row.isPending())
            rows.append(row);
    }
    return rows;
}
