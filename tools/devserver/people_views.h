#pragma once

// Answers worked out from the people table ("people").
// GET crm/meetings/employee-options/: the active CRM people as a reporting tree (each under
// account.reports_to, in the table's order), each with its level, depth, team size (direct
// reports) and whether it is the signed-in person. An administrator sees the whole tree
// ("whole_org"); anyone else the signed-in person and those under them. "can_filter" holds when
// there is someone besides the signed-in person to pick.

#include "store_views.h"

#include <QDate>
#include <QJsonObject>

namespace norvane::devserver::people {

stub::Response meetingEmployeeOptions(const ViewContext &c);
// GET auth/my-crm-roles/: the signed-in person's "crm_roles" ("multiple_roles" when more than
// one); without a CRM portal none.
stub::Response myCrmRoles(const ViewContext &c);
// GET assignable-users/: the active CRM people, each with its id, username, name (also as
// "value") and role (its directory level).
stub::Response crmUsers(const ViewContext &c);
stub::Response crmUserChoices(const ViewContext &c);

// The HR home's day, from the employee records ("hr_employee_records": the working staff are
// the ACTIVE and ON_LEAVE ones), the attendance register ("register_days") and the approved
// leave ("leave_requests" whose "employee" is a record's id). A person is on leave (an approved
// leave covers the day, or the record reads ON_LEAVE), clocked in (a register row of the day
// with a check-in), clocked out (also with a check-out), at work (in and not out) or not marked
// (neither in nor on leave).
QJsonObject attendanceSummary(const RecordStore &store, QDate day);
// GET hrms/dashboard/breakdown/?metric=&date=: the people behind one of those figures, as
// {"metric", "date", "count", "items"}.
stub::Response hrBreakdown(const ViewContext &c);

// The signed-in person as the sign-in answers name them: id, username, names, e-mail (null
// until linked), level and designation, portals, CRM/LMS/HRMS roles and super user, all from
// their record of the table.
QJsonObject signInUser(const QJsonObject &person);
// POST auth/login/: the data file "tokens" (tokens, permissions) with the person the sent
// username names, their roles offered ("crm_roles") and "user" worked out by signInUser.
stub::Response signIn(const ViewContext &c);
// A session answer for person: tokens (their "user" holds the permissions and the like) with
// "user" worked out by signInUser and the CRM roles offered, as the sign-in answers it.
QJsonObject sessionOf(const QJsonObject &person, QJsonObject tokens);
// GET auth/me/: the signed-in person of the table; 401 when nobody of the table is signed in.
stub::Response me(const ViewContext &c);
// GET auth/menu/?portal=: the menu of the data files that fits the signed-in person in that
// portal ("crm_admin" or "crm_member"; "hrms_root", "hrms_admin" or "hrms_employee"), or 403
// with the data file "none" when the person lacks the portal.
stub::Response menu(const ViewContext &c);

} // namespace norvane::devserver::people
