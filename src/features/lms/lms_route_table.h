#pragma once

#include "features/campaigns/campaigns_routes.h"
#include "features/lead_insights/lead_insights_routes.h"
#include "features/leads/leads_routes.h"
#include "features/users/users_routes.h"

// The LMS route table: which screen each LMS menu route opens. The screens belong to the
// areas that build them; each registers its navigator route under the name given here. A
// route whose screen the navigator does not know yet is offered disabled by the docks, and
// opening it directly shows the update notice.

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Navigator;
class QWidget;

namespace lms_routes {
// LmsHomeScreen (the portal's home).
QString home();
inline const QString adminDashboard = QStringLiteral("/lms/dashboard/admin");
inline const QString tlDashboard = QStringLiteral("/lms/dashboard/tl");
inline const QString userDashboard = QStringLiteral("/lms/dashboard/user");
// LeadListScreen.
inline const QString leads = QStringLiteral("/lms/leads");
inline const QString &leadInsights = lead_insights_routes::insights;
inline const QString &campaigns = campaigns_routes::campaigns;
inline const QString &campaignManagement = campaigns_routes::campaignManagement;
inline const QString targets = QStringLiteral("/lms/targets");
// FollowUpScreen: no lead, both display switches off; argInitialRange when given ("TODAY").
inline const QString followUps = QStringLiteral("/lms/followups");
inline const QString meetings = QStringLiteral("/lms/meetings");
inline const QString lmsOnboarding = QStringLiteral("/lms/onboarding-list");
inline const QString calls = QStringLiteral("/lms/calls");
inline const QString pipeline = QStringLiteral("/lms/pipeline");
inline const QString hierarchy = QStringLiteral("/lms/hierarchy");
inline const QString whatsAppTemplates = QStringLiteral("/lms/whatsapp-templates");
inline const QString whatsAppControl = QStringLiteral("/lms/whatsapp-control");
inline const QString whatsAppBroadcasts = QStringLiteral("/lms/whatsapp-broadcasts");
// WhatsAppInboxScreen.
inline const QString whatsAppInbox = QStringLiteral("/lms/whatsapp-inbox");
inline const QString emailTemplates = QStringLiteral("/lms/email-templates");
// MailboxScreen: argPortal.
inline const QString mailbox = QStringLiteral("/lms/mailbox");
inline const QString team = users_routes::team();
inline const QString baSearch = QStringLiteral("/lms/ba-search");
inline const QString onboardedBas = QStringLiteral("/lms/onboarded-bas");
inline const QString pendingClients = QStringLiteral("/lms/pending-clients");
inline const QString approvedClients = QStringLiteral("/lms/approved-clients");
// The add-lead panel, a dialog route of the lead area.
inline const QString &addLeadPanel = leads_routes::addLeadPanel;

inline const QString argInitialRange = QStringLiteral("initialRange");
inline const QString argPortal = QStringLiteral("portal");
inline const QString argLeadId = QStringLiteral("leadId");
} // namespace lms_routes

struct LmsRouteTarget
{
    QString route; // navigator route
    QVariantMap args;
    bool operator==(const LmsRouteTarget &) const = default;
};

// The screen of an LMS menu route for a role (exact comparison); none for a route the table
// does not hold. "/dashboard" depends on the role: "ADMIN", "TL", else the user dashboard.
std::optional<LmsRouteTarget> lmsRouteTarget(const QString &route, const QString &role);

// Whether the route's screen is registered with the application's navigator.
bool isLmsRouteAvailable(const QString &route, const QString &role);

// Opens the route's screen over the current page with the LMS page transition and completes
// once it has been closed, then calls onReturn (when context is still there). A route the
// table does not hold, or whose screen this build lacks, shows the update notice instead:
// nothing is pushed and onReturn is not called.
QCoro::Task<> navigateLmsRoute(QWidget *context, QString route, QString role,
                               std::function<void()> onReturn = {});

// Pushes a navigator route as a page with the LMS transition (fade and slide up from 2 % of
// its height, 220 ms) and completes with the value it is popped with.
QCoro::Task<QVariant> lmsPageRoute(QWidget *context, QString route, QVariantMap args = {});

// Gives the shared frames the LMS page shell as the LMS frame of the pages that several
// portals open.
void registerLmsPortalFrame();

// Registers the navigator routes of the areas behind the LMS portal (the lead area's pages).
void registerLmsRoutes(Navigator &navigator);
