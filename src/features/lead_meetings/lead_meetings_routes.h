#pragma once

// The navigator routes of the lead meetings: the meetings dashboard page (the LMS route table
// opens "/meetings" with it) and the schedule-a-meeting form of the lead pane, a dialog route
// with "leadId" and "leadName" that closes with true after a meeting was saved.

#include <QString>

class Navigator;

namespace lead_meetings_routes {
inline const QString dashboard = QStringLiteral("/lms/meetings");
inline const QString meetingForm = QStringLiteral("/lms/lead-meeting-form");
inline const QString argLeadId = QStringLiteral("leadId");
inline const QString argLeadName = QStringLiteral("leadName");
} // namespace lead_meetings_routes

void registerLeadMeetingsRoutes(Navigator &navigator);
