/*
 * Combines two row sets, the filter's answers and the search hits, into the list of shown source
 * rows, walking them in source order or in a kept sort order. A new query or filter recomputes its
 * own set and hands the resulting list to show(), which compares it with the current one and picks
 * the notice to views. Source changes either renumber the state held by row number or recompute it
 * all inside a reset. m_rows and its inverse m_proxyOf have to change together, between the begin
 * and end of a notice.
 */
#include "core/register/register_proxy.h"

#include "core/register/parallel.h"
#include "core/register/register_model.h"

#include <algorithm>

using register_core::RowSet;

namespace {

// A change of more source rows than this is re-evaluated as a whole.
constexpr int kRowByRowLimit = 256;

} // namespace

RegisterProxy::RegisterProxy(QObject *parent) : QAbstractProxyModel(parent) {}

RegisterProxy::~RegisterProxy() = default;

void RegisterProxy::setSourceModel(QAbstractItemModel *source)
{
    auto *model = qobject_cast<RegisterModel *>(source);
    Q_ASSERT_X(!source || model, "RegisterProxy", "the source must be a RegisterModel");
    beginResetModel();
    // The old source is cut off before m_model changes, so its signals can't reach slots that
    // would read the new one.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model = model;
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        using M = QAbstractItemModel;
        // Layout and column changes are handled as resets, because the row order or the sort
        // column's number may no longer hold. A row move has no handler before it, so both halves
        // of the reset run once it is done.
        m_connections << connect(model, &M::modelAboutToBeReset, this,
                                 &RegisterProxy::sourceAboutToBeReset)
                      << connect(model, &M::modelReset, this, &RegisterProxy::sourceReset)
                      << connect(model, &M::layoutAboutToBeChanged, this,
                                 &RegisterProxy::sourceAboutToBeReset)
                      << connect(model, &M::layoutChanged, this, &RegisterProxy::sourceReset)
                      << connect(model, &M::rowsMoved, this,
                                 [this] {
                                     sourceAboutToBeReset();
                                     sourceReset();
                                 })
                      << connect(model, &M::columnsAboutToBeInserted, this,
                                 &RegisterProxy::sourceAboutToBeReset)
                      << connect(model, &M::columnsInserted, this, &RegisterProxy::sourceReset)
                      << connect(model, &M::columnsAboutToBeRemoved, this,
                                 &RegisterProxy::sourceAboutToBeReset)
                      << connect(model, &M::columnsRemoved, this, &RegisterProxy::sourceReset)
                      << connect(model, &M::rowsAboutToBeRemoved, this,
                                 &RegisterProxy::sourceRowsAboutToBeRemoved)
                      << connect(model, &M::rowsRemoved, this, &RegisterProxy::sourceRowsRemoved)
                      << connect(model, &M::rowsInserted, this, &RegisterProxy::sourceRowsInserted)
                      << connect(model, &M::dataChanged, this, &RegisterProxy::sourceDataChanged)
                      << connect(model, &M::headerDataChanged, this, &M::headerDataChanged)
                      << connect(model, &QObject::destroyed, this, [this] {
                             // The signal comes from the QObject destructor, when the model's own
                             // part is already gone. m_model is therefore cleared first, and
                             // recomputeAll() then works with zero rows.
                             beginResetModel();
                             m_model = nullptr;
                             m_connections.clear();
                             recomputeAll();
                             endResetModel();
                         });
    }
    recomputeAll();
    endResetModel();
}

void RegisterProxy::setQuery(const QString &query)
{
    refresh(query, false);
}

void RegisterProxy::invalidateRowFilter()
{
    refresh(m_query, true);
}

void RegisterProxy::refresh(const QString &query, bool rowFilterChanged)
{
    const bool queryChanged = query != m_query;
    // Stored even without a model, so that recomputeAll() applies it once a source is set.
    m_query = query;
    if (!m_model || (!queryChanged && !rowFilterChanged))
        return;
    // Only the set whose input changed is computed again: typing doesn't call acceptsRow(), and a
    // filter change doesn't search. When both change, views still get a single update.
    if (rowFilterChanged)
        m_accepted = acceptedRows();
    if (queryChanged) {
        m_tokens = m_model->searchTokens(query);
        m_found = foundRows();
    }
    show(shownRows());
}

void RegisterProxy::useAcceptedRowsOnReset(RowSet accepted)
{
    // Held until the next recomputeAll(), which discards it whether or not its size fitted.
    m_acceptedOnReset = std::move(accepted);
}

bool RegisterProxy::acceptsRow(int) const
{
    return true;
}

void RegisterProxy::sort(int column, Qt::SortOrder order)
{
    if (!m_model || column < 0 || column >= m_model->columnCount()) {
        m_sortColumn = -1;
        m_order.clear();
    } else {
        m_sortColumn = column;
        // The order covers hidden rows too, so a later query or filter change only walks it and
        // need not sort again.
        m_order = m_model->sortKeys(column).order(order);
    }
    m_sortOrder = order;
    // Sorting leaves both row sets as they are, so a layout change is enough and show() need not
    // compare the lists.
    changeLayout(shownRows());
}

// ---- Computing the shown rows

RowSet RegisterProxy::acceptedRows() const
{
    const int rows = m_model ? m_model->rowCount() : 0;
    RowSet accepted(rows);
    quint64 *words = accepted.words();
    register_core::forEachChunk(rows, register_core::chunkFor(rows, 2048), [&](int begin, int end) {
        // Row 130 is bit 2 of word 2. Workers store whole words without a lock, so a chunk has to
        // begin at a multiple of 64, or two of them would write the same word.
        for (int w = begin / 64; w * 64 < end; ++w) {
            quint64 bits = 0;
            // The bound leaves the unused bits of the last word at zero: with 130 rows, word 2
            // asks only for rows 128 and 129.
            for (int row = w * 64; row < std::min(end, w * 64 + 64); ++row) {
                if (acceptsRow(row))
                    bits |= quint64(1) << (row - w * 64);
            }
            words[w] = bits;
        }
    });
    return accepted;
}

RowSet RegisterProxy::foundRows()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    // Without tokens every row is a hit, and the search indexes need not be built.
    if (m_tokens.isEmpty() || !m_model)
        return RowSet(rows, true);
    return m_search.find(m_model->searchIndexes(), m_tokens);
}

std::vector<int> RegisterProxy::shownRows()
{
    RowSet shown = m_accepted;
    shown &= m_found;
    // Takes the spare buffer away; whoever installs the result puts the replaced vector back in
    // m_spare.
    std::vector<int> rows = std::move(m_spare);
    rows.clear();
    rows.reserve(std::size_t(shown.count()));
    if (m_sortColumn < 0) {
        shown.forEach([&rows](int row) { rows.push_back(row); });
    } else {
        // Walking the full order and keeping the shown rows gives a sorted list in linear time.
        for (int row : m_order) {
            if (shown.contains(row))
                rows.push_back(row);
        }
    }
    return rows;
}

// Replaces all row state without telling views, so callers wrap it in beginResetModel() and
// endResetModel(). Without a model every set has size 0.
void RegisterProxy::recomputeAll()
{
    // The kept search result refers to old row numbers and must not be narrowed further.
    m_search.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    if (m_acceptedOnReset && m_acceptedOnReset->size() == rows)
        m_accepted = std::move(*m_acceptedOnReset);
    else
        m_accepted = acceptedRows();
    m_acceptedOnReset.reset();
    // The tokens depend on the model's searchTokens(), so they are made again even if the query is
    // the same.
    m_tokens = m_model ? m_model->searchTokens(m_query) : QList<QByteArray>();
    m_found = foundRows();
    if (m_model && m_sortColumn >= 0 && m_sortColumn < m_model->columnCount())
        m_order = m_model->sortKeys(m_sortColumn).order(m_sortOrder);
    else
        m_order.clear();
    Q_ASSERT(m_accepted.size() == rows && m_found.size() == rows);
    std::vector<int> shown = shownRows();
    m_spare = std::exchange(m_rows, std::move(shown));
    rebuildProxyOf();
}

void RegisterProxy::rebuildProxyOf()
{
    // Sized by the source's current row count, so m_rows must already use current row numbers.
    // With 5 source rows and m_rows {4, 1} the result is {-1, 1, -1, -1, 0}.
    m_proxyOf.assign(std::size_t(m_model ? m_model->rowCount() : 0), -1);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_proxyOf[std::size_t(m_rows[i])] = int(i);
}

void RegisterProxy::show(std::vector<int> rows)
{
    if (rows == m_rows) {
        m_spare = std::move(rows);
        return;
    }
    const std::size_t before = m_rows.size();
    const std::size_t after = rows.size();
    const std::size_t shorter = std::min(before, after);
    // Measures the common start and end of the old and new lists. If these make up the whole
    // shorter list, the difference is one block: {1, 2, 3, 4} to {1, 4} has head 1 and tail 1, so
    // shown rows 1 to 2 are removed.
    std::size_t head = 0;
    while (head < shorter && m_rows[head] == rows[head])
        ++head;
    std::size_t tail = 0;
    // Stopping at shorter - head keeps the backward walk inside the shorter list, as when {2}
    // becomes {1, 2}.
    while (tail < shorter - head && m_rows[before - 1 - tail] == rows[after - 1 - tail])
        ++tail;
    if (before > after && head + tail == after) {
        // One block left.
        beginRemoveRows({}, int(head), int(before - tail - 1));
        std::swap(m_rows, rows);
        rebuildProxyOf();
        endRemoveRows();
        // After the swap, rows holds the previous list, whose memory serves the next shownRows().
        m_spare = std::move(rows);
        return;
    }
    if (after > before && head + tail == before) {
        // One block came.
        beginInsertRows({}, int(head), int(after - tail - 1));
        std::swap(m_rows, rows);
        rebuildProxyOf();
        endInsertRows();
        m_spare = std::move(rows);
        return;
    }
    // Rows occur once in each list, so equal counts with every new row already shown mean the same
    // set. m_proxyOf still describes the old list here.
    if (before == after && std::all_of(rows.begin(), rows.end(), [this](int row) {
            return m_proxyOf[std::size_t(row)] >= 0;
        })) {
        // The same rows in another order.
        changeLayout(std::move(rows));
        return;
    }
    // Anything else differs in more than one place, such as {1, 2, 3, 4} becoming {1, 3}.
    beginResetModel();
    std::swap(m_rows, rows);
    rebuildProxyOf();
    endResetModel();
    m_spare = std::move(rows);
}

void RegisterProxy::changeLayout(std::vector<int> rows)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because views and selection models may create persistent
    // indexes in answer to it.
    const QModelIndexList from = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(std::size_t(from.size()));
    for (const QModelIndex &index : from) {
        const int row = index.row();
        // Each persistent index is remembered by its source row while m_rows still has the old
        // order; after the swap m_proxyOf gives its new place.
        sources.push_back(row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)]
                                                                       : -1);
    }
    std::swap(m_rows, rows);
    m_spare = std::move(rows);
    rebuildProxyOf();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int source = sources[std::size_t(i)];
        const int row = source < 0 ? -1 : m_proxyOf[std::size_t(source)];
        // An index whose row is no longer shown becomes invalid.
        to << (row < 0 ? QModelIndex() : index(row, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RegisterProxy::placeInOrder(int sourceRow)
{
    if (m_sortColumn < 0)
        return;
    const auto &keys = m_model->sortKeys(m_sortColumn);
    // Looked up by value, as the changed key no longer tells where the row stood.
    const auto was = std::find(m_order.begin(), m_order.end(), sourceRow);
    if (was != m_order.end())
        m_order.erase(was);
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), sourceRow,
                         [&keys, this](int a, int b) { return keys.before(a, b, m_sortOrder); });
    m_order.insert(at, sourceRow);
}

// ---- Changes of the source

void RegisterProxy::sourceAboutToBeReset()
{
    // A second announcement inside an open reset is ignored, so one begin is matched by one end.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void RegisterProxy::sourceReset()
{
    // A change that was not announced opens its own reset here.
    if (!m_resetting)
        beginResetModel();
    recomputeAll();
    m_resetting = false;
    endResetModel();
}

void RegisterProxy::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Worked out before the removal, while m_proxyOf and the views still use the old numbers. The
    // matching end call follows in sourceRowsRemoved(), with m_pending telling which one is due.
    std::vector<int> gone;
    for (int row = first; row <= last; ++row) {
        if (const int shown = m_proxyOf[std::size_t(row)]; shown >= 0)
            gone.push_back(shown);
    }
    // Under a sort, neighbouring source rows can be scattered over the view, so their places are
    // sorted to see whether they touch.
    std::sort(gone.begin(), gone.end());
    if (gone.empty()) {
        // Only hidden rows go, so the shown places stay the same and views need no notice.
        m_pending = Pending::None;
    } else if (gone.back() - gone.front() + 1 == int(gone.size())) {
        // Places 3, 4, 5 span 5 - 3 + 1 = 3 rows and form one block; places 3 and 5 also span 3
        // but are only 2 rows, which leads to a reset.
        m_pending = Pending::Remove;
        beginRemoveRows({}, gone.front(), gone.back());
    } else {
        m_pending = Pending::Reset;
        beginResetModel();
    }
}

void RegisterProxy::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    m_accepted.removeRows(first, count);
    m_found.removeRows(first, count);
    m_search.rowsRemoved(first, count);
    // Drops the removed rows and closes the gap: after rows 2 to 3 go, source row 5 becomes 3. The
    // relative order is kept, so m_order needs no new sort.
    const auto renumber = [first, last, count](std::vector<int> &rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [first, last](int r) { return r >= first && r <= last; }),
                   rows.end());
        for (int &r : rows) {
            if (r > last)
                r -= count;
        }
    };
    renumber(m_order);
    renumber(m_rows);
    // Needed even when only hidden rows went, because the source numbers after them have shifted.
    rebuildProxyOf();
    const Pending pending = std::exchange(m_pending, Pending::None);
    if (pending == Pending::Remove)
        endRemoveRows();
    else if (pending == Pending::Reset)
        endResetModel();
}

void RegisterProxy::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Builds the indexes of the new rows as well, before they are matched below.
    const auto &indexes = m_model->searchIndexes();
    const QList<QByteArray> tokens = register_core::NarrowingSearch::reduced(m_tokens);
    m_accepted.insertRows(first, count);
    m_found.insertRows(first, count);
    // Only the new rows are tested; the others keep their answers under shifted numbers.
    for (int row = first; row <= last; ++row) {
        m_accepted.set(row, acceptsRow(row));
        m_found.set(row, indexes.matches(row, tokens));
    }
    m_search.rowsInserted(indexes, first, count);
    // The rows already shown keep their places under their new numbers.
    for (int &r : m_rows) {
        if (r >= first)
            r += count;
    }
    // The model's keys already use the new numbers, so the order is renumbered before the binary
    // search compares any rows. Two rows inserted at 3 turn row 5 into 7.
    if (m_sortColumn >= 0) {
        for (int &r : m_order) {
            if (r >= first)
                r += count;
        }
        const auto &keys = m_model->sortKeys(m_sortColumn);
        for (int row = first; row <= last; ++row) {
            const auto at =
                std::lower_bound(m_order.begin(), m_order.end(), row, [&keys, this](int a, int b) {
                    return keys.before(a, b, m_sortOrder);
                });
            m_order.insert(at, row);
        }
    }
    // show() compares the new list with m_rows and may look up new row numbers in m_proxyOf, so
    // both must be renumbered first. New rows that stand together are then told as one insertion.
    rebuildProxyOf();
    show(shownRows());
}

void RegisterProxy::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_model || !topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // False when unsorted, since -1 lies below any valid column.
    const bool sortColumnChanged =
        m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column();
    // Each row handled singly may cost a linear search and an insertion in m_order, so from 257
    // rows on the sets are computed as a whole.
    if (last - first + 1 > kRowByRowLimit) {
        m_search.clear();
        m_accepted = acceptedRows();
        m_found = foundRows();
        if (sortColumnChanged)
            m_order = m_model->sortKeys(m_sortColumn).order(m_sortOrder);
    } else {
        const auto &indexes = m_model->searchIndexes();
        const QList<QByteArray> tokens = register_core::NarrowingSearch::reduced(m_tokens);
        for (int row = first; row <= last; ++row) {
            m_accepted.set(row, acceptsRow(row));
            m_found.set(row, indexes.matches(row, tokens));
            m_search.rowChanged(indexes, row);
            if (sortColumnChanged)
                placeInOrder(row);
        }
    }
    // Rows enter, leave or move first, so that the dataChanged below uses places valid in the new
    // list.
    show(shownRows());
    int top = -1;
    int bottom = -1;
    for (int row = first; row <= last; ++row) {
        const int shown = m_proxyOf[std::size_t(row)];
        if (shown < 0)
            continue;
        // Merges the changed rows still shown into one span: places 2 and 7 are told as 2 to 7,
        // including unchanged rows between them.
        top = top < 0 ? shown : std::min(top, shown);
        bottom = std::max(bottom, shown);
    }
    if (top >= 0)
        emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()));
}

// ---- The table

QModelIndex RegisterProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || std::size_t(row) >= m_rows.size() ||
        column >= columnCount())
        return {};
    // Carries no internal pointer: the index is only a place, and mapToSource() finds the record
    // through m_rows.
    return createIndex(row, column);
}

QModelIndex RegisterProxy::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex RegisterProxy::sibling(int row, int column, const QModelIndex &) const
{
    // The table is flat, so the given index has no parent to pass on.
    return index(row, column);
}

int RegisterProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RegisterProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_model ? 0 : m_model->columnCount();
}

bool RegisterProxy::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QVariant RegisterProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_model)
        return {};
    // A vertical section is a shown place, so it is turned into the source row and the header
    // follows its record through sorting. Columns have the same numbers on both sides.
    if (orientation == Qt::Vertical && section >= 0 && std::size_t(section) < m_rows.size())
        section = m_rows[std::size_t(section)];
    return m_model->headerData(section, orientation, role);
}

QModelIndex RegisterProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_model || !proxyIndex.isValid() || std::size_t(proxyIndex.row()) >= m_rows.size())
        return {};
    return m_model->index(m_rows[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex RegisterProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    // A source row beyond m_proxyOf, such as one inserted but not yet taken in here, maps to an
    // invalid index, as a hidden row does below.
    if (!m_model || !sourceIndex.isValid() || sourceIndex.parent().isValid() ||
        std::size_t(sourceIndex.row()) >= m_proxyOf.size())
        return {};
    const int row = m_proxyOf[std::size_t(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}
