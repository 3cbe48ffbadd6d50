#pragma once

// The share-purchase charges the development backend works out: stamp duty and the vendor's
// TDS under section 194Q, from the deal's rates and the vendor's purchases of the year.
//
// Data file "tds" (crm/purchases/vendor_tds.json):
//   {"threshold": 5000000, "tds_percent": 0.1, "purchased_this_year": {"21": 4968460, ...}}
// "purchased_this_year" is, per vendor id, the value already bought from that vendor in the
// financial year before the deal being priced. Data file "purchases" is the purchase list.
//
// The vendor is paid at the rate to the associate when the deal has one, else at the landing
// rate; stamp duty (0.015 %) and TDS are worked out on that value, exact to the paisa and
// rounded once, half away from zero.

#include "computed_answers.h"

namespace norvane::devserver::purchase_charges {

// GET /api/crm/vendor-tds-preview/?supplier=&deal_date=&quantity=&landing_rate=
//     [&landing_rate_to_ba=]&tds_mode=
// {"tds_percent", "tds_amount", "over_limit", "tds_applies", "taxable_value", "deal_value"}.
// The part of the deal above the threshold is "taxable_value". AUTO takes TDS on that part,
// APPLY on the whole deal, NONE takes none.
stub::Response vendorTdsPreview(const stub::Request &request, const DataFiles &data);

// PATCH /api/crm/share-purchases/<id>/edit-charges/ {"stamp_duty_paid_by", "vendor_tds_mode"}
// on a pending purchase of the list: its charges and dues worked out again.
stub::Response editCharges(const stub::Request &request, const DataFiles &data);

} // namespace norvane::devserver::purchase_charges
