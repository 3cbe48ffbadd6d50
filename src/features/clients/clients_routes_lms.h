#pragma once

// The LMS onboarding pages a won lead opens (argument "leadId", a whole number). The names are
// the ones the lead detail pushes.

#include <QString>

class Navigator;

namespace lms_onboarding_routes {
inline const QString clientForm = QStringLiteral("/lms/lead-onboarding");
inline const QString associateForm = QStringLiteral("/lms/lead-associate-onboarding");
inline const QString argLeadId = QStringLiteral("leadId");
} // namespace lms_onboarding_routes

void registerLmsOnboardingRoutes(Navigator &navigator);
