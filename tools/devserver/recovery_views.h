#pragma once

// Recovery tracking on the development backend: one sign-up record per case of a deal
// ("recovery_signups", the deal's id under "sale"), its couriers and status updates
// ("recovery_couriers", "recovery_status_updates", each with the case's "sale" and
// "deal_code"). The sign-up list counts each case's status updates; a courier or status update
// saved carries the case's deal and the signed-in person, and a status update's case status
// becomes the case's.

#include "store_views.h"

namespace norvane::devserver::recovery {

// GET physical-share-signups/: {<extra>..., "manager", "rows": [...]}: the manager is the
// signed-in person of the people table; with a scope other than "all" the rows are the deals
// whose manager_id is theirs. Each row names its service manager by the table and counts its
// "updates".
stub::Response signUps(const ViewContext &c);
// POST physical-share-signups/{id}/case-status/ {"case_status", "deal_code"}.
stub::Response signUpCaseStatus(const ViewContext &c);
// POST <collection>/ or PUT <collection>/{id}/ as multipart/form-data with a JSON "payload"
// part (or a JSON body); "extra" {"code_prefix": "CR-"} names new records' codes.
stub::Response trackingOptions(const ViewContext &c);
stub::Response trackingSave(const ViewContext &c);

// The approval of deals ("recovery_deals": the queue's agreement with its cases, its own
// page under "detail"):
// GET physical-share-sales/approvals/?status=: that status's deals with every status's count.
stub::Response approvalQueue(const ViewContext &c);
// The deal's cases, each "documents_attached" when the case documents' records
// ("tracking_attachments") hold its documents.
QJsonArray casesWithDocuments(const RecordStore &store, qint64 sale, const QJsonArray &cases);
// GET physical-share-sales/{id}/: the deal's page with its status now.
stub::Response deal(const ViewContext &c);
// POST physical-share-sales/{id}/approve/ {"case", "remarks"} and reject/ {"case", "reason"}
// ("extra" {"decision": "REJECT"}): the case (the first pending one without "case") is
// decided by the signed-in person, never by the one who created the deal; an approval waits
// for the approvers still named; the deal is decided when none of its cases is pending.
stub::Response decide(const ViewContext &c);

} // namespace norvane::devserver::recovery
