#pragma once

// The share-purchase reversal preview of the development backend, worked out from the
// purchase record and its payments.

#include "store_views.h"

namespace norvane::devserver::purchase_reversal {

// GET share-purchases/{id}/reverse/preview/: the contra legs of the purchase voucher (and of
// the associate's margin when the deal has one), warnings for approved and pending payments,
// a blocker when shares of it were sold, and the stock that goes back. Only an approved
// purchase can be previewed (400 otherwise).
stub::Response preview(const ViewContext &c);

// POST share-purchases/{id}/reverse/ {"reason", "confirm"}: refused as the preview says (a
// blocker, payments not acknowledged, a reason under 6 characters, a purchase no longer
// approved); else the purchase reads REVERSED with its code, and is answered.
stub::Response reverse(const ViewContext &c);

} // namespace norvane::devserver::purchase_reversal
