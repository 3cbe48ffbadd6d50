#pragma once

// The frame of an HRMS page: the application bar in the brand blue with the HRMS bell and the
// account menu, the portal's server menu in the side rail (from an available width of 1000) or
// the pill dock, the portal switch to CRM and LMS, and logout. The page gives its title and a
// body builder that is called with the wide flag (again whenever the flag flips). A menu that
// could not be loaded is said so, with a retry, above the page.

#include "features/crm/widgets/portal_switch_button.h"

#include <QJsonArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class HrmsNotificationBell;
class LiveState;
class NavDockFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class HrmsPageShell : public QWidget
{
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget *(bool wide)>;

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

    QString displayName() const { return m_displayName; }
    QString email() const { return m_email; }
    QString hrmsRole() const { return m_role; }
    bool hasOtherPortals() const { return m_hasOtherPortals; }
    bool isLoaded() const { return m_loaded; }
    QJsonArray menus() const { return m_menus; }
    // The failure of the last menu load; empty after a successful one.
    QString menuError() const { return m_menuError; }
    bool isWide() const;

    CommonAppBar *appBar() const { return m_bar; }
    NavDockFrame *dockFrame() const { return m_frame; }
    QWidget *body() const { return m_body; }
    HrmsNotificationBell *bell() const { return m_bell; }

    // The switch of the HRMS portal: CRM, then LMS.
    static PortalSwitcher portalSwitcher();

signals:
    // The identity and menu load has ended and the shell shows its result.
    void loaded();

private:
    QCoro::Task<> loadIdentity();
    QCoro::Task<> loadMenu();
    QCoro::Task<> logout();
    void buildBody(bool wide);
    void showMenuError();

    Options m_options;
    LiveState *m_live = nullptr;
    QString m_displayName;
    QString m_email;
    QString m_role;
    bool m_hasOtherPortals = false;
    bool m_loaded = false;
    bool m_menuLoading = false;
    bool m_loggingOut = false;
    QJsonArray m_menus;
    QString m_menuError;
    std::optional<bool> m_bodyWide;

    CommonAppBar *m_bar = nullptr;
    HrmsNotificationBell *m_bell = nullptr;
    QWidget *m_menuErrorStrip = nullptr;
    QLabel *m_menuErrorText = nullptr;
    QPushButton *m_menuRetry = nullptr;
    NavDockFrame *m_frame = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
};
