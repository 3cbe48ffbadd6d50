#pragma once

// Route names of the recruitment, onboarding and exit screens and their registration.

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class Navigator;
class QWidget;

namespace recruitment_routes {

inline QString jobPostings() { return QStringLiteral("/hrms/job-postings"); }
inline QString openPositions() { return QStringLiteral("/hrms/open-positions"); }
inline QString candidates() { return QStringLiteral("/hrms/candidates"); }
// argScorecardDue (or argStartOnPendingScorecards) true starts on the scorecards due.
inline QString interviews() { return QStringLiteral("/hrms/interviews"); }
inline QString reports() { return QStringLiteral("/hrms/recruitment-reports"); }
inline QString onboardingReviews() { return QStringLiteral("/hrms/onboarding-reviews"); }
// argPostingId (whole number) and argPostingTitle.
inline QString candidatePipeline() { return QStringLiteral("/hrms/candidate-pipeline"); }
// argCandidate: the candidate map as the list holds it.
inline QString candidateDetail() { return QStringLiteral("/hrms/candidate"); }
// argProfile: the employee's own profile map.
inline QString onboarding() { return QStringLiteral("/hrms/onboarding"); }

inline const char *const argScorecardDue = "scorecardDue";
inline const char *const argStartOnPendingScorecards = "startOnPendingScorecards";
inline const char *const argPostingId = "postingId";
inline const char *const argPostingTitle = "postingTitle";
inline const char *const argCandidate = "candidate";
inline const char *const argProfile = "profile";

// Pushes the new joiner's onboarding page with the profile and completes when it closes.
QCoro::Task<> openOnboarding(QWidget *context, QJsonObject profile);

} // namespace recruitment_routes

void registerRecruitmentRoutes(Navigator &navigator);
