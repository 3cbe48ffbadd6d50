#pragma once

// The receivable and payable reports of the development backend, worked out from the records:
//   receivable detail  = the approved sales still owed (share_sales with a net receivable above
//                        0) and the extra receivable deals of party_reports.json;
//   payable detail     = the open purchases ("payable_purchases"), days pending counted from
//                        the purchase date to today;
//   associate detail   = the associates' open commission deals ("associate_deals");
//   each summary       = one row per party of its detail rows (the same filters applied), the
//                        balance the sum of that party's detail balances; the last payment
//                        from "report_last_payments";
//   each total         = the sum of its detail's balances (the CRM home's figure).

#include "store_views.h"

namespace norvane::devserver::party_reports {

stub::Response receivableSummary(const ViewContext &c);
stub::Response receivableDetail(const ViewContext &c);
stub::Response payableSummary(const ViewContext &c);
stub::Response payableDetail(const ViewContext &c);
stub::Response associateSummary(const ViewContext &c);
// {"total"}: the sum of the receivable (payable) detail's balances.
stub::Response receivableTotal(const ViewContext &c);
// GET reports/pending-receivables/: the same receivable rows as the sale transfer screen's dues
// (net_payable is the row's balance).
stub::Response receivableDues(const ViewContext &c);
stub::Response payableTotal(const ViewContext &c);
stub::Response associateDetail(const ViewContext &c);

} // namespace norvane::devserver::party_reports
