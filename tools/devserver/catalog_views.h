#pragma once

// The product catalogue of the development backend (data/catalog.json): one tree of
// categories, their platforms and each platform's products. Every write answers the whole tree
// with its version raised; a product named by leads or customers ("usage") is not deleted.
// Every answer's "can_manage" is the signed-in person's: a super user, a CRM ADMIN or a holder
// of manage_products, the people the writes' routes let through.

#include "store_views.h"

namespace norvane::devserver::catalog {

stub::Response tree(const ViewContext &c);    // GET product-catalog/
stub::Response create(const ViewContext &c);  // POST product-catalog/{categories|platforms|products}/
stub::Response update(const ViewContext &c);  // PATCH .../{id}/
stub::Response remove(const ViewContext &c);  // DELETE .../{id}/
stub::Response usage(const ViewContext &c);   // GET products/{id}/usage/

} // namespace norvane::devserver::catalog
