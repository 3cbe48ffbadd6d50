#pragma once

// A lead meeting that can be started now, or that runs and can be completed, as a card at the
// top of the lead's activity timeline: what and when, its bucket, and one button that starts
// or completes it. While any meeting action of the pane runs, the button is a spinner. A tap
// beside the button asks to open the meeting's details.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include <QWidget>

class LeadActionButton;
class Spinner;

class ActiveMeetingCard : public QWidget
{
    Q_OBJECT
public:
    ActiveMeetingCard(const DashboardMeeting &meeting, bool busy, QWidget *parent = nullptr);

    // In progress when the server lets it be completed.
    static bool inProgress(const DashboardMeeting &meeting) { return meeting.canComplete; }
    // The scheduled time in India time ("03:00 PM"), the place and, for a running meeting,
    // where it was started, joined with " · ".
    static QString summaryLine(const DashboardMeeting &meeting);

    const DashboardMeeting &meeting() const { return m_meeting; }
    void setBusy(bool busy);

signals:
    void startRequested(const DashboardMeeting &meeting);
    void completeRequested(const DashboardMeeting &meeting);
    void openRequested(const DashboardMeeting &meeting);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DashboardMeeting m_meeting;
    QColor m_accent;
    LeadActionButton *m_button = nullptr;
    Spinner *m_spinner = nullptr;
};
