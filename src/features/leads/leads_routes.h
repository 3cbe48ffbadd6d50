#pragma once

// Routes of the lead area that other areas open by name.

#include <QString>

class Navigator;

namespace leads_routes {

// LeadDetailScreen, a page: argLeadId (whole number), argLeadName and, when known, argOwner
// (texts).
inline const QString leadTimeline = QStringLiteral("/lms/lead-timeline");
inline const QString argLeadId = QStringLiteral("leadId");
inline const QString argLeadName = QStringLiteral("leadName");
inline const QString argOwner = QStringLiteral("owner");

// The WhatsApp conversation of one number as a full page; the WhatsApp area registers it.
// argWaPhone (digits with the country code), argLeadName, argIsLead (flag).
inline const QString whatsAppThread = QStringLiteral("/lms/whatsapp-thread");
inline const QString argWaPhone = QStringLiteral("waPhone");
inline const QString argIsLead = QStringLiteral("isLead");

// The add-lead panel, a dialog route. It completes with a map holding argLeadId (a whole
// number) when a lead was created, an empty map when one was created without a known id, or
// null when it was closed without a lead.
inline const QString addLeadPanel = QStringLiteral("/lms/add-lead");

} // namespace leads_routes

// Registers every route above.
void registerLeadRoutes(Navigator &navigator);
