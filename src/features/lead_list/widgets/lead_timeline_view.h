#pragma once

// The "Activity timeline" section of the lead detail pane: the lead's meetings that can be
// started or completed now, as cards on top, and under them a bounded, scrolling list of the
// lead's events, newest first, grouped by calendar day. The pane loads the timeline and the
// meetings and hands them over; the section runs the meeting actions itself (one at a time
// for the whole pane) and reports every change through activityLogged.

#include "features/lead_meetings/models/meetings_dashboard_model.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_timeline_entry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}

class LiveState;
class QVBoxLayout;
class QScrollArea;

class LeadTimelineView : public QWidget
{
    Q_OBJECT
public:
    struct KindStyle
    {
        QRgb color;
        QString icon;
    };
    struct DayGroup
    {
        QDate date;
        QString label;
        QList<LeadTimelineEntry> entries;
    };

    explicit LeadTimelineView(QWidget *parent = nullptr);

    // While loading the spinner shows whatever the lead: the lead is kept for the content. A
    // lead whose made "Lead created" entry reads the same, on the same day, changes nothing.
    void setLead(const Lead &lead);
    // No entries and loading: another lead's timeline is on its way.
    void clearForLoading();
    // Loading hides the meeting cards and shows a spinner in the list.
    void setLoading(bool loading);
    // The loaded timeline and meetings; ends loading.
    void setContent(const QList<LeadTimelineEntry> &timeline,
                    const QList<DashboardMeeting> &meetings);

    bool isLoading() const { return m_loading; }
    bool isMeetingActionRunning() const { return m_meetingRunning; }

    static KindStyle kindStyle(const QString &eventType);
    // "Today", "Yesterday" (calendar days of the machine's clock), else "d MMM" ("d MMM y"
    // for another year than now's).
    static QString dayLabel(const QDateTime &time, const QDateTime &now);
    // The entries newest first, with a made "Lead created" entry when the server sent none,
    // grouped by calendar date in the order the groups' first entries come.
    static QList<DayGroup> groups(const QList<LeadTimelineEntry> &timeline, const Lead &lead,
                                  const QDateTime &now);
    // The blue line under a MEETING event of a loaded meeting.
    static QString meetingLine(const DashboardMeeting &meeting);

    QCoro::Task<> startMeeting(DashboardMeeting meeting);
    QCoro::Task<> completeMeeting(DashboardMeeting meeting);
    QCoro::Task<> openMeeting(DashboardMeeting meeting);

signals:
    // A meeting changed: the pane reloads its timeline and the list.
    void activityLogged();

private:
    void rebuild();
    QWidget *entryWidget(const LeadTimelineEntry &entry, bool last, QWidget *parent);
    QWidget *detailWidget(const LeadTimelineDetail &detail, QWidget *parent);
    std::optional<DashboardMeeting> meetingFor(const LeadTimelineEntry &entry) const;
    void setMeetingRunning(bool running);

    send::SendGuard *m_meetingSend = nullptr;
    // Outcome notes typed for a meeting whose completion did not go through (the location
    // prompt closed, the request failed): offered again on the next try.
    QHash<qint64, QString> m_draftNotes;
    Lead m_lead;
    bool m_hasLead = false;
    QDate m_builtOn; // the India day of the last rebuild not loading
    bool m_loading = true;
    bool m_meetingRunning = false;
    QList<LeadTimelineEntry> m_timeline;
    QList<DashboardMeeting> m_meetings;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QScrollArea *m_scroll = nullptr;
};
