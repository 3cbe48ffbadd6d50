#pragma once

// The bank book of the development backend, worked out from its records: each company bank
// ("bank_book_banks") with its opening balance, and every receipt, payment and contra entry
// ("bank_book_entries", dated relative to the day the server starts). A bank's opening for a
// period is its opening balance plus the movements before the period; its closing is that
// opening plus the period's receipts less its payments; a running balance follows the
// entries in date order. Every filter of the book's request narrows the entries it sums.

#include "store_views.h"

namespace norvane::devserver::bank_book {

// GET /crm/reports/bank-book/banks/ ?date_from&date_to&status
stub::Response banks(const ViewContext &c);
// GET /crm/reports/bank-book/ ?bank_id&date_from&date_to&txn_type&status&party_type&party_id
//     &deal_type&deal_code&product_id&mode&created_by_id&min_amount&max_amount&search
stub::Response book(const ViewContext &c);
// GET /crm/reports/bank-book/parties/ ?party_type&bank_id
stub::Response parties(const ViewContext &c);

// The company banks are kept by those who enter payments from them: a super user, a CRM ADMIN
// or a holder of create_payment (the sign-in files of the route's "data"); anyone else gets 403
// and nothing changes.
// DELETE /crm/company-banks/{id}/: a bank that entries use is hidden from the list (is_active
// false) rather than deleted; one no entry uses is removed.
stub::Response removeBank(const ViewContext &c);
// POST /crm/company-banks/ (a new bank, the route's "defaults") and PATCH .../{id}/ (the body
// merged in).
stub::Response saveBank(const ViewContext &c);

} // namespace norvane::devserver::bank_book
