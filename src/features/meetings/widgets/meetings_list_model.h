#pragma once

// The rows of a meetings list as a flat model: a header per day group followed by its
// meetings. Rebuilt from the controller's meetings whenever they change.

#include "features/meetings/models/meeting_records.h"
#include "features/meetings/widgets/meetings_list_rows.h"

#include "core/utils/date_utils.h"

#include <QAbstractListModel>
#include <QSet>
#include <optional>

class CrmMeetingsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { KindRole = Qt::UserRole + 1, MeetingIdRole, CountRole };
    enum class Kind { Header, Meeting };

    struct Item
    {
        Kind kind = Kind::Meeting;
        QString label; // a header's label
        int count = 0; // a header's number of meetings
        CrmMeeting meeting;
        CrmMeetingRowFacts facts;
        bool selected = false;
        bool busy = false;
    };

    explicit CrmMeetingsListModel(QObject *parent = nullptr);

    // canAct: Start and Complete can be run here (the row actions are set).
    void setMeetings(const QList<CrmMeeting> &meetings, bool canFilter, bool inCampaign,
                     bool canAct, const QDateTime &now = date_utils::nowUtc());
    void setHighlight(std::optional<qint64> selectedId, const QSet<qint64> &busy);

    const Item &item(int row) const { return m_items.at(row); }
    int meetingCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Item> m_items;
};
