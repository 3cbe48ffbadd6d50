/*
 * Registers with the navigator the builders of the onboarding approval, edit approval and
 * onboarding hub screens. Each builder receives the route's argument map and converts its loosely
 * typed values into constructor arguments; a missing one becomes std::nullopt or false.
 */
#include "features/approvals/onboarding_desk_routes.h"

#include "core/navigator.h"
#include "features/approvals/screens/edit_approval_screen.h"
#include "features/approvals/screens/onboarding_approval_screen.h"
#include "features/approvals/screens/onboarding_hub_screen.h"
#include "features/shell/models/crm_desk_routes.h"

void registerOnboardingDeskRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        notification_routes::onboardingApproval, [](const QVariantMap &args) -> QWidget * {
            const QString type = args.value(crm_desk_routes::argOnboardingType).toString();
            // Trimming serves the test alone: a blank type means no type, and any other is passed
            // on as it came.
            return new OnboardingApprovalScreen(
                type.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(type));
        });

    navigator.registerRoute(
        notification_routes::editApproval, [](const QVariantMap &args) -> QWidget * {
            const QVariant id = args.value(notification_routes::argEditRequestId);
            bool ok = false;
            // Accepts a number or its text, so "42" works as well as 42. ok is false for a missing
            // or unreadable id, and an id of 0 or below is dropped as well.
            const qint64 value = id.toLongLong(&ok);
            return new EditApprovalScreen(ok && value > 0 ? std::optional<qint64>(value)
                                                          : std::nullopt);
        });

    navigator.registerRoute(notification_routes::onboardingHub,
                            [](const QVariantMap &args) -> QWidget * {
                                return new OnboardingHubScreen(
                                    args.value(notification_routes::argDirectOnboarding).toBool(),
                                    args.value(notification_routes::argEditCustomer).toBool());
                            });
}
