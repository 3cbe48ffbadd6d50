#include "app/app_entry.h"
#include "app/norvane_app.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/session_watchdog.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "core/utils/heap_tuning.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/calendar_days.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/popup_place.h"
#include "core/widgets/tab_bars.h"
#include "core/widgets/wheel_guard.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// Session state that must exist before the first screen: the access token in memory and the
// impersonation badge; then the wrapper's hooks and the watchdog.
// Never throws: a store that cannot be read starts signed out.
QCoro::Task<> prepareSession()
{
    try {
        co_await TokenStorage::init();
        co_await TokenStorage::loadImpersonation();
    } catch (...) {
    }
}

} // namespace

extern "C" Q_DECL_EXPORT int norvane_app_main(QMainWindow *window, int argc,
                                              const char *const *argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    if (!window || !qApp)
        return 1;

    heap_tuning::apply();
    // The window was made before the locale was set, under the machine's.
    date_utils::useIndiaLocale(window);
    QCoro::waitFor(prepareSession());
    net::setOnRefreshToken(
        [](QString rejected) { return AuthService::renewRejectedToken(rejected); });
    net::setOnForceLogout([] { return ApiClient::forceLogout(); });
    SessionWatchdog::start();

    AppTheme::apply(*qApp);
    wheel_guard::install();
    calendar_days::install();
    popup_place::install();
    tab_bars::install();
    installLayoutClearGuard();
    auto *app = new NorvaneApp;
    window->setCentralWidget(app);
    // Closing the window asks first while a form holds typed input.
    LeaveGuard::guardWindow(window);
    // Maximised, shown and focused; the window is nudged to redraw after its first frame.
    app->showWindow();
    return 0;
}
