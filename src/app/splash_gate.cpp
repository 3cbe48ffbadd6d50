/*
 * Shows a spinner while boot works out the first route from the stored portal, role and tokens.
 * With a portal and role present, an unexpired access token is used as it is, and otherwise
 * refreshWithin races a renewal against a timer. Incomplete sessions and failed renewals clear the
 * token storage and lead to login. Impersonation and, for a home route, the cached catalogue are
 * dealt with before the navigator gets the route.
 */
#include "app/splash_gate.h"

#include "app/routes.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/account_level.h"
#include "core/session/auth_service.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/spinner.h"
#include "features/leads/services/product_catalog_service.h"

#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

int SplashGate::refreshLimitMs = 8000;

namespace {

// Both the refresh and the timer end in this one signal, so the waiter awaits a single thing and
// then reads RefreshRun::finished to learn which came first.
class RefreshRace : public QObject
{
    Q_OBJECT
signals:
    void done();
};

// Shared by the waiter and the refresh task, so a refresh that answers after the limit still has
// valid memory to write to.
struct RefreshRun
{
    std::optional<QString> token;
    bool finished = false;
    RefreshRace signal;
};

QCoro::Task<> runRefresh(std::shared_ptr<RefreshRun> run)
{
    try {
        run->token = co_await AuthService::refreshAccessToken();
    } catch (...) {
        // An error counts as "no token"; finished is still set below, so the waiter is woken early
        // instead of at the limit.
        run->token.reset();
    }
    run->finished = true;
    emit run->signal.done();
}

// Refreshes the access token, giving up after the limit; a late answer is no longer awaited.
QCoro::Task<std::optional<QString>> refreshWithin(int limitMs)
{
    auto run = std::make_shared<RefreshRun>();
    detach(runRefresh(run));
    // The task starts eagerly and may already be finished here. Its signal would then have been
    // missed, and waiting would last for the whole limit.
    if (!run->finished) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &run->signal, &RefreshRace::done);
        timer.start(limitMs);
        co_await qCoro(&run->signal, &RefreshRace::done);
    }
    if (!run->finished)
        throw AppError(QStringLiteral("The session could not be renewed in time."));
    co_return run->token;
}

} // namespace

SplashGate::SplashGate(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashGate"));
    auto *layout = new QVBoxLayout(this);
    auto *spinner = new Spinner(this);
    layout->addStretch();
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    layout->addStretch();
    // Runs from the event loop, so the creator can still connect to routed() before boot starts.
    QTimer::singleShot(0, this, [this] { detach(boot()); });
}

QString SplashGate::dashboardForPortalRole(const QString &portal, const QString &role)
{
    if (portal == u"CRM")
        return routes::crmHome;
    if (portal == u"HRMS")
        return routes::hrmsHome;
    if (portal == u"LMS") {
        // Case and outer blanks do not matter: " tl " becomes "TL" and is accepted.
        const QString r = role.trimmed().toUpper();
        if (r == u"ADMIN" || r == u"TL" || r == u"OFFICER" || r == u"USER")
            return routes::lmsHome;
    }
    return routes::login;
}

QCoro::Task<> SplashGate::boot()
{
    QPointer<SplashGate> self(this);
    QString target = routes::login;
    bool failed = false;
    try {
        const auto portal = co_await TokenStorage::getCurrentPortal();
        const auto access = co_await TokenStorage::getAccessToken();
        const auto refresh = co_await TokenStorage::getRefreshToken();
        std::optional<QString> role;
        if (portal == u"CRM") {
            role = co_await TokenStorage::getCRMRole();
            CrmRoleState::setActive(role.value_or(QString()));
        } else if (portal == u"LMS") {
            role = co_await TokenStorage::getLMSRole();
        } else if (portal == u"HRMS") {
            role = co_await TokenStorage::getHRMSRole();
        }

        // A portal without a stored role is not enough: "CRM" with a valid token but no role falls
        // through to the clearing branch.
        const bool known = portal && role;
        if (known && access && !AuthService::isTokenExpired(*access)) {
            target = dashboardForPortalRole(*portal, *role);
        } else if (known && (access || refresh)) {
            // An expired access token, or only a refresh token: try one refresh.
            const auto token = co_await refreshWithin(refreshLimitMs);
            if (token) {
                co_await TokenStorage::saveAccessToken(*token);
                target = dashboardForPortalRole(*portal, *role);
            } else {
                co_await TokenStorage::clear();
            }
        } else {
            co_await TokenStorage::clear();
        }
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the failure is only noted here and
        // the clearing follows below.
        failed = true;
    }
    if (failed) {
        target = routes::login;
        try {
            co_await TokenStorage::clear();
        } catch (...) {
        }
    }

    try {
        co_await TokenStorage::loadImpersonation();
    } catch (...) {
    }

    if (target != routes::login) {
        detach(AccountLevel::load());
        co_await ProductCatalogService::loadCached();
        detach(ProductCatalogService::ensureLoaded(false));
    }

    // Everything above uses only locals and static members, so one test after the last await is
    // enough.
    if (!self)
        co_return;
    if (Navigator *nav = Navigator::instance())
        detach(nav->replace(target));
    emit self->routed(target);
}

#include "splash_gate.moc"
