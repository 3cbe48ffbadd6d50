#include "features/clients/clients_routes.h"

#include "core/navigator.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/clients_routes_masters.h"
#include "features/clients/screens/client_onboarding_screen.h"
#include "features/clients/screens/direct_onboarding_screen.h"
#include "features/shell/models/crm_desk_routes.h"

void registerClientsRoutes(Navigator &navigator)
{
    navigator.registerRoute(crm_desk_routes::clientOnboardingForm, [](const QVariantMap &args) {
        const bool review = args.value(crm_desk_routes::argReviewMode).toBool();
        std::optional<OnboardingReviewHooks> hooks;
        const QVariant given = args.value(crm_desk_routes::argReviewHooks);
        if (review && given.canConvert<OnboardingReviewHooks>())
            hooks = given.value<OnboardingReviewHooks>();
        return new ClientOnboardingScreen(args.value(notification_routes::argLeadId).toLongLong(),
                                          args.value(crm_desk_routes::argProduct).toString(),
                                          review, hooks);
    });
    // Direct onboarding: create of a type, the edit search, or the edit of one customer.
    navigator.registerRoute(crm_desk_routes::directOnboarding, [](const QVariantMap &args) {
        const QVariant id = args.value(crm_desk_routes::argCustomerId);
        bool ok = false;
        const qint64 customerId = id.toLongLong(&ok);
        return new DirectOnboardingScreen(
            args.value(crm_desk_routes::argMode).toString(),
            args.value(crm_desk_routes::argCustomerType).toString(),
            id.isValid() && !id.isNull() && ok ? std::optional<qint64>(customerId) : std::nullopt);
    });
    registerMasterFormRoutes(navigator);
    // The LMS forms of a won lead, opened from the lead detail.
    registerLmsOnboardingRoutes(navigator);
}
