#include "core/session/session_watchdog.h"

#include "core/utils/date_utils.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

std::function<void(const QString &, const QString &)> SessionWatchdog::notify =
    SessionWatchdog::snackbar;
std::function<QCoro::Task<>()> SessionWatchdog::onExpired = [] { return ApiClient::forceLogout(); };

namespace {

struct WatchdogState
{
    QPointer<QTimer> timer;
    QPointer<QObject> listener; // context of the activation connection
    std::chrono::milliseconds interval = SessionWatchdog::checkPeriod;
    std::function<QDateTime()> clock;
    bool busy = false;
    std::optional<QString> warnedToken;
};

WatchdogState &state()
{
    static WatchdogState s;
    return s;
}

QDateTime currentTime()
{
    const auto &clock = state().clock;
    return clock ? clock() : date_utils::nowUtc();
}

QCoro::Task<> runCheck(std::optional<QDateTime> given)
{
    std::optional<QString> refresh = co_await TokenStorage::getRefreshToken();
    if (!refresh)
        co_return;
    const QDateTime now = given.value_or(currentTime());

    std::optional<QDateTime> refreshExpiry = AuthService::tokenExpiry(*refresh);
    const std::optional<QString> access = co_await TokenStorage::getAccessToken();
    const std::optional<QDateTime> accessExpiry =
        access ? AuthService::tokenExpiry(*access) : std::nullopt;

    const bool refreshExpired = refreshExpiry && now >= *refreshExpiry;
    const bool accessEnding =
        !access || !accessExpiry || now.secsTo(*accessExpiry) < SessionWatchdog::renewMarginSecs;

    if (refreshExpired || accessEnding) {
        const std::optional<QString> renewed = co_await AuthService::refreshAccessToken();
        if (!renewed) {
            if (AuthService::refreshRejected && SessionWatchdog::onExpired)
                co_await SessionWatchdog::onExpired();
            co_return;
        }
        // A rotation replaced the refresh token: the session now ends with the new one.
        const std::optional<QString> rotated = co_await TokenStorage::getRefreshToken();
        if (rotated && rotated != refresh) {
            refresh = rotated;
            refreshExpiry = AuthService::tokenExpiry(*rotated);
        }
    }

    if (refreshExpiry && now.secsTo(*refreshExpiry) <= SessionWatchdog::warningHorizonSecs &&
        state().warnedToken != refresh) {
        state().warnedToken = refresh;
        const qint64 minutes = std::max<qint64>(1, now.secsTo(*refreshExpiry) / 60);
        const QString title = QStringLiteral("Session ending soon");
        const QString message =
            QStringLiteral(
                "You will be logged out in about %1 min. Save or submit what you are working on.")
                .arg(minutes);
        if (SessionWatchdog::notify)
            SessionWatchdog::notify(title, message);
    }
}

} // namespace

QCoro::Task<> SessionWatchdog::check(std::optional<QDateTime> now)
{
    if (state().busy)
        co_return;
    state().busy = true;
    try {
        co_await runCheck(now);
    } catch (...) {
        // Retried at the next check.
    }
    state().busy = false;
}

void SessionWatchdog::start()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    WatchdogState &s = state();
    if (!s.timer) {
        s.timer = new QTimer(app);
        s.timer->setInterval(s.interval);
        QObject::connect(s.timer, &QTimer::timeout, app, [] { detach(check()); });
        s.timer->start();
    }
    if (!s.listener) {
        if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
            s.listener = new QObject(app);
            QObject::connect(gui, &QGuiApplication::applicationStateChanged, s.listener,
                             [](Qt::ApplicationState st) {
                                 if (st == Qt::ApplicationActive)
                                     detach(check());
                             });
        }
    }
}

void SessionWatchdog::snackbar(const QString &title, const QString &message)
{
    Navigator *nav = Navigator::instance();
    QWidget *anchor =
        nav && nav->host() ? static_cast<QWidget *>(nav->host()) : QApplication::activeWindow();
    if (!anchor)
        return;
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Warning;
    o.title = title;
    o.durationMs = 8000;
    o.position = SnackBar::Position::Top;
    o.margin = 12;
    o.maxWidth = 520;
    SnackBar::show(anchor, message, o);
}

void SessionWatchdog::setInterval(std::chrono::milliseconds interval)
{
    WatchdogState &s = state();
    s.interval = interval;
    if (s.timer)
        s.timer->setInterval(interval);
}

void SessionWatchdog::setClock(std::function<QDateTime()> clock)
{
    state().clock = std::move(clock);
}

bool SessionWatchdog::isChecking()
{
    return state().busy;
}

void SessionWatchdog::stop()
{
    WatchdogState &s = state();
    delete s.timer.data();
    delete s.listener.data();
}
