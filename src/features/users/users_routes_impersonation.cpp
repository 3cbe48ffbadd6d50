#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "core/session/logout_service.h"
#include "features/users/screens/impersonation_screen.h"
#include "features/users/services/impersonation_service.h"

void registerImpersonationRoutes(Navigator &navigator)
{
    const auto screen = [](const QVariantMap &) -> QWidget * { return new ImpersonationScreen; };
    navigator.registerRoute(users_routes::loginAsUser(), screen);
    navigator.registerRoute(users_routes::crmLoginAsUser(), screen);
    static const bool signOutStep = [] {
        LogoutService::addFirstStep([] { return ImpersonationService::endForSignOut(); });
        return true;
    }();
    Q_UNUSED(signOutStep);
}
