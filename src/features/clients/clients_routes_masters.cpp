#include "features/clients/clients_routes_masters.h"

#include "core/navigator.h"
#include "features/clients/screens/associate_onboarding_screen.h"
#include "features/clients/screens/introducer_onboarding_screen.h"
#include "features/shell/models/crm_desk_routes.h"

namespace {

struct MasterFormArgs
{
    qint64 leadId = 0;
    bool review = false;
    std::optional<OnboardingReviewHooks> hooks;
};

MasterFormArgs masterFormArgs(const QVariantMap &args)
{
    MasterFormArgs out;
    out.leadId = args.value(notification_routes::argLeadId).toLongLong();
    out.review = args.value(crm_desk_routes::argReviewMode).toBool();
    const QVariant given = args.value(crm_desk_routes::argReviewHooks);
    if (out.review && given.canConvert<OnboardingReviewHooks>())
        out.hooks = given.value<OnboardingReviewHooks>();
    return out;
}

} // namespace

void registerMasterFormRoutes(Navigator &navigator)
{
    navigator.registerRoute(crm_desk_routes::associateOnboardingForm, [](const QVariantMap &args) {
        const MasterFormArgs a = masterFormArgs(args);
        return new AssociateOnboardingScreen(a.leadId, a.review, a.hooks);
    });
    navigator.registerRoute(crm_desk_routes::introducerOnboardingForm, [](const QVariantMap &args) {
        const MasterFormArgs a = masterFormArgs(args);
        return new IntroducerOnboardingScreen(a.leadId, a.review, a.hooks);
    });
}
