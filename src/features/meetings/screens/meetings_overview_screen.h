#pragma once

// The plain "Meetings" page: the overview (KPI tiles and filters) over the meetings list of
// the user's scope. A row opens the meeting's detail; the list reloads when it closes.

#include <QVariantMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CrmMeetingsListController;
class CrmMeetingsListView;
class CrmMeetingsOverview;
struct CrmMeeting;

class MeetingsOverviewScreen : public QWidget
{
    Q_OBJECT

public:
    // args: "meetingsView", the view to open on (a key of the views table).
    explicit MeetingsOverviewScreen(const QVariantMap &args = {}, QWidget *parent = nullptr);
    ~MeetingsOverviewScreen() override;

    CrmMeetingsListController *controller() const { return m_controller; }
    CrmMeetingsListView *listView() const { return m_list; }

private:
    QCoro::Task<> openMeeting(CrmMeeting meeting);

    CrmMeetingsListController *m_controller = nullptr;
    CrmMeetingsOverview *m_overview = nullptr;
    CrmMeetingsListView *m_list = nullptr;
};
