#pragma once

// The HRMS home's to-dos on the development backend: each is its owner's alone.

#include "store_views.h"

namespace norvane::devserver::hr_todos {

// PATCH todos/{id}/ and DELETE todos/{id}/: the route's update or delete of the signed-in
// person's own to-do; anyone else's answers 404.
stub::Response update(const ViewContext &c);
stub::Response remove(const ViewContext &c);

} // namespace norvane::devserver::hr_todos
