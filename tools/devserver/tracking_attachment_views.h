#pragma once

// The documents of a recovery case ("tracking_attachments"), one record per case of the sign-up
// list (sale + deal_code), kept as the attach screen reads it back. GET options/: the fixed
// choices ("tracking_attachment_options") with the sign-up cases split into those with and those
// without documents. POST / and PUT {id}/ (multipart: a JSON "payload" part and one file part
// per slot): the record is rebuilt from the payload, uploaded files join their slots, removed
// ones leave, and naming an approver sends it for approval (PENDING) unless something is still
// to be prepared. GET report/: one row per record, counted from its slots.

#include "store_views.h"

namespace norvane::devserver::tracking_attachments {

stub::Response options(const ViewContext &c);
stub::Response save(const ViewContext &c);
stub::Response report(const ViewContext &c);

} // namespace norvane::devserver::tracking_attachments
