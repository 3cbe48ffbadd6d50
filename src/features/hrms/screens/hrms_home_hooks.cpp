#include "features/hrms/screens/hrms_home_hooks.h"

#include "features/hrms_client/models/punch_location.h"
#include "features/shell/models/nav_route_table.h"

namespace hrms_home {

namespace {

const QString kPortal = QStringLiteral("HRMS");

// Until the location capture is wired: a punch without coordinates that says so.
QCoro::Task<std::optional<PunchLocation>> locationUnavailable(QWidget *, QString)
{
    PunchLocation location;
    location.locationNote = QStringLiteral("Location unavailable");
    co_return location;
}

// Opens an HRMS menu route when this build has its screen and waits until it is closed. The
// page cannot tell what it changed: reportsOpened answers whether it opened at all.
Opener menuRoute(const QString &route, bool reportsOpened)
{
    return [route, reportsOpened](QWidget *context) -> QCoro::Task<bool> {
        if (!NavRouteTable::isAvailable(kPortal, route))
            co_return false;
        co_await NavRouteTable::navigate(context, kPortal, route);
        co_return reportsOpened;
    };
}

QCoro::Task<bool> nothingSent(QWidget *)
{
    co_return false;
}

QCoro::Task<> noOnboarding(QWidget *, QJsonObject)
{
    co_return;
}

Hooks defaults()
{
    // The leave page is no sheet: it never reports a submitted request.
    return {locationUnavailable, menuRoute(QStringLiteral("/leave"), false),
            menuRoute(QStringLiteral("/regularize-attendance"), true), nothingSent, noOnboarding};
}

Hooks &current()
{
    static Hooks hooks = defaults();
    return hooks;
}

} // namespace

const Hooks &hooks()
{
    return current();
}

void setHooks(Hooks hooks)
{
    Hooks merged = defaults();
    if (hooks.locatePunch)
        merged.locatePunch = std::move(hooks.locatePunch);
    if (hooks.applyLeave)
        merged.applyLeave = std::move(hooks.applyLeave);
    if (hooks.regularizeAttendance)
        merged.regularizeAttendance = std::move(hooks.regularizeAttendance);
    if (hooks.missedCheckouts)
        merged.missedCheckouts = std::move(hooks.missedCheckouts);
    if (hooks.onboarding)
        merged.onboarding = std::move(hooks.onboarding);
    if (hooks.leaveApprovals)
        merged.leaveApprovals = std::move(hooks.leaveApprovals);
    current() = std::move(merged);
}

} // namespace hrms_home
