#pragma once

// The lead campaigns' writes of the development backend. Its records: "campaigns" (one of them
// the No Campaign bucket) and "campaign_users" (per user name: is_admin, can_edit, the people
// tree and assignable_ids). The rights are checked here as the server must: create, rename and
// owners need is_admin; taking a lead out of a campaign needs can_edit; the bucket never gets a new name or owners; leads go only to
// assignable_ids, and back to the pool only for is_admin. Assigning (one person, or auto-assign's
// shares taking the sent leads in order) writes each lead's assigned_to; an assigned lead leaves
// the campaign's pool_lead_ids and waiting_lead_ids, a lead sent back joins both.

#include "store_views.h"

namespace norvane::devserver::campaigns {

stub::Response people(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response rename(const ViewContext &c);
stub::Response assignOwner(const ViewContext &c);
stub::Response unassignOwner(const ViewContext &c);
stub::Response assignLeads(const ViewContext &c);
stub::Response autoAssign(const ViewContext &c);
// A lead moved into the No Campaign bucket: a removal, which needs the edit right.
stub::Response removeLead(const ViewContext &c);

} // namespace norvane::devserver::campaigns
