#pragma once

// The masters of the development backend: vendors ("master_vendors"), products
// ("master_products") and the vendor form's look-ups ("master_banks" with their branches and
// IFSC codes, "master_rms", "master_sales_persons", "master_associates"). A vendor's names
// follow its ids: "sales_person_name", "rm_name" and the nested "ba" come from the look-up
// records on every write; a multipart PATCH stores the file's path under its part's name.
// New vendors and products get their codes ("VND-0<id>", "PRD-0<id>") and the time made.
// Vendors are created, changed and removed by a super user or a CRM ADMIN, products by them and
// the holders of manage_products (the sign-in files of the route's "data"); anyone else gets 403
// and nothing changes.

#include "store_views.h"

namespace norvane::devserver::masters {

stub::Response vendorList(const ViewContext &c);
// GET crm/crm-rms/ and crm/lms-sales-persons/: the active CRM people and the active LMS people
// (no LMS administrator) of the table, as {id, name, username}; a vendor's "rm" and
// "sales_person" are their ids.
stub::Response relationshipManagers(const ViewContext &c);
stub::Response salesPersons(const ViewContext &c);
stub::Response vendorCreate(const ViewContext &c);
stub::Response vendorUpdate(const ViewContext &c);
stub::Response vendorDelete(const ViewContext &c);
stub::Response productCreate(const ViewContext &c);
stub::Response productUpdate(const ViewContext &c); // PUT crm/products/{id}/: the body merged in
// POST crm/share-entities/ {name}: a new buying entity, listed by crm/share-entities/ and named
// on the purchases that buy for it ("entity_name"); a name already there (case aside) is 400.
stub::Response shareEntityCreate(const ViewContext &c);
stub::Response branches(const ViewContext &c);
stub::Response ifsc(const ViewContext &c);

} // namespace norvane::devserver::masters
