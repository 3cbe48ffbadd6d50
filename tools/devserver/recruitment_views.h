#pragma once

// Recruitment and onboarding of the development backend: job postings, candidates, interviews
// and new joiners' onboarding submissions, each a collection of records. The lists are views
// of them and the figures the screens show (a posting's candidate count, the pending queues,
// the report) are worked out from the rows:
//   candidate_count  = candidates whose job_posting is the posting;
//   pending.panel    = scheduled interviews without a panel;
//   pending.link     = upcoming scheduled online interviews without a meeting link;
//   pending.scorecards / scorecard_interviews = members who have not filed on begun,
//                      scheduled or completed interviews, and those interviews;
//   report funnel    = candidates who reached each stage (HIRED reached every stage before).
// Approving one's own onboarding is refused (403).

#include "store_views.h"

namespace norvane::devserver::recruitment {

stub::Response postings(const ViewContext &c);
stub::Response postingCreate(const ViewContext &c);
stub::Response postingUpdate(const ViewContext &c);
stub::Response postingDelete(const ViewContext &c);
stub::Response candidates(const ViewContext &c);
stub::Response candidate(const ViewContext &c);
stub::Response candidateCreate(const ViewContext &c);
stub::Response candidateUpdate(const ViewContext &c);
stub::Response interviews(const ViewContext &c);
stub::Response interviewCreate(const ViewContext &c);
stub::Response interviewPending(const ViewContext &c);
stub::Response interviewUpdate(const ViewContext &c);
stub::Response scorecard(const ViewContext &c);
stub::Response report(const ViewContext &c);
stub::Response onboardingPending(const ViewContext &c);
stub::Response onboardingApprove(const ViewContext &c);
stub::Response onboardingReject(const ViewContext &c);
stub::Response onboardingSubmit(const ViewContext &c);

} // namespace norvane::devserver::recruitment
