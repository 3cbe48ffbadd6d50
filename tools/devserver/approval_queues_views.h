#pragma once

// The client-product queues of the development backend, worked out from the onboarding
// approvals (pending requests, which the approve and reject writes decide) and the decided
// requests kept with them; names, codes and mobiles come from the CRM entity lists and the
// master onboarding records.

#include "store_views.h"

namespace norvane::devserver::approval_queues {

// GET admin-products/?status=: the requests of that status as client-product rows.
stub::Response adminProducts(const ViewContext &c);
// GET customer-products/: {"products": each product the customers hold (their kept facts), with
// its catalogue label and how many clients and associates hold it}.
stub::Response customerProducts(const ViewContext &c);
// GET admin/clients/<id>/product/<code>/: the review record of one request.
stub::Response productDetail(const ViewContext &c);

// GET crm/clients/ (the count query is the CRM home's), crm/associate-clients/.
stub::Response clients(const ViewContext &c);
stub::Response associateClients(const ViewContext &c);
// GET crm/customer-full-detail/<TYPE>/<id>/: the entity with its customer facts; the stored
// login identifier and password are never sent.
stub::Response customerFullDetail(const ViewContext &c);
// GET crm/ba-document-status/: every associate with its recorded status.
stub::Response baDocumentStatusList(const ViewContext &c);
// GET lms/tl/ba-search/?q=: the team's associates by name or code; lms/onboarded-bas/: the
// associates master-onboarded from the team's leads.
stub::Response teamAssociateSearch(const ViewContext &c);
stub::Response onboardedAssociates(const ViewContext &c);
// POST crm/ba-document-status/<id>/: records an associate's document status.
stub::Response baDocumentStatusUpdate(const ViewContext &c);

} // namespace norvane::devserver::approval_queues
