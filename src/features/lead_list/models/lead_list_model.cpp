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

// The lead at index, moved out when the list is not shared (a shared one is copied from).
Lead take(QList<Lead> &list, int index)
{
    if (list.isDetached())
        return std::move(list[index]);
    return list.at(index);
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
    m_newRows = std::move(prepared.newRows);
    ++m_revision;
    resetCaches();
    endResetModel();
}

bool LeadListModel::replaceLead(const Lead &lead)
{
    std::vector<int> changed;
    bool moves = false;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const Row &r = m_rows[std::size_t(row)];
        const Lead &old = leadAt(row);
        if (old.id != lead.id)
            continue;
        changed.push_back(row);
        const bool lost = r.origin == LeadOrigin::Lost;
        if (old.createdAt != lead.createdAt || (!lost && isClosedStatus(lead.status)))
            moves = true;
    }
    if (changed.empty())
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
    out.open.reserve(openIn.size());
    out.lost.reserve(lostIn.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        Row &r = rows[row];
        QList<Lead> &to = r.origin == LeadOrigin::Lost ? out.lost : out.open;
        to.append(take(r.origin == LeadOrigin::Lost ? lostIn : openIn, r.index));
        r.index = int(to.size() - 1);
        if (to.constLast().isNew)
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
