#pragma once

// Lead campaigns of the development backend: each campaign is a record of "campaigns"; its
// leads are the records of "leads" whose "campaign" names it (the "No Campaign" bucket holds
// the leads of none), so a campaign's count is its leads and adding leads moves them. A
// campaign's count and leads are those the signed-in person sees (lead_scope.h).

#include "store_views.h"

namespace norvane::devserver::campaigns {

stub::Response list(const ViewContext &c);
stub::Response detail(const ViewContext &c);
// POST campaigns/{id}/add-leads/ {lead_ids} and add-by-filter/ {client_types, labels, stars,
// products, assigned_tl, assigned_user} ("extra" {"by": "filter"}): {"updated": n}, of the
// leads the signed-in person sees; 403 for someone without the LMS leads edit right.
stub::Response addLeads(const ViewContext &c);

} // namespace norvane::devserver::campaigns
