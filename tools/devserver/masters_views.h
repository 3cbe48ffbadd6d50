#pragma once

// The masters of the development backend: vendors ("master_vendors"), products
// ("master_products") and the vendor form's look-ups ("master_banks" with their branches and
// IFSC codes, "master_rms", "master_sales_persons", "master_associates"). A vendor's names
// follow its ids: "sales_person_name", "rm_name" and the nested "ba" come from the look-up
// records on every write; a multipart PATCH stores the file's path under its part's name.
// New vendors and products get their codes ("VND-0<id>", "PRD-0<id>") and the time made.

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
stub::Response productCreate(const ViewContext &c);
stub::Response branches(const ViewContext &c);
stub::Response ifsc(const ViewContext &c);

} // namespace norvane::devserver::masters
