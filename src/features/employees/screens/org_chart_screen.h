#pragma once

// "Organisation Hierarchy": the organisation from the org chart payload as teams (the
// reporting forest) and levels (the level tree), with search, a portal filter, the people on
// no team, folding, figures, and empty and error states.

#include "features/employees/models/org_chart_model.h"
#include "features/employees/org/org_insights.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AuroraBand;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QVariantAnimation;
class QVBoxLayout;
class HeaderIconButton;
class OrgHierarchyChart;
class OrgBusyCover;
class QPixmap;
namespace send {
class SendGuard;
struct Outcome;
}

class OrgChartScreen : public QWidget
{
    Q_OBJECT
public:
    explicit OrgChartScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    LoadedStateView *state() const { return m_state; }
    std::optional<QString> error() const { return m_error; }
    const org_chart::Payload &payload() const { return m_payload; }
    const org_chart::Indexes &indexes() const { return m_indexes; }
    const QJsonArray &roles() const { return m_roles; }
    const org_chart::Filters &filters() const { return m_filters; }
    QList<org_chart::Row> rows() const;
    // The count the filter bar shows for the current view.
    int viewCount() const;

    void setView(org_chart::View view);
    void setPortal(std::optional<QString> portal);
    void setSearch(const QString &text);
    void setOffTeam(bool on);
    void toggleFold(const QString &rowKey);
    void expandAll();
    void collapseAll();

    QCoro::Task<> load();
    OrgHierarchyChart *chart() const { return m_chart; }

    bool isBusy() const { return m_busy; }
    const OrgInsights &insights() const { return m_insights; }
    bool insightsOpen() const { return m_insightsOpen; }
    void toggleInsights();
    // The person's sheet, with the freshest record of that user.
    void openPerson(const QJsonObject &person);
    // Ask, send, reload the chart and report; a manager from the person's own branch is
    // refused before anything is sent.
    QCoro::Task<> setManager(QJsonObject person, std::optional<qint64> managerId);
    QCoro::Task<> setRole(QJsonObject person, std::optional<qint64> roleId, QString roleName);
    // The roles again after their failure, then the person's sheet again.
    QCoro::Task<> retryRoles(QJsonObject person);

signals:
    void loadFinished();

private:
    // A load's answer is still wanted: its load is the newest and the screen is live (else the
    // sheen stops).
    bool answerWanted(int run);
    QCoro::Task<bool> confirm(QString title, QString body, QString confirmLabel);
    QCoro::Task<bool> sendChange(QByteArray print, std::function<QCoro::Task<send::Outcome>(QString)> step);
    void snack(const QString &message, bool error = false);
    // The answer is drawn: the last load's, or the one a reload of it runs over.
    bool drawsAnswer() const;
    void render();
    void renderView();
    void crossFadeFrom(const QPixmap &outgoing);
    void renderHeader();
    void renderChart();
    QWidget *filterBar(int count);
    QWidget *rowWidget(const org_chart::Row &row);
    QWidget *unplacedCard(const QJsonArray &people);
    QWidget *emptyState();
    QWidget *segmented(const QList<QPair<QString, QString>> &options, const QString &current,
                       std::function<void(const QString &)> onChange, bool colourful,
                       const QString &name);

    LiveState *m_live = nullptr;
    AuroraBand *m_header = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    QWidget *m_figures = nullptr;
    QVBoxLayout *m_figuresBox = nullptr;
    QWidget *m_switches = nullptr;
    QVBoxLayout *m_switchesBox = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_body = nullptr;
    QVariantAnimation *m_sheen = nullptr;
    org_chart::Payload m_payload;
    org_chart::Indexes m_indexes;
    org_chart::Filters m_filters;
    QJsonArray m_roles;
    QString m_rolesFailure; // the roles' last load failed
    bool m_loading = true;
    bool m_busy = false;
    send::SendGuard *m_send = nullptr; // one change at a time
    int m_chartEpoch = 0;
    OrgInsights m_insights;
    bool m_hasInsights = false; // built by a successful load
    bool m_insightsOpen = false;
    OrgHierarchyChart *m_chart = nullptr;
    QWidget *m_bodyWidget = nullptr; // inside m_state
    LoadedStateView *m_state = nullptr;
    OrgBusyCover *m_busyCover = nullptr;
    OrgInsightCard::Before m_cardBefore; // what the insight card showed when last drawn
    QString m_enteredKey; // the list whose rows last played their entrance
    int m_enteredRows = 0; // and how many rows it held
    int m_lastKind = -1; // what the body showed last: 0 loading, 1 error, 2 chart, 3 a list
    bool m_seeded = false;
    std::optional<QString> m_error;
};
