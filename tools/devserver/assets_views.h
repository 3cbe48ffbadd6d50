#pragma once

// The asset register of the development backend: "assets" (photos inside each record),
// "asset_incidents", "asset_requests" and "asset_policies". Holders and requesters are named
// from the employee master; the writes move an asset along its road (stock, assigned, returned,
// repair, retired, lost) and a request's decision changes the asset it concerns.

#include "store_views.h"

namespace norvane::devserver::assets {

stub::Response list(const ViewContext &c);
stub::Response detail(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response route(const ViewContext &c);
stub::Response incidentCreate(const ViewContext &c);
stub::Response mine(const ViewContext &c);
stub::Response requestCreate(const ViewContext &c);
stub::Response queue(const ViewContext &c);
stub::Response decide(const ViewContext &c);
stub::Response record(const ViewContext &c);
stub::Response policyCreate(const ViewContext &c);
// A filled sheet: one stock asset per upload, and one row skipped without name or tag.
stub::Response importSheet(const ViewContext &c);
// An assignment sheet: nothing to hand out unless the sheet names someone.
stub::Response assignSheet(const ViewContext &c);
// Deletes of assets, incidents and policies; like every write here, only with the edit right.
stub::Response remove(const ViewContext &c);

} // namespace norvane::devserver::assets
