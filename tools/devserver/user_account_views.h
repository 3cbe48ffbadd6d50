#pragma once

// The user accounts of the people table: one person's account with the edit form's choices
// (users-management/{id}/), its update (update-user/) and its removal (delete-user/{id}/).
// The managers offered are the people who manage; a super user is changed only by another.

#include "store_views.h"

namespace norvane::devserver::users {

stub::Response detail(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response remove(const ViewContext &c);

} // namespace norvane::devserver::users
