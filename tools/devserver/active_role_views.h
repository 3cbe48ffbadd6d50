#pragma once

// The active CRM role of a person who holds several ("crm_roles" of the people table). The
// server keeps the one picked: the person's directory names it ("crm_role_name"), so the sign-in,
// auth/me, the menus and every CRM right (payments::holdsCrmRight) answer by it, and its
// permissions ("active_crm_permissions") stand for the sign-in file's in the CRM checks.

#include "store_views.h"

namespace norvane::devserver::active_role {

// POST auth/set-active-role/ {role_id}: one of the signed-in person's CRM roles made active,
// answered with the role's file of the route's "data" (keyed by the role's name: "crm_role",
// "permissions"); a role they do not hold is refused with 403 and nothing changes.
stub::Response setActiveRole(const ViewContext &c);

} // namespace norvane::devserver::active_role
