/*
 * Flattens grouped meetings into one list of header and meeting items, each meeting with its
 * display facts worked out in advance. setMeetings() replaces the items inside a model reset,
 * while setHighlight() changes two flags in place and announces just the rows that differ. A reset
 * clears those flags, so the highlight has to be applied again after it.
 */
#include "features/meetings/widgets/meetings_list_model.h"

CrmMeetingsListModel::CrmMeetingsListModel(QObject *parent) : QAbstractListModel(parent) {}

void CrmMeetingsListModel::setMeetings(const QList<CrmMeeting> &meetings, bool canFilter,
                                       bool inCampaign, bool canAct, const QDateTime &now)
{
    beginResetModel();
    m_items.clear();
    for (const CrmMeetingGroup &group : crmMeetingGroups(meetings, now)) {
        Item header;
        header.kind = Kind::Header;
        header.label = group.label;
        header.count = static_cast<int>(group.rows.size());
        m_items.append(header);
        // The rows are indexes into the list that was grouped, so both must be the same list. Two
        // groups holding three meetings give five items.
        for (int row : group.rows) {
            Item item;
            item.meeting = meetings.at(row);
            item.facts = crmMeetingRowFacts(item.meeting, canFilter, inCampaign, now);
            // An empty action also takes the button out of the row's layout, painting and clicks.
            if (!canAct)
                item.facts.action.clear();
            m_items.append(item);
        }
    }
    endResetModel();
}

void CrmMeetingsListModel::setHighlight(std::optional<qint64> selectedId, const QSet<qint64> &busy)
{
    for (int i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if (item.kind != Kind::Meeting)
            continue;
        const bool selected = selectedId && *selectedId == item.meeting.id;
        const bool isBusy = busy.contains(item.meeting.id);
        if (selected != item.selected || isBusy != item.busy) {
            item.selected = selected;
            item.busy = isBusy;
            emit dataChanged(index(i), index(i));
        }
    }
}

int CrmMeetingsListModel::meetingCount() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const Item &i) { return i.kind == Kind::Meeting; }));
}

int CrmMeetingsListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant CrmMeetingsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.kind == Kind::Header ? item.label : item.facts.title;
    case KindRole:
        return static_cast<int>(item.kind);
    case MeetingIdRole:
        // A header carries a default-made meeting, whose id must not be handed out.
        return item.kind == Kind::Meeting ? QVariant(item.meeting.id) : QVariant();
    case CountRole:
        return item.count;
    default:
        return {};
    }
}

Qt::ItemFlags CrmMeetingsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (m_items.at(index.row()).kind == Kind::Header)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
