#pragma once

// The LMS follow-ups page: the insight banner, the status tiles, the meeting strip, the
// filters, the results bar with the sort, one page of lead cards and the pagination bar. Its
// own FollowUpController holds every choice, so two open dashboards never share them.

#include "features/lead_followups/models/followup_controller.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLineEdit;
class QPixmap;
class QScrollArea;
class QVBoxLayout;

class FollowUpScreen : public QWidget
{
    Q_OBJECT
public:
    struct Args
    {
        std::optional<qint64> leadId;
        bool openMeetings = false;
        bool openFollowUps = false;
        QString initialStatus;
    };
    explicit FollowUpScreen(QWidget *parent = nullptr);
    explicit FollowUpScreen(Args args, QWidget *parent = nullptr);
    ~FollowUpScreen() override;

    FollowUpController *controller() const { return m_controller; }
    bool canEditFollowUps() const { return m_canEditFollowUps; }
    bool canEditMeetings() const { return m_canEditMeetings; }
    // "Showing 1–10 of 23 leads".
    static QString resultsText(int total, int page, int size);

    static constexpr int kFiltersWideAbove = 900;
    static constexpr int kListSwitchMs = 260;
    // The filter row wraps at proportional widths when its room exceeds 900, else it is one
    // sideways-scrolling row at fixed widths.
    bool filtersWide() const;

signals:
    void rightsLoaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadRights();
    void refresh();
    QWidget *banner(const QMap<QString, int> &counts,
                    const QHash<followup_insights::MeetingState, int> &meetingCounts,
                    const QList<QJsonObject> &filtered);
    QWidget *statusTiles(const QMap<QString, int> &counts);
    QWidget *meetingStrip(const QHash<followup_insights::MeetingState, int> &meetingCounts);
    QWidget *filterRow();
    QWidget *resultsBar(int total, int page);
    QWidget *emptyState();
    QWidget *pagination(int total, int page);
    QCoro::Task<> pickRange(bool meeting);
    void aiBrief(const QJsonObject &lead);
    void scrollToList();
    void switchList(const QPixmap &before);
    int filterWidth() const;
    void sizeFilters();

    FollowUpController *m_controller = nullptr;
    QPointer<QWidget> m_holder;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QLineEdit *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_resultsBar = nullptr;
    QList<QWidget *> m_rebuilt;
    int m_load = 0;
    int m_lastPage = 0;
    bool m_canEditFollowUps = false;
    bool m_canEditMeetings = false;
    QString m_listKey;
    QList<QPair<QPointer<QWidget>, double>> m_filterShares;
    bool m_filtersWide = false;
    int m_tilesPerRow = 0;
    bool m_compactPages = false;
    int m_keptScroll = 0;
    QPointer<class QAbstractAnimation> m_scrollBack;
};
