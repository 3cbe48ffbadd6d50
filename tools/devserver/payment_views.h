#pragma once

// The payment register of the development backend: payments are records of "payments",
// grouped by "group_code". A reversal's preview and its posting are worked out from the
// payment's group: one leg per approved payment of the group, each with the contra lines it
// posts; posting marks the group's payments REVERSED, so the register no longer lists them.

#include "store_views.h"

namespace norvane::devserver::payments {

stub::Response reversalPreview(const ViewContext &c);
stub::Response reverse(const ViewContext &c);

// One approvals inbox request per pending group and payment type (a client's stamp duty
// counts with the receipt it came with).
QJsonArray pendingGroupRequests(const RecordStore &store, const QString &collection);

} // namespace norvane::devserver::payments
