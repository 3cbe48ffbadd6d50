#pragma once

// The organisation of the development backend: the levels (positions) of org.json and the
// people of people.json, whose directory.position_id is their level and directory.reports_to_id
// the one person they report to (the line the team report rolls up). Changes are for a super
// user or the CRM role ADMIN (403 otherwise); nobody changes their own line, and a manager
// who would close a loop is refused (400).

#include "store_views.h"

namespace norvane::devserver::org {

// GET /api/auth/org/ladder/: {"levels": by rank, then id}.
stub::Response ladder(const ViewContext &c);
// GET /api/auth/org/people/?active_only=1&q=: the people with their level and manager.
stub::Response people(const ViewContext &c);
// GET /api/auth/org/chart/: {"chart": trees from those without a manager, "unassigned": those
// with neither a level nor a manager}.
stub::Response chart(const ViewContext &c);
// GET /api/auth/org/people/{id}/manager-options/: active people other than the person and
// those under them, with their level's rank.
stub::Response managerOptions(const ViewContext &c);
// PATCH /api/auth/org/people/{id}/ {"position_id", "reports_to_id"}.
stub::Response setPerson(const ViewContext &c);
// POST /api/auth/positions/ {"name", "parent_id", "designation", "portal", "is_admin_tier"}.
stub::Response createPosition(const ViewContext &c);
// PATCH /api/auth/positions/{id}/ {"name", "designation", "is_admin_tier"}.
stub::Response updatePosition(const ViewContext &c);
// DELETE /api/auth/positions/{id}/: 204; refused while it has sub-levels or people.
stub::Response deletePosition(const ViewContext &c);

} // namespace norvane::devserver::org
