/*
 * Ties the inbox and report route names to functions that build their screens, then hands the same
 * navigator to the onboarding desk for its own routes.
 */
#include "features/approvals/approvals_routes.h"

#include "core/navigator.h"
#include "features/approvals/onboarding_desk_routes.h"
#include "features/approvals/screens/approval_report_screen.h"
#include "features/approvals/screens/approvals_inbox_screen.h"
#include "features/shell/models/crm_desk_routes.h"

void registerApprovalsRoutes(Navigator &navigator)
{
    navigator.registerRoute(crm_desk_routes::approvalsInbox,
                            [](const QVariantMap &) { return new ApprovalsInboxScreen; });
    // A missing argument becomes an empty string list or an empty scope, because an absent map key
    // gives an invalid QVariant.
    navigator.registerRoute(crm_desk_routes::approvalReport, [](const QVariantMap &args) {
        return new ApprovalReportScreen(
            approvals_inbox::queryFromArg(args.value(crm_desk_routes::argReportQuery).toStringList()),
            args.value(crm_desk_routes::argReportScope).toString());
    });
    registerOnboardingDeskRoutes(navigator);
}
