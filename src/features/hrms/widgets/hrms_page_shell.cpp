/*
 * Builds an HRMS page on the shared portal shell. The constructor fills a setup with the title
 * bar, dock, page body and menu shaping, hands it to the shell and then starts reading the user's
 * identity. The server menu is requested only after the role and super-user flag are stored,
 * because shaping the menu reads that flag. When the menu arrives, loaded() is emitted.
 */
#include "features/hrms/widgets/hrms_page_shell.h"

#include "core/async.h"
#include "core/session/token_storage.h"
#include "features/assistant/assistant_routes.h"
#include "features/auth/auth_routes.h"
#include "features/hrms/hrms_menus.h"
#include "features/hrms/hrms_route_table.h"
#include "features/hrms/widgets/hrms_notification_bell.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/portal_shell_setup.h"

#include <QPointer>

namespace {

namespace look {
inline constexpr QRgb refused = theme::error; // portal switch refused (red accent)
inline constexpr QRgb ink = palette::white;   // bar icons
inline constexpr qreal titleSize = 14.5;
} // namespace look

const QString kPortal = QStringLiteral("HRMS");

} // namespace

PortalSwitcher HrmsPageShell::portalSwitcher()
{
    const QColor refused = QColor::fromRgba(look::refused);
    PortalSwitcher switcher;
    switcher.currentPortal = kPortal;
    switcher.targets = {
        switchTarget(QStringLiteral("CRM"), auth_routes::crmHome(),
                     QStringLiteral("You don't have CRM access"), refused),
        switchTarget(QStringLiteral("LMS"), auth_routes::lmsHome(),
                     QStringLiteral("You don't have LMS access"), refused),
    };
    return switcher;
}

HrmsPageShell::HrmsPageShell(Options options, QWidget *parent)
    : PortalShell(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("hrmsPageShell"));
    // The callbacks below are stored and run later, so they hold a guarded pointer that turns null
    // once the page is gone.
    QPointer<HrmsPageShell> self(this);

    m_bell = new HrmsNotificationBell;
    m_help = newHelpSupportButton(theme::color(look::ink));
    m_help->setEnabled(true);
    connect(m_help, &QAbstractButton::clicked, this, [self] {
        if (self)
            assistant_routes::openSupport(self, QStringLiteral("hrms"));
    });
    Setup setup;
    setup.bar.title = m_options.title;
    setup.bar.titleFont = nav_look::font(look::titleSize, 700);
    setup.bar.leadingActions = {m_bell, m_help};
    setup.dock.portal = kPortal;
    // The dock starts without a menu, which comes later through loadServerMenu().
    setup.dock.menuLoaded = false;
    setup.dock.onNavigate = [self](const QString &route) {
        return navigateHrmsRoute(self.data(), route, self ? self->m_options.onReturn : nullptr);
    };
    setup.dock.initialRoute = m_options.activeRoute;
    setup.dock.assistantButton = true;
    setup.dock.onAskAi = [self] {
        if (self)
            assistant_routes::openAssistant(self);
    };
    setup.builder = m_options.builder;
    setup.bodyName = QStringLiteral("hrmsPageBody");
    setup.serverMenu = true;
    // The flag is read when a menu is shaped and not now, while it is still unknown; with the page
    // gone it counts as false.
    setup.shapeMenu = [self](const QJsonArray &menu) {
        return hrms_menus::shapeMenu(menu, self && self->m_superUser);
    };
    setUp(setup);

    // The flag is set before the signal, so slots already see the page as loaded.
    connect(this, &PortalShell::serverMenuLoaded, this, [this] {
        m_loaded = true;
        emit loaded();
    });
    // Comes after setUp(), since the identity is shown in the parts built there. A constructor
    // cannot await, so the task is detached.
    detach(loadIdentity());
}

HrmsPageShell::~HrmsPageShell() = default;

QCoro::Task<> HrmsPageShell::loadIdentity()
{
    QPointer<HrmsPageShell> self(this);
    const Identity identity = co_await readIdentity([] { return TokenStorage::getHRMSRole(); });
    bool superUser = false;
    try {
        superUser = co_await TokenStorage::isSuperUser();
    } catch (const std::exception &) {
        // Not known: no super-user extras.
    }
    // Both reads may suspend, and the page can be closed in the meantime.
    if (!self || !isLive())
        co_return;
    // An unknown role becomes an empty string.
    m_role = identity.role.value_or(QString());
    // Must be stored before the menu is loaded, or a super user's menu would be shaped without the
    // extras.
    m_superUser = superUser;
    showIdentity(identity, m_role, portalSwitcher());
    co_await loadServerMenu();
}
