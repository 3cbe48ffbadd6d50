#pragma once

// The LMS page "Lead Insights": the server's dashboard of the leads that match a range and a
// set of filters. One load routine; the newest load is the only one that may change the state;
// a failed reload keeps the last figures behind a notice that says so, with Retry.

#include "features/lead_insights/models/lead_insights.h"
#include "features/lead_insights/services/lead_insights_service.h"
#include "features/lead_insights/widgets/insights_charts.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class InsightsLeadsModel;
class LiveState;
#include <QScrollArea>
class QVBoxLayout;

class LeadInsightsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LeadInsightsScreen(QWidget *parent = nullptr);
    ~LeadInsightsScreen() override;

    inline static const QString kFailedText =
        QStringLiteral("Could not load insights. Pull down to try again.");

    // State, read by the cards and by tests.
    QString range() const { return m_range; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QStringList sources() const { return m_sources; }
    QStringList statuses() const { return m_statuses; }
    QStringList stages() const { return m_stages; }
    QStringList users() const { return m_users; }
    QString focus() const { return m_focus; }
    QString sort() const { return m_sort; }
    qint64 page() const { return m_page; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<LeadInsights> &insights() const { return m_insights; }
    QList<InsightsOption> userOptions() const { return m_userOptions; }
    bool showByOwner() const;
    bool hasActiveFilters() const;
    InsightsLeadsModel *leadsModel() const { return m_leadsModel; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Loads the answer for the current state; also Refresh, F5, the wheel past the top, Retry.
    QCoro::Task<> load();
    void setRange(const QString &key);
    QCoro::Task<> pickCustomRange();
    void toggleSource(const QString &value) { toggleFilter(m_sources, value); }
    void toggleStatus(const QString &value) { toggleFilter(m_statuses, value); }
    void toggleStage(const QString &value) { toggleFilter(m_stages, value); }
    void toggleUser(const QString &value) { toggleFilter(m_users, value); }
    void replaceSources(const QStringList &values) { replaceFilter(m_sources, values); }
    void replaceStatuses(const QStringList &values) { replaceFilter(m_statuses, values); }
    void replaceStages(const QStringList &values) { replaceFilter(m_stages, values); }
    void replaceUsers(const QStringList &values) { replaceFilter(m_users, values); }
    void clearFilters();
    QCoro::Task<> toggleFocus(QString key);
    QCoro::Task<> setSort(QString value);
    QCoro::Task<> goToPage(qint64 page);
    // The STATUS column filter: values that are stage options become stages.
    QCoro::Task<> applyStatusColumn(QStringList values);
    QCoro::Task<> applySourceColumn(QStringList values);
    QCoro::Task<> applyOwnerColumn(QStringList values);
    // A change from the cards: applied with page 1, reloaded, then the leads card into view.
    QCoro::Task<> filterFromTable(std::function<void()> change);

    // The range picker (tests replace it): the picked first and last day, or none.
    using RangePicker = std::function<QCoro::Task<std::optional<std::pair<QDate, QDate>>>(
        QWidget *context, QDate first, QDate last, QDate initialFrom, QDate initialTo)>;
    static void setRangePickerForTesting(RangePicker picker);

signals:
    // The state changed: the page body is built again.
    void changed();
    void loadFinished();

private:
    QWidget *buildHolder();
    void rebuild();
    void startLoad();
    // A changed filter: the leads start again from their first page.
    void loadFirstPage();
    // One filter's values toggled or replaced, then loadFirstPage().
    void toggleFilter(QStringList &filter, const QString &value);
    void replaceFilter(QStringList &filter, const QStringList &values);
    QWidget *buildFilterBar(bool wide);
    QWidget *buildContent(bool wide);
    QWidget *buildDashboard(const LeadInsights &li, bool wide);
    QWidget *buildAppliedStrip(const LeadInsights &li);
    QWidget *buildAttentionStrip(const LeadInsights &li);
    QWidget *buildLeadsCard(const LeadInsights &li, bool wide);
    QWidget *buildSourceCard(const LeadInsights &li);
    QWidget *buildStatusCard(const LeadInsights &li);
    QWidget *buildMatrixCard(const LeadInsights &li);
    QWidget *buildTrendCard(const LeadInsights &li);
    QWidget *buildOwnerCard(const LeadInsights &li, bool wide);
    QWidget *pickerButton(const QString &icon, const QString &label, QList<InsightsOption> options,
                          std::function<QStringList()> selected,
                          std::function<void(QStringList)> onChange, bool searchable,
                          bool colored);
    QWidget *columnFilter(const QString &head, const QString &title, QList<struct FilterSection> sections,
                          std::function<QStringList()> selected,
                          std::function<void(QStringList)> onApply, bool searchable);
    void scrollToLeads(bool animated);
    void openLead(qint64 id);

    QString m_range = QStringLiteral("MONTH");
    QDate m_from;
    QDate m_to;
    QStringList m_sources;
    QStringList m_statuses;
    QStringList m_stages;
    QStringList m_users;
    QString m_focus;
    QString m_sort = QStringLiteral("NEWEST");
    std::optional<LeadInsights> m_insights;
    bool m_loading = true;
    bool m_veiled = false; // the dashboard shown last was under the stale veil
    // What the donut and the trend drew last, for the next ones to move from.
    QList<DonutSector> m_donutShown;
    std::optional<InsightsTrend> m_trendShown;
    std::optional<QString> m_error;
    QString m_staleMessage;    // what the notice over kept figures says failed
    bool m_failedLast = false; // the last finished load failed
    // The query the figures held answer; whether the running load began over figures on show,
    // and whether it asks for them again (a refresh); a failed refresh leaves them not current.
    std::optional<InsightsQuery> m_shownQuery;
    bool m_loadOverFigures = false;
    bool m_loadKeeps = false;
    bool m_stale = false;
    QList<InsightsOption> m_sourceOptions;
    QList<InsightsOption> m_statusOptions;
    QList<InsightsOption> m_stageOptions;
    QList<InsightsOption> m_userOptions;
    int m_loadSeq = 0;
    qint64 m_page = 1;

    LiveState *m_live = nullptr;
    InsightsLeadsModel *m_leadsModel = nullptr;
    QPointer<QWidget> m_holder;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_leadsCard;
    bool m_wide = true;
};
