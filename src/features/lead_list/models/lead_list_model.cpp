/*
 * Holds open and lost leads in one list, sorted newest first, with the ids and the "new" rows kept
 * in vectors beside it. A whole list comes in through prepare(), which filters, sorts and indexes
 * records without touching the model, and setPrepared(), which swaps the result in with one reset.
 * Single leads are replaced or removed in place, and then m_ids, m_newRows, m_lostCount and the
 * base class's caches have to follow the rows by hand. Every change raises the revision, by which
 * LeadFilterProxy knows that its marks are out of date.
 */
#include "features/lead_list/models/lead_list_model.h"

#include "core/register/parallel.h"
#include "features/leads/models/product_options.h"

#include <algorithm>

namespace {

bool newestFirst(const LeadRowKeys &a, const LeadRowKeys &b)
{
    // Two undated leads compare as equal whatever their createdMs, so the stable sort leaves them
    // in the order they arrived.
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

} // namespace

LeadListModel::LeadListModel(QObject *parent) : RegisterModel(parent) {}

bool LeadListModel::isHeldStatus(const QString &status)
{
    return status == u"LMS_ONBOARDING" || status == u"PENDING_ONBOARDING" ||
           status == u"PENDING_APPROVAL" || status == u"CONVERTED";
}

void LeadListModel::setLeads(const QList<Lead> &open, const QList<Lead> &lost)
{
    prepareCatalogue();
    setPrepared(prepare(open, lost));
}

void LeadListModel::setLostLeads(const QList<Lead> &lost)
{
    prepareCatalogue();
    // The open leads go back in as the records they already have; only the lost ones are built
    // anew.
    setPrepared(prepare(records(false), lead_records::of(lost)));
}

void LeadListModel::setPrepared(Prepared prepared)
{
    beginResetModel();
    // The old rows are handed over to be freed elsewhere, so that dropping a long list does not
    // hold up the reset.
    register_core::releaseInBackground(std::exchange(m_rows, std::move(prepared.rows)));
    m_ids = std::move(prepared.ids);
    m_newRows = std::move(prepared.newRows);
    // Prepared carries no count of lost leads, so it is taken from the rows here.
    m_lostCount = 0;
    for (const Row &r : m_rows)
        m_lostCount += r.origin == LeadOrigin::Lost;
    // Raised before endResetModel(), because the proxy reads revision() for its notes while the
    // reset is being signalled.
    ++m_revision;
    resetCaches();
    endResetModel();
}

void LeadListModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    // The origin has to be read before the row is erased.
    if (m_rows[std::size_t(row)].origin == LeadOrigin::Lost)
        --m_lostCount;
    m_rows.erase(m_rows.begin() + row);
    m_ids.erase(m_ids.begin() + row);
    // Row numbers after the removed one drop by one: with {1, 4, 7}, removing row 4 leaves {1, 6},
    // and removing row 5 leaves {1, 4, 6}.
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
    // Runs from the bottom up, so that a removal does not shift the rows still to be looked at. An
    // open lead with the same id stays.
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
    // One record is built and shared by every row that has the id.
    const LeadRecordPtr fresh = LeadRecord::of(lead);
    const LeadRowKeys &k = fresh->keys;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_ids[std::size_t(row)] != lead.id)
            continue;
        const Row &r = m_rows[std::size_t(row)];
        const bool lost = r.origin == LeadOrigin::Lost;
        // A changed creation time may change the order, so it outweighs the other two cases. A
        // lost row stays in place whatever its new status.
        if (r.keys().createdDay != k.createdDay || r.keys().createdMs != k.createdMs)
            moves = true;
        else if (!lost && isClosedStatus(lead.status))
            closed.push_back(row);
        else
            changed.push_back(row);
    }
    if (changed.empty() && closed.empty() && !moves)
        return false;
    // Raised before any signal goes out, so that listeners already see the new revision.
    ++m_revision;
    if (moves) {
        // The lists hold pointers, so swapping entries here leaves the current rows untouched
        // until the reset. If the lead is now won or lost, prepare() drops it from the open ones.
        LeadRecords open = records(false);
        LeadRecords lost = records(true);
        for (LeadRecords *list : {&open, &lost}) {
            for (LeadRecordPtr &entry : *list) {
                if (entry->keys.id == lead.id)
                    entry = fresh;
            }
        }
        prepareCatalogue();
        setPrepared(prepare(std::move(open), std::move(lost)));
        return true;
    }
    // Rows changed in place come before the closed ones: removing a row first would make the
    // numbers in changed wrong.
    for (int row : changed) {
        Row &r = m_rows[std::size_t(row)];
        // A lost row stays Lost; an open one may switch between Held and Listable with its new
        // status.
        if (r.origin != LeadOrigin::Lost)
            r.origin = isHeldStatus(lead.status) ? LeadOrigin::Held : LeadOrigin::Listable;
        r.record = fresh;
        // The place found serves for inserting too and keeps the list ascending, as removeRowAt()
        // needs: row 5 turning new makes {2, 9} into {2, 5, 9}.
        const auto at = std::lower_bound(m_newRows.begin(), m_newRows.end(), row);
        const bool listed = at != m_newRows.end() && *at == row;
        if (lead.isNew && !listed)
            m_newRows.insert(at, row);
        else if (!lead.isNew && listed)
            m_newRows.erase(at);
        // Comes before the signal, since a listener may read the row at once.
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
    // The result is dropped: the call is made only so that the catalogue is built before worker
    // threads read it.
    ProductOptions::canonical(QStringLiteral("A"));
}

LeadListModel::Prepared LeadListModel::prepare(const QList<Lead> &open, const QList<Lead> &lost,
                                               QThreadPool *pool)
{
    // pool serves to build the records; the sorting and indexing in the other overload run on the
    // calling thread.
    return prepare(lead_records::of(open, pool), lead_records::of(lost, pool), pool);
}

LeadListModel::Prepared LeadListModel::prepare(LeadRecords openIn, LeadRecords lostIn,
                                               QThreadPool *)
{
    std::vector<Row> rows;
    rows.reserve(openIn.size() + lostIn.size());
    for (LeadRecordPtr &r : openIn) {
        // Only the open list is checked, so a lead with status "LOST" still gets its row when it
        // comes in the lost list.
        if (isClosedStatus(r->keys.status))
            continue;
        const LeadOrigin origin =
            isHeldStatus(r->keys.status) ? LeadOrigin::Held : LeadOrigin::Listable;
        rows.push_back(Row{origin, std::move(r)});
    }
    for (LeadRecordPtr &r : lostIn)
        rows.push_back(Row{LeadOrigin::Lost, std::move(r)});
    // Frees the emptied lists, and with them the records left out above, before the sort asks for
    // memory.
    LeadRecords().swap(openIn);
    LeadRecords().swap(lostIn);
    // Open leads were added first, so at equal times they stand before lost ones.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return newestFirst(a.keys(), b.keys()); });
    Prepared out;
    out.ids.reserve(rows.size());
    // Indexed after the sort, as both vectors go by final row numbers; going upwards leaves
    // newRows ascending.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        out.ids.push_back(rows[row].keys().id);
        if (rows[row].keys().isNew)
            out.newRows.push_back(int(row));
    }
    out.rows = std::move(rows);
    return out;
}

LeadRecords LeadListModel::records(bool lost) const
{
    LeadRecords out;
    // Exact as long as m_lostCount is: of 10 rows with 3 lost, it reserves 3 or 7.
    out.reserve(lost ? std::size_t(m_lostCount) : m_rows.size() - std::size_t(m_lostCount));
    for (const Row &r : m_rows) {
        if ((r.origin == LeadOrigin::Lost) == lost)
            out.push_back(r.record);
    }
    return out;
}

QList<Lead> LeadListModel::leads() const
{
    return lead_records::leadsOf(records(false));
}

QList<Lead> LeadListModel::lostLeads() const
{
    return lead_records::leadsOf(records(true));
}

Lead LeadListModel::leadAt(int row) const
{
    // Each call decodes the JSON again, so loops should prefer keysAt(). When decoding throws, the
    // lead comes back with only its id and status set.
    return m_rows[std::size_t(row)].record->lead();
}

int LeadListModel::rowOf(qint64 id, bool lost) const
{
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        // An id may be in both lists, so the origin has to match too. It is looked at only once
        // the id fits, which keeps the scan within m_ids.
        if (m_ids[row] == id && (m_rows[row].origin == LeadOrigin::Lost) == lost)
            return int(row);
    }
    return -1;
}

std::optional<Lead> LeadListModel::findLead(qint64 id, bool lost) const
{
    const int row = rowOf(id, lost);
    if (row < 0)
        return std::nullopt;
    return leadAt(row);
}

bool LeadListModel::hasLead(qint64 id, bool lost) const
{
    return rowOf(id, lost) >= 0;
}

int LeadListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LeadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant LeadListModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, out of range or from another model gives an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LeadRowKeys &keys = keysAt(index.row());
    switch (role) {
    // The name and the phone are not read from the keys, so these two roles decode the whole lead
    // on each call.
    case Qt::DisplayRole:
        return leadAt(index.row()).name;
    case IdRole:
        return keys.id;
    case StatusRole:
        return keys.status.text();
    case PhoneRole:
        return leadAt(index.row()).phone;
    case LostRole:
        return originAt(index.row()) == LeadOrigin::Lost;
    case IsNewRole:
        return keys.isNew;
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
    // Undated leads get 0.0, below any positive createdMs. A double holds whole milliseconds
    // exactly up to 2^53.
    return k.createdDay.isValid() ? double(k.createdMs) : 0.0;
}

QString LeadListModel::buildSearchIndex(int row) const
{
    // The name, the phone and the e-mail with a blank between, as the keys hold them.
    return QString::fromUtf8(keysAt(row).contact());
}
