#pragma once

// The agreement sheet and the case and payment details of a recovery deal on the development
// backend, as views of the deal records ("recovery_deals") the approval queue and the deal
// pages show: a sheet opens for every deal the list names, a save changes that deal, and a
// deal sent again after a rejection is back in the queue.

#include "store_views.h"

namespace norvane::devserver::recovery_sheet {

// GET physical-share-sales/by-agreement/?code= or ?id=: the deal's sheet (the route's data
// file "template" for the parts the deals do not hold), editable while the deal awaits its
// case or was rejected; 404 "No deal with this Agreement Code." otherwise.
stub::Response sheet(const ViewContext &c);
// POST physical-share-sales/{id}/sheet/ (multipart fields): kept on the deal; a rejected deal
// is sent for approval again. A deal in the queue or decided cannot be changed (400), nor can
// a contract date that is not a date be saved.
stub::Response saveSheet(const ViewContext &c);
// POST physical-share-sales/ (multipart fields): a new deal awaiting its case.
stub::Response createSheet(const ViewContext &c);
// GET physical-share-sales/case-payment/options/: the route's data file "options" with the
// deals whose case can be filled in now.
stub::Response caseOptions(const ViewContext &c);
// GET physical-share-sales/{id}/case-payment/: the deal's header and its case and payment
// details (the ones last saved, else read from its cases).
stub::Response caseRecord(const ViewContext &c);
// GET physical-share-sales/{id}/case-payment/agreement/: the details read from the deal's
// signed agreement (the route's data file "read"); 404 for a deal that is not there.
stub::Response caseFromAgreement(const ViewContext &c);
// POST physical-share-sales/{id}/case-payment/: the details kept, the deal's cases made from
// them, and the deal sent for approval.
stub::Response saveCase(const ViewContext &c);

// The documents of a deal sent for approval ("recovery_attachments", the deal under
// "sale_id"): GET physical-share-attachments/approvals/?status= with every status's count;
// POST .../{id}/approve/ {"remarks"} and reject/ {"reason"} ("extra" {"decision": "REJECT"}) by
// the approver it waits on.
stub::Response attachmentQueue(const ViewContext &c);
stub::Response decideAttachment(const ViewContext &c);
// GET physical-share-sales/report/?status=: one row per deal, its cases' figures summed.
stub::Response salesReport(const ViewContext &c);

// The approvers of the people table: the active CRM people. GET physical-share-sales/
// approval-options/: "fixed" the CRM administrators, "others" the rest but the signed-in
// person, "default_third" the first manager among them (else the first), "missing" empty.
// GET physical-share-sales/approvers/: every active CRM person but the signed-in one.
stub::Response approvalOptions(const ViewContext &c);
stub::Response approvers(const ViewContext &c);

} // namespace norvane::devserver::recovery_sheet
