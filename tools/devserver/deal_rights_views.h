#pragma once

// The decisions and the recycle bin of share sales and purchases, under the CRM rights the
// server checks (payments::holdsCrmRight): the right first, then the record's state.

#include "store_views.h"

namespace norvane::devserver::deal_rights {

// POST share-sales/{id}/approve/ and reject/ ("set": the status written): a holder of
// approve_sales_team, on a PENDING sale outside the recycle bin; the approver's people-table id
// and name are noted. 403 without the right, 404 for a sale that is not there or is in the bin,
// 400 for one already decided.
stub::Response saleDecide(const ViewContext &c);
// POST share-purchases/{id}/approve/ and reject/: the same for a purchase, the decision a super
// user's or a CRM ADMIN's.
stub::Response purchaseDecide(const ViewContext &c);

// POST share-purchases/{id}/delete_purchase/: a holder of delete_deal moves a purchase into the
// recycle bin ("set"); one already there is refused with 400.
stub::Response toBin(const ViewContext &c);
// POST share-sales/{id}/restore/ (and the purchases'): a super user or a CRM ADMIN takes a record
// out of the recycle bin; one that is not in it is refused with 400.
stub::Response restore(const ViewContext &c);
// DELETE share-sales/{id}/permanent_delete/ (and the purchases'): a super user or a CRM ADMIN
// removes for good a record that is in the recycle bin; any other is refused with 400.
stub::Response purge(const ViewContext &c);

// A CRM write behind the right the application's screen checks ("extra": {"crm_right": code,
// or a list of codes when several screens offer the write, "then": the view that writes}): a
// super user, a CRM ADMIN or a holder of a code (the sign-in files of the route's "data") gets
// the view's answer, anyone else 403 before it runs.
stub::Response guarded(const ViewContext &c);

// POST share-sales/: a new sale (the generic create) from a stock allocation the seller holds
// (the body's "allocation"); a super user or a CRM ADMIN records any. Anyone else gets 403 and
// nothing changes.
stub::Response saleCreate(const ViewContext &c);
// GET emergency-deal-note/: {"can_generate"}, true for a CRM person (payments::inCrm), who may
// draft the note (the POST's guard).
stub::Response emergencyNoteRights(const ViewContext &c);

// Whether the signed-in person may move a sale or purchase into the recycle bin.
bool mayDelete(const ViewContext &c);

} // namespace norvane::devserver::deal_rights
