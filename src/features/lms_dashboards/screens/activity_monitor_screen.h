#pragma once

// "Activity Monitor": the root users' live feed of what people do across the company, newest
// first, growing by itself every 5 seconds; who is active now, the last 24 hours by category,
// the recorder's health, filters, any row's detail and the report of the filtered feed.

#include "features/lms_dashboards/services/activity_records.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ActivitySelectionFade;
class AssetSearchField;
class LiveState;
class LoadedStateView;
class QLabel;
class QBoxLayout;
class QHBoxLayout;
class QListView;
class QVariantAnimation;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace activity_monitor {
inline constexpr int kMaxRows = 400;
// A poll page (oldest first) put on top of the rows, newest first, cut to the cap.
QList<ActivityRow> mergePoll(const QList<ActivityRow> &rows, const QList<ActivityRow> &page, int cap = kMaxRows);
// yyyy-MM-dd in India time, empty for none.
QString dayKey(const QDateTime &at);
// "Undated", "Today", "Yesterday", else "Monday, 3 Mar 2026".
QString dayLabel(const QString &key, const QDateTime &at, const QDateTime &now);
// The person's name from the active people, else the rows, else the login.
QString nameFor(const QString &username, const std::optional<ActivitySummary> &summary,
                const QList<ActivityRow> &rows);
// "now", "59s ago", "1m ago", "1h ago", "1d ago"; empty for none.
QString ago(const QDateTime &at, const QDateTime &now);
// The same, from the app clock's now.
QString ago(const QDateTime &at);
// The name when not blank, else the login, else "Not signed in".
QString displayName(const QString &username, const QString &name);
// The person the avatar and identity block show: "username" and "full_name" (the trimmed name,
// or empty when it is the login itself).
QJsonObject personMap(const QString &username, const QString &name);
// The recorder's trouble, or empty.
QString recorderWarning(const ActivitySummary &s);
// "1200 rows stored  ·  kept 90 days  ·  since 3 Mar 2026".
QString recorderFooter(const ActivitySummary &s);
// The categories with a count above 0, highest first (equal counts in table order).
QList<QPair<ActivityCategory, qint64>> dayBars(const ActivitySummary &s);
// Where a narrow tile's pills stand in a text column of the given width, from (0, 0): they
// flow onto further lines rather than being cut at the edge.
QList<QRect> pillPlaces(const ActivityRow &row, int width);
} // namespace activity_monitor

// The feed's entries: day headers and rows.
class ActivityFeedModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Entry
    {
        bool header = false;
        QString label;
        int count = 0;
        int row = -1;
    };
    enum Role { EntryRole = Qt::UserRole + 1 };
    explicit ActivityFeedModel(QObject *parent = nullptr);
    void setRows(const QList<ActivityRow> *rows, QSet<qint64> fresh);
    const Entry &entry(int i) const { return m_entries.at(i); }
    const ActivityRow &rowOf(const Entry &e) const { return m_rows->at(e.row); }
    bool isFresh(qint64 id) const { return m_fresh.contains(id); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const QList<ActivityRow> *m_rows = nullptr;
    QList<Entry> m_entries;
    QSet<qint64> m_fresh;
};

class ActivityMonitorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityMonitorScreen(QWidget *parent = nullptr);
    ~ActivityMonitorScreen() override;

    QCoro::Task<> load();
    QCoro::Task<> poll();
    QCoro::Task<> refreshSummary();
    QCoro::Task<> download();
    void toggleLive();
    void applyFilters(ActivityFilters filters);
    void onSearchChanged(const QString &text);
    void pickCategory(const QString &code);
    void pickPerson(const QString &username);
    void clearFilters();
    void showDetail(const ActivityRow &row);

    bool isLoading() const { return m_loading; }
    bool isLive() const { return m_liveFeed; }
    const QList<ActivityRow> &rows() const { return m_rows; }
    qint64 latestId() const { return m_latestId; }
    const QSet<qint64> &freshIds() const { return m_fresh; }
    const ActivityFilters &filters() const { return m_filters; }
    const std::optional<ActivitySummary> &summary() const { return m_summary; }
    std::optional<QString> error() const { return m_error; }
    QStringList statTexts() const;
    ActivityFeedModel *feedModel() const { return m_model; }
    // How long the selected look takes to move between person lines or category bars.
    static int s_selectionMs;

signals:
    void loaded();
    void polled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restartTimers();
    bool mayReloadQuietly() const;
    int beginQuietReload();
    void endQuietReload();
    void render();
    void renderSide();
    bool isWide() const;
    // The summary's figures are on show: there is one, and no failure stands alone.
    bool figuresShown() const;

    LiveState *m_live = nullptr;
    bool m_loading = true;
    bool m_downloading = false;
    bool m_liveFeed = true;
    QList<ActivityRow> m_rows;
    std::optional<ActivitySummary> m_summary;
    std::optional<QString> m_error;
    qint64 m_latestId = 0;
    QSet<qint64> m_fresh;
    ActivityFilters m_filters;
    quint64 m_loadGeneration = 0;
    // What the rows and figures on show missed: the feed or the summary failed to reload.
    bool m_feedBehind = false;
    bool m_summaryBehind = false;
    QString m_behindText;
    int m_quietRunning = 0;
    int m_quietLoad = 0;
    QString m_pendingSearch;
    QTimer *m_feedTimer = nullptr;
    QTimer *m_summaryTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QTimer *m_searchTimer = nullptr;
    ActivityFeedModel *m_model = nullptr;
    QLabel *m_stats = nullptr;
    QToolButton *m_liveButton = nullptr;
    QToolButton *m_reload = nullptr;
    QToolButton *m_download = nullptr;
    AssetSearchField *m_search = nullptr;
    QVBoxLayout *m_chips = nullptr;
    QVBoxLayout *m_person = nullptr;
    QStackedWidget *m_stack = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_clear = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_side = nullptr;
    QHBoxLayout *m_main = nullptr;
    QBoxLayout *m_toolLine = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    // The "Failed only" chip's look, 0 off to 1 on, moving to its target over 150 ms.
    qreal m_failedShown = 0;
    qreal m_failedTarget = 0;
    QVariantAnimation *m_failedAnim = nullptr;
    QPointer<QPushButton> m_failedChip;
    QVBoxLayout *m_sideColumn = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_progressLine = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_feedHead = nullptr;
    QWidget *m_inlineBox = nullptr;
    ActivitySelectionFade *m_personFade = nullptr;
    ActivitySelectionFade *m_categoryFade = nullptr;
    QVBoxLayout *m_inline = nullptr;
    QLabel *m_feedHeader = nullptr;
    QToolButton *m_liveBadge = nullptr;
    QWidget *m_footer = nullptr;
    QVBoxLayout *m_footerLayout = nullptr;
};
