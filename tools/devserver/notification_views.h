#pragma once

// Notifications of the development backend: each is a record of "notifications" with its
// "portal" (CRM, HRMS, LMS) and "audience" (a user name, or "*" for anyone the portal has no
// notifications of their own for). The bell's list, the briefing's unread count and the
// read marks are views of them; "<collection>_briefings" holds each briefing's text.

#include "store_views.h"

namespace norvane::devserver::notifications {

stub::Response list(const ViewContext &c);
stub::Response briefing(const ViewContext &c);
// POST notifications/{id}/read/.
stub::Response markRead(const ViewContext &c);
// POST notifications/mark-all-read/ {portal, type, ids}.
stub::Response markAllRead(const ViewContext &c);

} // namespace norvane::devserver::notifications
