#include "core/session/api_client.h"

#include "core/widgets/leave_guard.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/single_flight.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QStackedWidget>
#include <QWidget>

bool crmShellActive = false;

namespace {

SingleFlightVoid &pendingLogout()
{
    static SingleFlightVoid flight;
    return flight;
}

std::vector<std::function<void()>> &clearers()
{
    static std::vector<std::function<void()>> list;
    return list;
}

QCoro::Task<> doForceLogout()
{
    // Requests of this session that meet a 401 from now on renew and end nothing.
    net::sessionEnded();
    const bool hadSession = (co_await TokenStorage::getRefreshToken()).has_value() ||
                            TokenStorage::cachedAccessToken.has_value();
    ApiClient::runSessionClearers();
    crmShellActive = false;
    co_await TokenStorage::clear();
    Navigator *nav = Navigator::instance();
    if (nav && nav->currentRoute() != QLatin1String("/login"))
        NavigationService::goToLogin();
    if (hadSession) {
        QWidget *anchor = nav ? static_cast<QWidget *>(nav->host()) : QApplication::activeWindow();
        if (anchor) {
            SnackBar::hideAll();
            SnackBar::Options o;
            o.kind = SnackBar::Kind::Warning;
            o.title = QStringLiteral("Session expired");
            o.durationMs = 8000;
            o.position = SnackBar::Position::Top;
            o.margin = 12;
            o.maxWidth = 520;
            SnackBar::show(anchor, QStringLiteral("Please log in again."), o);
        }
    }
}

} // namespace

QCoro::Task<> ApiClient::forceLogout()
{
    co_await pendingLogout().run(doForceLogout);
}

void ApiClient::addSessionClearer(std::function<void()> clearer)
{
    clearers().push_back(std::move(clearer));
}

void ApiClient::runSessionClearers()
{
    // A sign-out or a new sign-in: a late 401 of an earlier request renews and ends nothing.
    net::sessionEnded();
    for (const auto &c : clearers())
        c();
}

void NavigationService::goToLogin(const QString &message)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    QVariantMap args;
    if (!message.isEmpty())
        args.insert(QStringLiteral("message"), message);
    // The session is over: nothing holds the way to the login.
    LeaveGuard::Bypass ended;
    detach(nav->pushAndRemoveAll(QStringLiteral("/login"), args));
}
