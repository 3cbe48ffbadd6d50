#pragma once

// A meetings list: the heading of the current view with its count, the meetings grouped by day
// (overdue ones gathered under "Overdue"), an empty state that says why nothing shows, the next
// page loaded near the end, and per row Join, Start or Complete and a small menu.

#include "features/meetings/models/meeting_records.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmMeetingsListController;
class CrmMeetingsListModel;
class LoadedStateView;
class MtgEmpty;
class QLabel;
class QListView;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class CrmMeetingsListView : public QWidget
{
    Q_OBJECT

public:
    // wide: the list stands beside a detail pane; the selected meeting's row is highlighted.
    CrmMeetingsListView(CrmMeetingsListController *controller, bool wide,
                        QWidget *parent = nullptr);
    ~CrmMeetingsListView() override;

    // A header shown above the list's heading (the overview); the view takes it.
    void setHeader(QWidget *header);
    // Awaited after every change made from a row.
    void setOnChanged(std::function<QCoro::Task<>()> onChanged);

    CrmMeetingsListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }

    // Row operations (also what the row's buttons and menu run).
    QCoro::Task<> runStart(CrmMeeting meeting);
    QCoro::Task<> runComplete(CrmMeeting meeting);
    QCoro::Task<> removeFromCampaign(CrmMeeting meeting);
    QCoro::Task<> moveToCampaign(CrmMeeting meeting);
    void join(const CrmMeeting &meeting);
    // The menu entries a row offers, in order.
    QStringList menuEntries(const CrmMeeting &meeting) const;

signals:
    // A row (or "Open details") asks to open the meeting.
    void openRequested(const CrmMeeting &meeting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fitList();
    void refreshState();
    void showMenu(const CrmMeeting &meeting, const QPoint &globalPos);
    QCoro::Task<> runAction(CrmMeeting meeting, bool start);
    QCoro::Task<> afterCampaignChange();
    QCoro::Task<> notifyChanged();

    CrmMeetingsListController *m_controller = nullptr;
    bool m_wide = false;
    CrmMeetingsListModel *m_model = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_headingIcon = nullptr;
    QLabel *m_headingText = nullptr;
    QLabel *m_badge = nullptr;
    QToolButton *m_refresh = nullptr;
    QProgressBar *m_reloadBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    QString m_stateKey; // the view the block's running or last load asked for
    MtgEmpty *m_empty = nullptr;
    QWidget *m_moreSpinner = nullptr;
    QSet<qint64> m_running;
    std::function<QCoro::Task<>()> m_onChanged;
    int m_shownRevision = -1;
    bool m_shownCanFilter = false;
};
