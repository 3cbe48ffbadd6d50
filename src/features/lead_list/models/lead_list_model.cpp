#include "features/lead_list/models/lead_list_model.h"

#include "core/register/parallel.h"
#include "features/leads/models/product_options.h"

#include <algorithm>

namespace {

bool newestFirst(const LeadRowKeys &a, const LeadRowKeys &b)
{
    const bool datedA = a.createdDay.isValid();
    const bool datedB = b.createdDay.isValid();
    if (datedA != datedB)
        return datedA;
    return datedA && a.createdMs > b.createdMs;
}

// Open leads that never reach the list: won and lost ones (lost leads come in their own list).
bool isClosedStatus(const QString &status)
{
    return status == u"WON" || status == u"LOST";
}

// The leads of list at the indexes of order, in that order (the others dropped). A list not
// shared is reordered in place, so that no second copy of its leads is ever held.
QList<Lead> inOrder(QList<Lead> list, const std::vector<int> &order)
{
    // Already in that order (the model's own leads, with other leads merged in): kept as it
    // is, shared or not.
    bool same = qsizetype(order.size()) == list.size();
    for (std::size_t i = 0; same && i < order.size(); ++i)
        same = order[i] == int(i);
    if (same)
        return list;
    if (!list.isDetached()) {
        QList<Lead> out;
        out.reserve(qsizetype(order.size()));
        for (int index : order)
            out.append(list.at(index));
        return out;
    }
    // Slot i takes the lead at order[i]: followed round each cycle of the permutation, the
    // indexes not in order lying past the kept ones.
    const int size = int(list.size());
    std::vector<int> from(static_cast<std::size_t>(size));
    std::vector<char> used(static_cast<std::size_t>(size), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        from[i] = order[i];
        used[std::size_t(order[i])] = 1;
    }
    std::size_t next = order.size();
    for (int index = 0; index < size; ++index) {
        if (!used[std::size_t(index)])
            from[next++] = index;
    }
    Lead *leads = list.data();
    std::vector<char> done(static_cast<std::size_t>(size), 0);
    for (int start = 0; start < size; ++start) {
        if (done[std::size_t(start)] || from[std::size_t(start)] == start) {
            done[std::size_t(start)] = 1;
            continue;
        }
        Lead held = std::move(leads[start]);
        int at = start;
        for (;;) {
            done[std::size_t(at)] = 1;
            const int source = from[std::size_t(at)];
            if (source == start) {
                leads[at] = std::move(held);
                break;
            }
            leads[at] = std::move(leads[source]);
            at = source;
        }
    }
    list.resize(qsizetype(order.size()));
    return list;
}

const Lead &leadOf(const LeadListModel::Prepared &prepared, const LeadListModel::Row &row)
{
    return row.origin == LeadOrigin::Lost ? prepared.lost.at(row.index)
                                          : prepared.open.at(row.index);
}

} // namespace

LeadListModel::LeadListModel(QObject *parent) : RegisterModel(parent) {}

bool LeadListModel::isHeldStatus(const QString &status)
{
    return status == u"LMS_ONBOARDING" || status == u"PENDING_ONBOARDING" ||
           status == u"PENDING_APPROVAL" || status == u"CONVERTED";
}

void LeadListModel::setLeads(QList<Lead> open, QList<Lead> lost)
{
    prepareCatalogue();
    setPrepared(prepare(std::move(open), std::move(lost)));
}

void LeadListModel::setLostLeads(QList<Lead> lost)
{
    prepareCatalogue();
    // Nothing reads the rows before the reset: the open leads move out to be reordered.
    setPrepared(prepare(std::move(m_open), std::move(lost)));
}

void LeadListModel::setPrepared(Prepared prepared)
{
    beginResetModel();
    register_core::releaseInBackground(std::exchange(m_open, std::move(prepared.open)));
    register_core::releaseInBackground(std::exchange(m_lost, std::move(prepared.lost)));
    register_core::releaseInBackground(std::exchange(m_rows, std::move(prepared.rows)));
    m_ids = std::move(prepared.ids);
    m_newRows = std::move(prepared.newRows);
    ++m_revision;
    resetCaches();
    endResetModel();
}

void LeadListModel::removeRowAt(int row)
{
    const Row gone = m_rows[std::size_t(row)];
    const bool lost = gone.origin == LeadOrigin::Lost;
    beginRemoveRows({}, row, row);
    (lost ? m_lost : m_open).removeAt(gone.index);
    m_rows.erase(m_rows.begin() + row);
    m_ids.erase(m_ids.begin() + row);
    for (Row &r : m_rows) {
        if ((r.origin == LeadOrigin::Lost) == lost && r.index > gone.index)
            --r.index;
    }
    auto at = std::lower_bound(m_newRows.begin(), m_newRows.end(), row);
    if (at != m_newRows.end() && *at == row)
        at = m_newRows.erase(at);
    for (; at != m_newRows.end(); ++at)
        --*at;
    ++m_revision;
    removeCachedRows(row, 1);
    endRemoveRows();
}

bool LeadListModel::removeLostLead(qint64 id)
{
    bool removed = false;
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_ids[std::size_t(row)] == id && originAt(row) == LeadOrigin::Lost) {
            removeRowAt(row);
            removed = true;
        }
    }
    return removed;
}

bool LeadListModel::replaceLead(const Lead &lead)
{
    std::vector<int> changed;
    std::vector<int> closed; // open rows the lead now leaves (won or lost), in place otherwise
    bool moves = false;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_ids[std::size_t(row)] != lead.id)
            continue;
        const Row &r = m_rows[std::size_t(row)];
        const Lead &old = leadAt(row);
        const bool lost = r.origin == LeadOrigin::Lost;
        if (old.createdAt != lead.createdAt)
            moves = true;
        else if (!lost && isClosedStatus(lead.status))
            closed.push_back(row);
        else
            changed.push_back(row);
    }
    if (changed.empty() && closed.empty())
        return false;
    ++m_revision;
    if (moves) {
        QList<Lead> open = m_open;
        QList<Lead> lost = m_lost;
        for (QList<Lead> *list : {&open, &lost}) {
            for (Lead &entry : *list) {
                if (entry.id == lead.id)
                    entry = lead;
            }
        }
        setLeads(std::move(open), std::move(lost));
        return true;
    }
    for (int row : changed) {
        Row &r = m_rows[std::size_t(row)];
        if (r.origin == LeadOrigin::Lost) {
            m_lost[r.index] = lead;
        } else {
            m_open[r.index] = lead;
            r.origin = isHeldStatus(lead.status) ? LeadOrigin::Held : LeadOrigin::Listable;
        }
        r.keys = LeadRowKeys::of(lead);
        const auto at = std::lower_bound(m_newRows.begin(), m_newRows.end(), row);
        const bool listed = at != m_newRows.end() && *at == row;
        if (lead.isNew && !listed)
            m_newRows.insert(at, row);
        else if (!lead.isNew && listed)
            m_newRows.erase(at);
        rowContentChanged(row);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Only that row leaves: the others keep their order, so nothing is sorted again.
    for (auto row = closed.rbegin(); row != closed.rend(); ++row)
        removeRowAt(*row);
    return true;
}

void LeadListModel::prepareCatalogue()
{
    ProductOptions::canonical(QStringLiteral("A"));
}

LeadListModel::Prepared LeadListModel::prepare(QList<Lead> openIn, QList<Lead> lostIn,
                                               QThreadPool *pool)
{
    std::vector<Row> rows(std::size_t(openIn.size() + lostIn.size()));
    const int openCount = int(openIn.size());
    // Keys parse dates and product codes: worked out in parts, each lead by one thread.
    const QList<Lead> &openRead = openIn;
    const QList<Lead> &lostRead = lostIn;
    std::vector<char> dropped(rows.size(), 0);
    register_core::forEachChunk(
        int(rows.size()), register_core::chunkFor(int(rows.size()), 1024),
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                Row &r = rows[std::size_t(i)];
                const bool lost = i >= openCount;
                r.index = lost ? i - openCount : i;
                const Lead &lead = lost ? lostRead.at(r.index) : openRead.at(r.index);
                if (!lost && isClosedStatus(lead.status)) {
                    dropped[std::size_t(i)] = 1;
                    continue;
                }
                r.origin = lost                        ? LeadOrigin::Lost
                           : isHeldStatus(lead.status) ? LeadOrigin::Held
                                                       : LeadOrigin::Listable;
                r.keys = LeadRowKeys::of(lead);
            }
        },
        pool);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!dropped[i])
            rows[kept++] = std::move(rows[i]);
    }
    rows.resize(kept);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return newestFirst(a.keys, b.keys); });
    // The open leads in the same order, so that leads() is newest first too.
    Prepared out;
    std::vector<int> openOrder;
    std::vector<int> lostOrder;
    openOrder.reserve(std::size_t(openIn.size()));
    lostOrder.reserve(std::size_t(lostIn.size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        Row &r = rows[row];
        std::vector<int> &order = r.origin == LeadOrigin::Lost ? lostOrder : openOrder;
        order.push_back(r.index);
        r.index = int(order.size() - 1);
    }
    out.open = inOrder(std::move(openIn), openOrder);
    out.lost = inOrder(std::move(lostIn), lostOrder);
    out.ids.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Lead &lead = leadOf(out, rows[row]);
        out.ids.push_back(lead.id);
        if (lead.isNew)
            out.newRows.push_back(int(row));
    }
    out.rows = std::move(rows);
    return out;
}

const Lead &LeadListModel::leadAt(int row) const
{
    const Row &r = m_rows[std::size_t(row)];
    return r.origin == LeadOrigin::Lost ? m_lost.at(r.index) : m_open.at(r.index);
}

const Lead *LeadListModel::findLead(qint64 id, bool lost) const
{
    // The rows hold every lead of both lists, each list's leads in its own order.
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        if (m_ids[row] == id && (m_rows[row].origin == LeadOrigin::Lost) == lost)
            return &leadAt(int(row));
    }
    return nullptr;
}

int LeadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LeadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant LeadListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Lead &lead = leadAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return lead.name;
    case IdRole:
        return lead.id;
    case StatusRole:
        return lead.status;
    case PhoneRole:
        return lead.phone;
    case LostRole:
        return originAt(index.row()) == LeadOrigin::Lost;
    case IsNewRole:
        return lead.isNew;
    default:
        return {};
    }
}

QHash<int, QByteArray> LeadListModel::roleNames() const
{
    QHash<int, QByteArray> names = RegisterModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(StatusRole, "status");
    names.insert(PhoneRole, "phone");
    names.insert(LostRole, "lost");
    names.insert(IsNewRole, "isNew");
    return names;
}

QVariant LeadListModel::sortKey(int row, int) const
{
    const LeadRowKeys &k = keysAt(row);
    return k.createdDay.isValid() ? double(k.createdMs) : 0.0;
}

QString LeadListModel::buildSearchIndex(int row) const
{
    const LeadRowKeys &k = keysAt(row);
    return k.name + u' ' + k.phone + u' ' + k.email;
}
