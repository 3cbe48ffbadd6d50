#pragma once

// The navigator route of the follow-up dashboard ("/lms/followups"): no arguments for every
// lead; "leadId" with "openMeetings" / "openFollowUps" for one lead; "initialRange" the status
// tile selected on arrival ("TODAY").

#include <QString>

class Navigator;

namespace lead_followups_routes {
inline const QString followUps = QStringLiteral("/lms/followups");
inline const QString argLeadId = QStringLiteral("leadId");
inline const QString argOpenMeetings = QStringLiteral("openMeetings");
inline const QString argOpenFollowUps = QStringLiteral("openFollowUps");
inline const QString argInitialRange = QStringLiteral("initialRange");
} // namespace lead_followups_routes

void registerLeadFollowUpsRoutes(Navigator &navigator);
