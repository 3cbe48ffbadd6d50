#pragma once

// Master onboarding of the development backend: one record per lead to onboard
// ("master_onboarding": its type, status and form), the pending list and the forms as views of
// them, and the saves and submits that send a lead to the approvals inbox
// ("onboarding_approvals") or reject it.

#include "store_views.h"

namespace norvane::devserver::onboarding {

// GET lms/onboarding-list/: the leads still to onboard.
stub::Response pendingList(const ViewContext &c);
// GET lms/onboarding-approved/: the approvals inbox's approved rows.
stub::Response approvedList(const ViewContext &c);
// GET client-master-onboarding/{id}/, associate-onboarding/{id}/, introducer-onboarding/{id}/
// ("extra" {"type": ...}): the lead's form; 404 for another type or no record.
stub::Response form(const ViewContext &c);
// POST client-master-onboarding/{id}/ (multipart): the client's fields kept; a lead still to
// onboard is submitted, {"client_id", "message"}.
stub::Response saveClient(const ViewContext &c);
// POST associate-onboarding/{id}/ (multipart): the associate's fields kept, {"associate_id"}.
stub::Response createAssociate(const ViewContext &c);
// POST associate-onboarding-submit/{associate id}/: the associate's lead submitted.
stub::Response submitAssociate(const ViewContext &c);
// POST introducer-onboarding/{id}/ (multipart): the introducer's fields kept and submitted.
stub::Response submitIntroducer(const ViewContext &c);
// POST master-onboarding/{id}/reject/ {"reason"}: the lead leaves the pending list. Sent back by
// a holder of its kind's approval right (approve_client_onboarding for a client, else
// approve_associate_onboarding); anyone else gets 403.
stub::Response reject(const ViewContext &c);

} // namespace norvane::devserver::onboarding
