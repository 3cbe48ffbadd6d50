#pragma once

// Writes of the administration screens that name no permission code: the server lets through
// the people the screen is offered to.

#include "store_views.h"

namespace norvane::devserver::admin_rights {

// Who may: "super" a super user (e-mail management); "hrms" a super user or the HRMS role
// ADMIN (the HRMS Administration menu: users, roles, organisations, sub-roles); "crm" a super
// user or the CRM role ADMIN (the CRM Administration menu's desks); "crm_portal" a CRM person
// (payments::inCrm: the CRM portal, or a super user). An inactive or unknown person never may.
bool mayAdminister(const ViewContext &c, const QString &who);

// A write behind one of those ("extra": {"admin": who, "then": the view that writes}): anyone
// else gets 403 before the view runs. Without "then" the answer is 200 and the route's "file"
// gives the body.
stub::Response guarded(const ViewContext &c);

// Whether the signed-in person may read an HRMS module ("attendance", "leave"...): a super user,
// or a holder of its view, edit, approve or approve_team code in their sign-in file (the
// route's "data", by username).
bool holdsHrmsView(const ViewContext &c, const QString &module);

// An HR report behind that right ("extra": {"hrms_view": module, "then": the view}): anyone
// else gets 403 before the view runs.
stub::Response hrmsViewGuarded(const ViewContext &c);

} // namespace norvane::devserver::admin_rights
