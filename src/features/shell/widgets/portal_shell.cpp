/*
 * Assembles a portal's screen from a Setup (app bar, optional menu error strip, dock frame with
 * the body inside) and runs its menu loading and sign-out. setUp comes first and only once:
 * showIdentity, loadServerMenu and logout use the bar or the dock frame without checking for them.
 * loadServerMenu and logout are coroutines that hold a QPointer to the shell and test it after
 * waiting, before they touch members. rebuildWideBody serves both this shell's body and the plain
 * CRM page's.
 */
#include "features/shell/widgets/portal_shell.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/services/menu_service.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_shell_setup.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb barBlue = theme::primary;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb errorFill = palette::red50; // menu failure strip
inline constexpr int stripPaddingH = 16;
inline constexpr int stripPaddingV = 6;
} // namespace look

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could dangle. A failed read counts as no portals, so it ends in the refusal. The
// message is skipped if the context widget has gone meanwhile, but the result is still nullopt.
QCoro::Task<std::optional<QString>> allowedHome(QPointer<QWidget> context, QString portal,
                                                QString home, QString refusal, QColor tone)
{
    QStringList allowed;
    try {
        allowed = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        allowed.clear();
    }
    if (allowed.contains(portal))
        co_return home;
    if (context)
        showNavSnack(context, refusal, tone);
    co_return std::nullopt;
}

} // namespace

PortalShell::PortalShell(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::color(theme::pageBackground));
    setPalette(pal);
}

PortalShell::~PortalShell() = default;

bool PortalShell::isLive() const
{
    return m_live->isLive();
}

bool PortalShell::isWide() const
{
    return m_frame && m_frame->isWide();
}

PortalTarget PortalShell::switchTarget(const QString &portal, const QString &home,
                                       const QString &refusal, const QColor &refusalColor)
{
    PortalTarget target;
    target.portal = portal;
    target.label = portal;
    // The stored portals are read each time the target is opened, not when it is created, so a
    // change in them takes effect without rebuilding the target.
    target.homeBuilder = [portal, home, refusal, refusalColor](QWidget *context) {
        return allowedHome(context, portal, home, refusal, refusalColor);
    };
    return target;
}

void PortalShell::setUp(const Setup &setup)
{
    Q_ASSERT(!m_bar);
    m_builder = setup.builder;
    m_shapeMenu = setup.shapeMenu;
    m_beforeSignOut = setup.beforeSignOut;
    QPointer<PortalShell> self(this);
    // One handler serves both the bar and the dock. It holds a QPointer because both keep a copy,
    // and logout itself ignores a second request while one is running.
    const auto onLogout = [self] {
        if (self)
            detach(self->logout());
    };

    CommonAppBar::Options bar = setup.bar;
    // Only colours the setup left unset get the defaults.
    if (!bar.backgroundColor.isValid())
        bar.backgroundColor = theme::color(look::barBlue);
    if (!bar.iconColor.isValid())
        bar.iconColor = theme::color(look::white);
    if (!bar.titleColor.isValid())
        bar.titleColor = theme::color(look::white);
    // Set after the copy, so it replaces any sign-out handler given in setup.bar; the dock's is
    // replaced in the same way below.
    bar.onLogout = onLogout;
    m_bar = new CommonAppBar(bar, this);

    if (setup.serverMenu)
        m_menuErrorStrip = buildMenuErrorStrip();

    NavDockConfig dock = setup.dock;
    dock.onLogout = onLogout;
    auto *bodyHost = new QWidget;
    bodyHost->setObjectName(setup.bodyName);
    m_bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new NavDockFrame(dock, bodyHost, this);
    connect(m_frame, &NavDockFrame::wideChanged, this, &PortalShell::buildBody);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    if (m_menuErrorStrip)
        layout->addWidget(m_menuErrorStrip);
    layout->addWidget(m_frame, 1);

    // Builds the first body, as wideChanged only reports later changes. If the signal has already
    // delivered this value, rebuildWideBody returns at once.
    buildBody(m_frame->isWide());
}

ErrorRetryBlock *PortalShell::buildMenuErrorStrip()
{
    auto *strip = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    strip->setObjectName(QStringLiteral("menuLoadError"));
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, theme::color(look::errorFill));
    strip->setPalette(stripPalette);
    strip->layout()->setContentsMargins(look::stripPaddingH, look::stripPaddingV,
                                        look::stripPaddingH, look::stripPaddingV);
    connect(strip, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadServerMenu()); });
    strip->hide();
    return strip;
}

// An unset builtFor equals neither true nor false, so the first call builds whatever the flag.
// With a limit of 900, widening from 880 to 920 rebuilds once and going on to 1000 does nothing.
// body and builtFor belong to the caller and are updated in place.
void rebuildWideBody(QVBoxLayout *layout, QWidget *&body, std::optional<bool> &builtFor,
                     const std::function<QWidget *(bool wide)> &builder, bool wide)
{
    if (builtFor == wide)
        return;
    // Recorded before the builder runs, so a nested call with the same flag, such as from a resize
    // it causes, doesn't build a second body.
    builtFor = wide;
    if (body) {
        // Deletion waits for the event loop because the call may come from a handler inside the
        // old body; hiding it at once keeps it from showing beside the new one.
        body->hide();
        body->deleteLater();
        body = nullptr;
    }
    if (!builder)
        return;
    body = builder(wide);
    if (body)
        layout->addWidget(body, 1);
}

void PortalShell::buildBody(bool wide)
{
    rebuildWideBody(m_bodyLayout, m_body, m_bodyWide, m_builder, wide);
}

// The reads run in order, and the first failure ends them. If the email can't be read, the name
// stays while role and portals remain empty, which showIdentity then treats as having no other
// portal.
QCoro::Task<PortalShell::Identity> PortalShell::readIdentity(RoleReader readRole)
{
    Identity identity;
    try {
        identity.displayName = co_await AuthService::resolveDisplayName();
        const std::optional<QString> email = co_await TokenStorage::getEmail();
        identity.email = email.value_or(QString());
        if (readRole)
            identity.role = co_await readRole();
        identity.portals = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        // What was read stands.
    }
    co_return identity;
}

void PortalShell::showIdentity(const Identity &identity, const QString &roleLabel,
                               const PortalSwitcher &switcher)
{
    m_displayName = identity.displayName;
    m_email = identity.email;
    // A single portal, or an empty list, leaves nothing to switch to: the dock's switcher is
    // cleared and the bar gets an empty onSwitch.
    m_hasOtherPortals = identity.portals.size() > 1;
    m_frame->setUserName(m_displayName);
    m_frame->setRoleLabel(roleLabel);
    std::function<void()> onSwitch;
    if (m_hasOtherPortals) {
        m_frame->setPortalSwitcher(switcher);
        QPointer<PortalShell> self(this);
        // The bar keeps this after the call returns, so the switcher is captured by value and the
        // shell through a QPointer.
        onSwitch = [self, switcher] {
            if (self)
                openPortalSwitcherDialog(self, switcher);
        };
    } else {
        m_frame->setPortalSwitcher(std::nullopt);
    }
    m_bar->setAccount(m_displayName, m_email, onSwitch);
}

QCoro::Task<> PortalShell::loadServerMenu()
{
    // A retry during a running load is dropped; the strip's retry button is disabled for the same
    // time.
    if (m_menuLoading)
        co_return;
    QPointer<PortalShell> self(this);
    m_menuLoading = true;
    if (m_menuErrorStrip)
        m_menuErrorStrip->setRetryEnabled(false);
    QJsonArray menus;
    QString failure;
    try {
        menus = co_await MenuService::fetchMenu();
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    if (!self || !isLive())
        co_return;
    m_menuLoading = false;
    if (m_menuErrorStrip)
        m_menuErrorStrip->setRetryEnabled(true);
    // A failure leaves an empty menu, and m_shapeMenu runs only on one that was really fetched.
    if (!failure.isEmpty())
        menus = QJsonArray();
    else if (m_shapeMenu)
        menus = m_shapeMenu(menus);
    m_menus = menus;
    m_menuError = failure;
    // A failed load is not an empty menu: the strip says so until a retry succeeds.
    if (m_menuErrorStrip) {
        m_menuErrorStrip->setMessage(failure);
        m_menuErrorStrip->setVisible(!failure.isEmpty());
    }
    m_frame->setMenus(m_menus, true, failure);
    // Emitted last, so listeners find the menus, the error strip and the dock already up to date.
    emit serverMenuLoaded();
}

QCoro::Task<> PortalShell::logout()
{
    if (m_loggingOut)
        co_return;
    QPointer<PortalShell> self(this);
    m_loggingOut = true;
    m_bar->setAccountEnabled(false);
    QString failure;
    if (m_beforeSignOut) {
        // The local copy keeps the function and its captures alive while its coroutine is
        // suspended, even if the shell and its member are destroyed meanwhile.
        const auto before = m_beforeSignOut;
        co_await before();
        if (!self)
            co_return;
    }
    try {
        co_await LogoutService::logout();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self || !isLive())
        co_return;
    // Reset on success and failure alike, so a failed sign-out can be tried again; only success
    // goes on to the login page.
    m_loggingOut = false;
    m_bar->setAccountEnabled(true);
    if (!failure.isEmpty()) {
        // Part of the session may still be stored: the user stays signed in and is told.
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    NavigationService::goToLogin();
}
