#pragma once

// The first screen of the CRM portal: the CRM frame (the bar with the bell, the category bar
// and "Help & Support"; the server's menu in the docks, each entry opened through the CRM
// route table), a greeting header, the business summary that the user's role and permission
// codes allow (or a card saying none is enabled), and the quick actions. It offers refresh,
// role switch, logout (the server revokes the session too), the assistant and the switch to
// the LMS and HRMS portals.

#include "features/crm/models/crm_home_access.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class PortalShell;
class QScrollArea;

class CrmHomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CrmHomeScreen(QWidget *parent = nullptr);
    ~CrmHomeScreen() override;

    const crm_home::Access &access() const { return m_access; }
    // Exact role text "ADMIN", else the code itself (no rights without a stored role).
    bool hasPermission(const QString &code) const { return m_access.hasPermission(code); }
    bool hasAnyDashboardMetric() const { return crm_home::hasAnyDashboardMetric(m_access); }

    QString userName() const { return m_userName; }
    QString userEmail() const { return m_userEmail; }
    QString roleLabel() const { return m_roleLabel; }
    bool hasMultipleRoles() const { return m_hasMultipleRoles; }
    QList<QJsonObject> availableRoles() const { return m_availableRoles; }
    // The statistics of the last load; none before one succeeded and after one failed.
    std::optional<QJsonObject> stats() const { return m_stats; }
    bool isLoading() const { return m_loading; }
    bool summaryLoaded() const { return m_summaryLoaded; }
    const crm_home::SummaryFigures &figures() const { return m_figures; }
    bool isInitialized() const { return m_initialized; }

    PortalShell *frame() const { return m_shell; }
    // The scrolling content (header, summary, quick actions); null while the loader shows.
    QWidget *content() const;

    // Statistics and notifications (refresh action).
    QCoro::Task<> load();
    // A menu entry's route text: its screen over the home, the update notice for an unknown
    // text, nothing for an empty one. Completes when the opened screen has closed.
    QCoro::Task<> handleRoute(QString route);
    // The role chooser; a chosen role reloads role, codes, user, menu, statistics and summary.
    QCoro::Task<> switchRole();
    // Pushes a screen by route name over the home (the update notice when none is registered).
    QCoro::Task<> go(crm_home::Target target);

signals:
    // Role, codes, user details, menu and summary have loaded (again after a role switch).
    void initialized();
    void loadFinished();

private:
    QCoro::Task<> initialize();
    QCoro::Task<> initAll();
    QCoro::Task<> initUserInfo();
    QCoro::Task<> loadBusinessSummary();
    void onRoleStateChanged(const QString &role);
    // The menus, pop-ups and dialogs the screen walk opens.
    void declareOpeners();

    QWidget *buildBody(bool wide);
    void rebuildContent();
    QWidget *buildContent(int width);
    QWidget *buildHeader(int width, QWidget *parent);
    QWidget *buildSummaryBlock(int width, QWidget *parent);
    QWidget *buildNothingToShowCard(QWidget *parent);
    QWidget *buildQuickActions(QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void open(const crm_home::Target &target);

    LiveState *m_live = nullptr;
    PortalShell *m_shell = nullptr;
    QPointer<QWidget> m_body;
    QPointer<LoadedStateView> m_state;
    QPointer<QScrollArea> m_scroll;
    int m_contentClass = -1;

    crm_home::Access m_access;
    QString m_userName;
    QString m_userEmail;
    QString m_roleLabel;
    bool m_hasMultipleRoles = false;
    QList<QJsonObject> m_availableRoles;
    std::optional<QJsonObject> m_stats;
    std::optional<QString> m_statsError;
    bool m_loading = true;
    int m_statsGeneration = 0;
    int m_summaryGeneration = 0;
    int m_initGeneration = 0;
    bool m_summaryLoaded = false;
    crm_home::SummaryFigures m_figures;
    bool m_initialized = false;
    bool m_switchingRole = false;
};
