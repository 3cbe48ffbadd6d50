#pragma once

// E-mail links of the people table. A person's "email" and "email_linked" are the linked
// address; "email_link_requests" holds the addresses people asked for (status PENDING,
// APPROVED or REJECTED). GET auth/email/requests/: the pending ones with the person's
// current address; approve links the asked address, reject leaves it. GET auth/email/manage/:
// every person with the address and the one waiting; set links an address at once, remove
// unlinks it. POST auth/email/request/: the signed-in person asks for an address (a waiting
// request of theirs is replaced).

#include "store_views.h"

namespace norvane::devserver::email_links {

stub::Response requests(const ViewContext &c);
stub::Response approve(const ViewContext &c);
stub::Response reject(const ViewContext &c);
stub::Response accounts(const ViewContext &c);
stub::Response set(const ViewContext &c);
stub::Response remove(const ViewContext &c);
stub::Response ask(const ViewContext &c);

} // namespace norvane::devserver::email_links
