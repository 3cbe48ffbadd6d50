/*
 * Ties each recruitment route name to a factory that builds its screen from the arguments pushed
 * with it, and opens the onboarding page for a caller that waits. Arguments travel as a
 * QVariantMap, so JSON objects are converted on the way out and back again inside the factory.
 * registerRecruitmentRoutes() has to run first: without it openOnboarding() finds no route and
 * returns at once.
 */
#include "features/recruitment/recruitment_routes.h"

#include "core/navigator.h"
#include "features/recruitment/screens/candidate_detail_screen.h"
#include "features/recruitment/screens/candidate_list_screen.h"
#include "features/recruitment/screens/interview_list_screen.h"
#include "features/recruitment/screens/job_posting_list_screen.h"
#include "features/recruitment/screens/onboarding_review_screen.h"
#include "features/recruitment/screens/onboarding_screen.h"
#include "features/recruitment/screens/open_positions_board.h"
#include "features/recruitment/screens/recruitment_reports_screen.h"

#include <QJsonObject>
#include <QVariantMap>

namespace recruitment_routes {

QCoro::Task<> openOnboarding(QWidget *context, QJsonObject profile)
{
    Navigator *nav = Navigator::of(context);
    // Finishes quietly when the widget has no navigator or the route is not registered; the caller
    // cannot tell this from a page that closed.
    if (!nav || !nav->hasRoute(onboarding()))
        co_return;
    auto t = nav->push(onboarding(), {{argProfile, profile.toVariantMap()}});
    co_await std::move(t);
}

} // namespace recruitment_routes

void registerRecruitmentRoutes(Navigator &navigator)
{
    using namespace recruitment_routes;
    navigator.registerRoute(jobPostings(), [](const QVariantMap &) { return new JobPostingListScreen; });
    navigator.registerRoute(openPositions(),
                            [](const QVariantMap &) { return new recruitment::OpenPositionsBoard; });
    navigator.registerRoute(candidates(), [](const QVariantMap &) { return new CandidateListScreen; });
    navigator.registerRoute(interviews(), [](const QVariantMap &args) {
        // Either flag is enough, and an absent one reads as false, so a push without arguments
        // opens the plain list.
        return new InterviewListScreen(args.value(argScorecardDue).toBool() ||
                                       args.value(argStartOnPendingScorecards).toBool());
    });
    navigator.registerRoute(reports(), [](const QVariantMap &) { return new RecruitmentReportsScreen; });
    navigator.registerRoute(onboardingReviews(),
                            [](const QVariantMap &) { return new OnboardingReviewScreen; });
    navigator.registerRoute(onboarding(), [](const QVariantMap &args) {
        return new OnboardingScreen(QJsonObject::fromVariantMap(args.value(argProfile).toMap()));
    });
    navigator.registerRoute(candidatePipeline(), [](const QVariantMap &args) {
        // Without a posting it is the list of every candidate.
        const qint64 posting = args.value(argPostingId).toLongLong();
        // An absent or unreadable id reads as 0, so 0 and negative numbers take the list of
        // everyone, while 7 gives the pipeline of posting 7 under the title passed along.
        if (posting <= 0)
            return new CandidateListScreen;
        return new CandidateListScreen(posting, args.value(argPostingTitle).toString());
    });
    navigator.registerRoute(candidateDetail(), [](const QVariantMap &args) {
        return new CandidateDetailScreen(QJsonObject::fromVariantMap(args.value(argCandidate).toMap()));
    });
}
