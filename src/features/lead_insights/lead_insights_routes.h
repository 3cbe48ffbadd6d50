#pragma once

// The navigator route of the lead insights page (the LMS route table opens "/lead-insights"
// with it).

#include <QString>

class Navigator;

namespace lead_insights_routes {
// LeadInsightsScreen, a page without arguments.
inline const QString insights = QStringLiteral("/lms/lead-insights");
} // namespace lead_insights_routes

void registerLeadInsightsRoutes(Navigator &navigator);
