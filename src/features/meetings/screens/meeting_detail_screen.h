#pragma once

// One client or associate meeting: who, when and where, attendees, invite, campaign, agenda,
// meeting log with its places, notes, cancellation, and the bar to join, start, complete or
// cancel it. Reloads itself and tells its opener after every change it makes.

#include "features/meetings/models/meeting_records.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// Tells whoever listens that a meeting was changed from a meeting screen opened by route (the
// lists reload on it).
class MeetingChangeNotifier : public QObject
{
    Q_OBJECT
public:
    static MeetingChangeNotifier *instance();
signals:
    void meetingChanged(qint64 meetingId);
};

// Routes of the meetings hub's screens that this screen opens when they are registered; the
// controls that lead there are hidden while they are not.
namespace meeting_detail_links {
// Args: partyType, partyId, partyName, mayWork.
inline QString partyTimeline()
{
    return QStringLiteral("/crm/parties/timeline");
}
// Args: partyType, partyId, partyName, meetingId, meetingTitle. A true result means changed.
inline QString aiMessage()
{
    return QStringLiteral("/crm/meetings/ai-message");
}
// Args: campaignId (absent for none), meetingIds. A true result means moved.
inline QString campaignPicker()
{
    return QStringLiteral("/crm/meeting-campaigns/move");
}
} // namespace meeting_detail_links

class CrmMeetingDetailScreen : public QWidget
{
    Q_OBJECT
public:
    using ChangedCallback = std::function<QCoro::Task<>()>;

    CrmMeetingDetailScreen(qint64 meetingId, std::optional<CrmMeeting> initial,
                           ChangedCallback onChanged, std::function<void()> onClose = {},
                           QWidget *parent = nullptr);
    ~CrmMeetingDetailScreen() override;

    std::optional<CrmMeeting> meeting() const { return m_meeting; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool twoColumns() const { return m_twoColumns; }

    QCoro::Task<> load();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Action = std::function<QCoro::Task<bool>(QWidget *, CrmMeeting)>;
    QCoro::Task<> run(Action action);
    QCoro::Task<> resendInvite();
    QCoro::Task<> moveCampaign(bool remove);
    QCoro::Task<bool> takeOutOfCampaign();
    QCoro::Task<> afterChange();
    void rebuild();
    QWidget *header(const CrmMeeting &m);
    QWidget *campaign(const CrmMeeting &m);
    QWidget *whenWhere(const CrmMeeting &m);
    QWidget *people(const CrmMeeting &m);
    QWidget *invite(const CrmMeeting &m);
    QWidget *progress(const CrmMeeting &m);
    QWidget *textCard(const QString &name, const QString &icon, const QString &title,
                      const QString &text);
    QWidget *actionBar(const CrmMeeting &m);
    QWidget *locationValue(const QString &place, std::optional<double> lat,
                           std::optional<double> lng);
    void openTimeline(const CrmMeeting &m);
    void openAiMessage(const CrmMeeting &m);
    bool wantsTwoColumns() const;

    qint64 m_meetingId = 0;
    std::optional<CrmMeeting> m_meeting;
    ChangedCallback m_onChanged;
    std::function<void()> m_onClose;
    LiveState *m_live = nullptr;
    bool m_loading = true;
    quint64 m_loadSeq = 0;
    bool m_busy = false;
    bool m_twoColumns = false;
    QString m_error;

    QToolButton *m_ai = nullptr;
    QToolButton *m_refresh = nullptr;
    QScrollArea *m_scroll = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_bar = nullptr;
    QVBoxLayout *m_barHolder = nullptr;
};
