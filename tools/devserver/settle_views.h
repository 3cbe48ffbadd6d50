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

// The share transfer desk: the approved sales with a transfer request. A delivery update
// records what was delivered (the rest stays pending) unless the client's CML is not verified;
// a proof or consideration copy uploaded is kept on the sale; a sale's payments are its
// receipts of the payment register.
stub::Response transferRows(const ViewContext &c);
stub::Response delivery(const ViewContext &c);     // POST share-sales/{id}/update_delivery/
stub::Response deliveryProof(const ViewContext &c); // POST share-sales/{id}/upload_delivery_proof/
stub::Response salePayments(const ViewContext &c);  // GET share-sales/{id}/payments/

} // namespace norvane::devserver::settle
