#pragma once

// Route names of the meetings hub's screens and their registration.

#include <QString>

class Navigator;

namespace meetings_hub_routes {

// The meetings and follow-ups hub (also the campaign desk). Args: initialTab, bucket,
// meetingsView.
inline QString hub() { return QStringLiteral("/crm/meetings-hub"); }
inline QString clientConnect() { return QStringLiteral("/client-connect"); }
inline QString contactViews() { return QStringLiteral("/reports/contact-views"); }
// Args: partyType, partyId, partyName, mayWork.
inline QString partyTimeline() { return QStringLiteral("/crm/parties/timeline"); }
// Args: partyType, partyId, partyName, campaignId.
inline QString partyProfile() { return QStringLiteral("/crm/parties/profile"); }
// Args: partyType, partyId, partyName, meetingId, meetingTitle. True when changed.
inline QString aiMessage() { return QStringLiteral("/crm/meetings/ai-message"); }
// Args: campaignId (absent for none), meetingIds. True when moved.
inline QString campaignMove() { return QStringLiteral("/crm/meeting-campaigns/move"); }
// Args: gap, partyType, products. The parties of one contact gap.
inline QString gapList() { return QStringLiteral("/crm/client-connect/gap"); }
// Args: campaignId.
inline QString campaignDetail() { return QStringLiteral("/crm/meeting-campaigns/detail"); }

// The right of the contact-view report.
inline QString contactViewPermission() { return QStringLiteral("contact_view_report"); }

} // namespace meetings_hub_routes

void registerMeetingsHubRoutes(Navigator &navigator);
