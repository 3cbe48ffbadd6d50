#pragma once

// The LMS dashboards and admin tools of the development backend, worked out from their
// records: the pipeline leads give the KPIs, the breakdowns, the pipeline page and the period
// insights; the schedule entries give the month calendar; broadcasts, targets, the users
// hierarchy and the activity recorder are records that the writes change. Every answer is
// scoped by the signed-in user's LMS role (lmsd_people): an administrator sees everyone, a
// team leader the team, anyone else their own.

#include "store_views.h"

namespace norvane::devserver::lms_dashboards {

stub::Response kpis(const ViewContext &c);
stub::Response pipelineBreakdown(const ViewContext &c);
stub::Response pipelinePage(const ViewContext &c);
stub::Response calendar(const ViewContext &c);
stub::Response quote(const ViewContext &c);
stub::Response insights(const ViewContext &c);
stub::Response broadcastList(const ViewContext &c);
stub::Response broadcastSend(const ViewContext &c);
stub::Response broadcastRemove(const ViewContext &c);
stub::Response broadcastActive(const ViewContext &c);
stub::Response targets(const ViewContext &c);
stub::Response myTargets(const ViewContext &c);
stub::Response targetAssignees(const ViewContext &c);
stub::Response targetSave(const ViewContext &c);
stub::Response targetDelete(const ViewContext &c);
stub::Response hierarchy(const ViewContext &c);
stub::Response activitySummary(const ViewContext &c);
stub::Response activityFeed(const ViewContext &c);
stub::Response activityExport(const ViewContext &c);
// POST lms/client/{id}/ and lms/associate/{id}/: a lead's write goes on as the generic update;
// a document uploaded for a master onboarding record (the ids the LMS onboarding list serves)
// is kept in that record's form, where its detail reads it.
stub::Response onboardingWrite(const ViewContext &c);

} // namespace norvane::devserver::lms_dashboards
