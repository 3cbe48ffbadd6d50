#pragma once

// Goals, reviews, KRA assignment and improvement plans of the development backend. A manager
// sees and changes only the goals and reviews of the people whose manager they are (the
// employee master's people, "hr_employee_records", under their reporting managers); a
// submitted review is not edited; a plan's reviewer is never its employee, and only HR
// ("perf_rights".hr) lists or creates plans for others.

#include "store_views.h"

namespace norvane::devserver::performance {

stub::Response teamMembers(const ViewContext &c);
stub::Response teamGoals(const ViewContext &c);
stub::Response createTeamGoal(const ViewContext &c);
stub::Response rateGoal(const ViewContext &c);
stub::Response reviewsFor(const ViewContext &c);
stub::Response createReview(const ViewContext &c);
stub::Response updateReview(const ViewContext &c);
// POST performance-reviews/{id}/submit/: the reviewer's (the employee's manager) draft;
// acknowledge/: the reviewed employee's own submitted review. Else 403, then the route's update.
stub::Response submitReview(const ViewContext &c);
stub::Response acknowledgeReview(const ViewContext &c);
stub::Response assignStatus(const ViewContext &c);
// One person's scorecard for a cycle: the saved one, a template's draft, or nothing. Saving
// merges onto what is there (reported actuals stay); removal is refused once anything is
// reported. HR or the person's manager, while the cycle is open.
stub::Response kraAssignment(const ViewContext &c);
stub::Response saveKraAssignment(const ViewContext &c);
stub::Response deleteKraAssignment(const ViewContext &c);
stub::Response pipList(const ViewContext &c);
stub::Response pipMine(const ViewContext &c);
stub::Response pipCreate(const ViewContext &c);
// A plan's detail for HR or, once issued, its employee and reviewer; a draft's update and issue
// are HR's, and its reviewer is never its employee.
stub::Response pipDetail(const ViewContext &c);
stub::Response pipUpdate(const ViewContext &c);
stub::Response pipIssue(const ViewContext &c);
// POST pips/{id}/check-ins/ {note, progress, items}: a check-in by HR or the plan's reviewer;
// acknowledge/ {comment}: the plan's employee alone; extend/ {end_date, reason} and close/
// {outcome, remarks, items}: HR. Each on an ACTIVE plan (400 otherwise), 403 for anyone else.
stub::Response pipCheckIn(const ViewContext &c);
stub::Response pipAcknowledge(const ViewContext &c);
stub::Response pipExtend(const ViewContext &c);
stub::Response pipClose(const ViewContext &c);
// KRA templates, written by HR: one per department or designation, its weights totalling 100.
stub::Response kraTemplateCreate(const ViewContext &c);
stub::Response kraTemplateUpdate(const ViewContext &c);
stub::Response kraTemplateDelete(const ViewContext &c);

} // namespace norvane::devserver::performance
