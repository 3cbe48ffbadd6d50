#pragma once

// The frame of an HRMS page: the application bar in the brand blue with the HRMS bell, "Help &
// Support" and the account menu, the portal's server menu in the side rail (from an available
// width of 1000, with the floating "Ask AI" button) or the pill dock, the portal switch to CRM
// and LMS, and logout. Help and "Ask AI" show disabled until the support area lands. The page
// gives its title and a body builder that is called with the wide flag (again whenever the
// flag flips). A menu that could not be loaded is said so, with a retry, above the page. The
// server's menu is shaped by hrms_menus::shapeMenu (super-user extras, job postings).

#include "features/shell/widgets/portal_shell.h"

class HeaderIconButton;
class HrmsNotificationBell;

class HrmsPageShell : public PortalShell
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        BodyBuilder builder;
        // After a page opened from the menu has been closed.
        std::function<void()> onReturn;
        // The menu route shown as current in the side rail ("/home" on the home).
        std::optional<QString> activeRoute;
    };

    explicit HrmsPageShell(Options options, QWidget *parent = nullptr);
    ~HrmsPageShell() override;

    QString hrmsRole() const { return m_role; }
    bool isSuperUser() const { return m_superUser; }
    bool isLoaded() const { return m_loaded; }
    HrmsNotificationBell *bell() const { return m_bell; }
    HeaderIconButton *helpButton() const { return m_help; }

    // The switch of the HRMS portal: CRM, then LMS.
    static PortalSwitcher portalSwitcher();

signals:
    // The identity and menu load has ended and the shell shows its result.
    void loaded();

private:
    QCoro::Task<> loadIdentity();

    Options m_options;
    QString m_role;
    bool m_superUser = false;
    bool m_loaded = false;
    HrmsNotificationBell *m_bell = nullptr;
    HeaderIconButton *m_help = nullptr;
};
