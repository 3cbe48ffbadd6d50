#pragma once

// The employee area's changes in the development backend: reporting lines and HRMS roles
// from the org chart (no loops, nobody changes their own), decisions on correction requests
// (never on one's own), recording and revising an exit.

#include "store_views.h"

namespace norvane::devserver::employees_b {

stub::Response setManager(const ViewContext &c);
stub::Response setHrmsRole(const ViewContext &c);
stub::Response decideCorrection(const ViewContext &c);
stub::Response offboard(const ViewContext &c);
stub::Response reviseExit(const ViewContext &c);

} // namespace norvane::devserver::employees_b
