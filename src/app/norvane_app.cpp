/*
 * Assembles the main widget: a page stack inside a scrolling wrapper, a text selection keeper and
 * a banner, with a Navigator that fills the stack. The constructor registers the routes and
 * session hooks before it pushes the splash route, which needs them in place. After that, two
 * paths lead to wake(), the repaint nudge: a timer restarted by page changes, and a temporary
 * event filter on the application that waits for the window's first exposure.
 */
#include "app/norvane_app.h"

#include "app/mouse_drag_scroller.h"
#include "app/portal_home_screen.h"
#include "app/routes.h"
#include "app/session_hooks.h"
#include "app/splash_gate.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/text_selection_keeper.h"
#include "features/auth/account_routes.h"
#include "features/auth/auth_routes.h"
#include "features/crm/crm_route_table.h"
#include "features/crm/screens/crm_home_screen.h"
#include "features/hrms/hrms_route_table.h"
#include "features/hrms/screens/hrms_home_screen.h"
#include "features/lms/lms_notification_routes.h"
#include "features/leads/models/product_options.h"
#include "features/lms/lms_route_table.h"
#include "features/users/screens/create_user_screen.h"
#include "features/users/widgets/impersonation_banner.h"
#include "features/whatsapp/whatsapp_routes.h"
#include "platform/platform.h"
#include "platform/window_manager.h"

#include <QApplication>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

NorvaneApp::NorvaneApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("norvaneApp"));
    m_stack = new QStackedWidget;
    // A page that needs more room than the window gives it scrolls; it never makes the
    // window larger than the screen, or unable to shrink.
    auto *keeper = new TextSelectionKeeper(screen_layout::scrollWhenShort(m_stack));
    auto *banner = new ImpersonationBanner(keeper, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);

    m_navigator = new Navigator(m_stack, this);
    // Made the shared instance before the first push, so code that runs from then on can reach it
    // through Navigator::instance().
    Navigator::setInstance(m_navigator);
    registerRoutes(*m_navigator);
    installSessionHooks();
    // Lists and scroll views follow the mouse when dragged, as well as the wheel.
    MouseDragScroller::install();

    // A burst of page changes leads to one repaint nudge of the window, 450 ms after the last.
    m_wakeTimer = new QTimer(this);
    // Each start() restarts the countdown: page changes at 0, 200 and 300 ms give one nudge at 750
    // ms.
    m_wakeTimer->setSingleShot(true);
    m_wakeTimer->setInterval(450);
    connect(m_wakeTimer, &QTimer::timeout, this, &NorvaneApp::wake);
    const auto nudge = [this](const QString &, const QString &, Navigator::RouteKind kind) {
        // Routes of another kind leave the timer alone, neither starting nor delaying a nudge.
        if (kind == Navigator::RouteKind::Page)
            m_wakeTimer->start();
    };
    connect(m_navigator, &Navigator::didPush, this, nudge);
    connect(m_navigator, &Navigator::didPop, this, nudge);
    connect(m_navigator, &Navigator::didReplace, this, nudge);

    detach(m_navigator->push(routes::splash));
}

NorvaneApp::~NorvaneApp()
{
    stopFirstFrameWatch();
    // Clears the shared pointer only if it is still this navigator, so an instance set later by
    // other code is kept.
    if (Navigator::instance() == m_navigator)
        Navigator::setInstance(nullptr);
}

// Some of these calls do not take nav, such as the portal frames, the HRMS menu routes and the
// category source. Their effect is therefore not confined to the navigator passed in.
void NorvaneApp::registerRoutes(Navigator &nav)
{
    nav.registerRoute(routes::splash, [](const QVariantMap &) { return new SplashGate; });
    nav.registerRoute(routes::crmHome, [](const QVariantMap &) { return new CrmHomeScreen; });
    registerHrmsHome(nav);
    nav.registerRoute(routes::lmsHome, [](const QVariantMap &) {
        return new PortalHomeScreen(QStringLiteral("LMS"));
    });
    registerAuthRoutes(nav);
    registerAccountRoutes(nav);
    registerCrmRoutes(nav);
    registerLmsNotificationRoutes(nav);
    registerLmsRoutes(nav);
    registerWhatsAppRoutes(nav);
    registerLmsPortalFrame();
    registerHrmsPortalFrame();
    registerHrmsMenuRoutes();
    registerHrmsRoutes(nav);
    // A Product Manager is created over one of the catalogue's product categories.
    CreateUserScreen::setProductCategories([] {
        QList<QPair<QString, QString>> out;
        for (const ProductCategoryGroup &group : ProductOptions::categories())
            out.append({group.code, group.label});
        return out;
    });
}

void NorvaneApp::showWindow()
{
    try {
        platform::WindowManager &wm = platform::windowManager();
        wm.maximize();
        wm.show();
        wm.focus();
    } catch (...) {
        window()->showMaximized();
    }
    // Reached after the fallback as well, so the first-frame nudge does not depend on the window
    // manager.
    wakeAfterFirstFrame();
}

void NorvaneApp::wakeAfterFirstFrame()
{
    if (m_watchingFirstFrame)
        return;
    // The handle is null until the native window exists, which is why the filter below goes on the
    // application and not on the window.
    const QWindow *handle = window()->windowHandle();
    if (handle && handle->isExposed()) {
        QTimer::singleShot(0, this, &NorvaneApp::wake);
        return;
    }
    // The window's surface is drawn while its first exposure is handled: the nudge follows.
    m_watchingFirstFrame = true;
    qApp->installEventFilter(this);
}

void NorvaneApp::stopFirstFrameWatch()
{
    if (!m_watchingFirstFrame)
        return;
    // Cleared together with the filter, so a repeated call, such as the one from the destructor,
    // does nothing.
    m_watchingFirstFrame = false;
    qApp->removeEventFilter(this);
}

bool NorvaneApp::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchingFirstFrame && event->type() == QEvent::Expose) {
        const auto *handle = qobject_cast<QWindow *>(watched);
        // Expose events also arrive when a window becomes hidden and for other windows, so both
        // the handle and isExposed() are checked. The watch stops before the nudge is queued, so
        // later exposures add no second one.
        if (handle && handle == window()->windowHandle() && handle->isExposed()) {
            stopFirstFrameWatch();
            // The zero timer lets this expose event finish first; running wake() here would come
            // before the frame is drawn.
            QTimer::singleShot(0, this, &NorvaneApp::wake);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NorvaneApp::setWakeDelay(int ms)
{
    // If a nudge is already pending, QTimer restarts its wait with the new interval.
    m_wakeTimer->setInterval(ms);
}

bool NorvaneApp::isWakePending() const
{
    return m_wakeTimer->isActive();
}

void NorvaneApp::wake()
{
    // Changing the bounds may deliver events that lead back here; the flag turns such a nested
    // call into a no-op.
    if (m_waking)
        return;
    m_waking = true;
    bool nudged = false;
    try {
        platform::WindowManager &wm = platform::windowManager();
        if (wm.isMaximized() || wm.isMinimized()) {
            // New bounds would turn a maximised window into a normal one: redraw it in place.
            window()->update();
        } else {
            const QRect bounds = wm.bounds();
            // One pixel wider and back forces a real resize: 1280 x 800 becomes 1281 x 800, then
            // 1280 x 800 again. Setting the same bounds once might change nothing.
            wm.setBounds(QRect(bounds.topLeft(), QSize(bounds.width() + 1, bounds.height())));
            wm.setBounds(bounds);
        }
        nudged = true;
    } catch (...) {
    }
    m_waking = false;
    if (nudged)
        emit windowNudged();
}
