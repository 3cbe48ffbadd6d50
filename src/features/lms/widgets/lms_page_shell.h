#pragma once

// The frame of every LMS page: the application bar in the LMS colours with the LMS bell and
// quick actions, the LMS menu in the side rail (from an available width of 1000) or the pill
// dock, the portal switch, the account menu and logout. "Help & Support" and "Ask AI" show
// disabled until the support area lands. The page gives its title and a body builder that is
// called with the wide flag (again whenever the flag flips).

#include "features/shell/widgets/portal_shell.h"

class HeaderIconButton;
class LmsNotificationBell;

class LmsPageShell : public PortalShell
{
    Q_OBJECT
public:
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

    QString lmsRole() const { return m_role; }
    bool isIdentityLoaded() const { return m_identityLoaded; }
    // Today's follow-ups and meetings: the day's last count read in this session (a failed
    // count keeps it); none while the day was never counted.
    std::optional<int> todayCount() const { return m_todayCount; }
    bool isRefreshing() const { return m_refreshing; }

    LmsNotificationBell *bell() const { return m_bell; }
    HeaderIconButton *addLeadButton() const { return m_addLead; }
    HeaderIconButton *refreshButton() const { return m_refresh; }
    HeaderIconButton *todayButton() const { return m_today; }
    HeaderIconButton *helpButton() const { return m_help; }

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
    void updateAddLead();

    Options m_options;
    QString m_role = QStringLiteral("USER");
    bool m_identityLoaded = false;
    std::optional<int> m_todayCount;
    bool m_todayCountFailed = false;
    bool m_refreshing = false;
    bool m_addingLead = false;

    LmsNotificationBell *m_bell = nullptr;
    HeaderIconButton *m_addLead = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    HeaderIconButton *m_today = nullptr;
    HeaderIconButton *m_tasks = nullptr;
    HeaderIconButton *m_help = nullptr;
};
