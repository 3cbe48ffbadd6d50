#pragma once

// The statutory breakup the development backend works out for a salary structure's figures.
//
// GET /api/hrms/salary-structures/breakup/?basic=&hra=&gross=&pf_applicable=&esi_applicable=
// PF is 12% of Basic up to a ₹15,000 ceiling (₹1,800 a month) on both sides; ESI is 0.75%
// (employee) and 3.25% (employer) of the ESI wage (Basic) while it is at most ₹21,000;
// gratuity accrues 4.81% of Basic and the PF admin charge is 0.5% of the PF wage. Amounts are
// whole rupees.

#include "computed_answers.h"

namespace norvane::devserver::salary_breakup {

stub::Response breakup(const stub::Request &request, const DataFiles &data);

} // namespace norvane::devserver::salary_breakup
