#pragma once

// Customers onboarded directly ("direct_parties": type CLIENT, ASSOCIATE, ASSOCIATE_CLIENT,
// INTRODUCER or ASSOCIATE_AS_CLIENT, with the form's fields). GET crm/customer-search/?q: the
// parties whose name, code, PAN or phone holds q. GET search-pan/?pan: whether the PAN is
// onboarded, as which type, or as both a client and an associate. POST direct-onboarding/
// (multipart fields): a new party with its code. GET direct-edit/{TYPE}/{id}/: the party's form.
// PUT the same: the changed fields go to the edit approvals ("edit_requests") and the party
// shows the edit waiting; approving it there applies the fields, rejecting drops them.
// POST crm/customer-status/{TYPE}/{id}/ {is_active, reason}: the party switched on or off.

#include "store_views.h"

namespace norvane::devserver::direct_onboarding {

stub::Response search(const ViewContext &c);
stub::Response searchPan(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response detail(const ViewContext &c);
stub::Response edit(const ViewContext &c);
stub::Response setStatus(const ViewContext &c);
// The edit approvals' decision (the generic update), applying a direct party's edit: a client's
// edit needs approve_client_onboarding, another party's approve_associate_onboarding (a super
// user and a CRM ADMIN hold both; the sign-in files of the route's "data"), else 403.
stub::Response decideEdit(const ViewContext &c);
// An onboarding approval's decision (admin/clients/{id}/approve|reject/, the generic update): a
// client's (CLIENT, ASSOCIATE_CLIENT) needs approve_client_onboarding, an associate's or an
// introducer's approve_associate_onboarding, else 403; 404 for no such approval.
stub::Response decideOnboarding(const ViewContext &c);

} // namespace norvane::devserver::direct_onboarding
