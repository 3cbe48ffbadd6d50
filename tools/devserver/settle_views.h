#pragma once

// Settling a deal's stamp duty or TDS on the development backend. The stamp desk's rows
// ("stamp_duty") and the TDS rows ("tds_items", company and client TDS) are records: a
// settlement pays the row, so the desks, the payment entry and the CRM home read it back.

#include "store_views.h"

namespace norvane::devserver::settle {

// POST stamp/settle/ {sale_id | purchase_id, paid_by, amount}: part or all of what is due.
stub::Response stampOne(const ViewContext &c);
// GET tds/pending/ (company TDS) and GET tds/client-report/ (client TDS), with their totals.
stub::Response tdsPending(const ViewContext &c);
stub::Response tdsClientReport(const ViewContext &c);
// POST tds/settle/ {deal_type, deal_id, amount, utr_no, payment_date, remarks, settled_by}.
stub::Response tdsSettle(const ViewContext &c);
// POST tds/client-settle/ {deal_id, ref, settled_date, remarks, settled_by}.
stub::Response tdsClientSettle(const ViewContext &c);

} // namespace norvane::devserver::settle
