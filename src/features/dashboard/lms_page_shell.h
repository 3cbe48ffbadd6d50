#pragma once

// The frame of every LMS page: the application bar in the LMS colours with the LMS bell and
// quick actions, the LMS menu in the side rail (from an available width of 1000) or the pill
// dock, the portal switch, the account menu and logout. The page gives its title and a body
// builder that is called with the wide flag (again whenever the flag flips).

#include "features/crm/widgets/portal_switch_button.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class HeaderIconButton;
class LiveState;
class LmsNotificationBell;
class NavDockFrame;
class QVBoxLayout;

class LmsPageShell : public QWidget
{
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget *(bool wide)>;

    struct Options
    {
        QString title;
        BodyBuilder builder;
        // After a screen that the shell opened has been closed.
        std::function<void()> onReturn;
        // After the add-lead panel reported a new lead (its id when known).
        std::function<void(std::optional<qint64> leadId)> onLeadAdded;
        // Beside the title on windows at least 640 wide; the shell takes ownership.
        QWidget *headerContent = nullptr;
        // Adds a "Refresh" button that runs it.
        std::function<QCoro::Task<>()> onRefresh;
        bool showCategoryBar = false;
    };

    explicit LmsPageShell(Options options, QWidget *parent = nullptr);
    ~LmsPageShell() override;

    QString displayName() const { return m_displayName; }
    QString email() const { return m_email; }
    QString lmsRole() const { return m_role; }
    bool hasOtherPortals() const { return m_hasOtherPortals; }
    bool isIdentityLoaded() const { return m_identityLoaded; }
    int todayCount() const { return m_todayCount; }
    bool isRefreshing() const { return m_refreshing; }
    bool isWide() const;

    CommonAppBar *appBar() const { return m_bar; }
    NavDockFrame *dockFrame() const { return m_frame; }
    QWidget *body() const { return m_body; }
    LmsNotificationBell *bell() const { return m_bell; }
    HeaderIconButton *addLeadButton() const { return m_addLead; }
    HeaderIconButton *refreshButton() const { return m_refresh; }
    HeaderIconButton *todayButton() const { return m_today; }

    // The switch of the LMS portal: CRM, then HRMS.
    static PortalSwitcher portalSwitcher();

signals:
    // The identity load has ended and the shell shows its result.
    void identityLoaded();

private:
    QCoro::Task<> loadIdentity();
    QCoro::Task<> loadTodayCount();
    QCoro::Task<> handleRefresh();
    QCoro::Task<> openAddLead();
    QCoro::Task<> openTodaysFollowUps();
    QCoro::Task<> logout();
    void buildBody(bool wide);
    void applyIdentity();
    void updateAddLead();

    Options m_options;
    LiveState *m_live = nullptr;
    QString m_displayName;
    QString m_email;
    QString m_role = QStringLiteral("USER");
    bool m_hasOtherPortals = false;
    bool m_identityLoaded = false;
    int m_todayCount = 0;
    bool m_refreshing = false;
    bool m_addingLead = false;
    bool m_loggingOut = false;
    std::optional<bool> m_bodyWide;

    CommonAppBar *m_bar = nullptr;
    NavDockFrame *m_frame = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    LmsNotificationBell *m_bell = nullptr;
    HeaderIconButton *m_addLead = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    HeaderIconButton *m_today = nullptr;
    HeaderIconButton *m_tasks = nullptr;
};
