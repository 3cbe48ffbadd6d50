#pragma once

// Sessions in another person's account ("impersonation_sessions": by, by_username, target,
// target_username, portal, reason, started_at, ended_at, open). GET impersonate/history/:
// newest first. POST impersonate/{id}/ (the route's fixed body is the target's sign-in): the
// signed-in super user's open session ends and a new one to the person begins. POST
// impersonate/stop/ (answered by the way back): the open session to the signed-in person ends.

#include "store_views.h"

namespace norvane::devserver::impersonation {

stub::Response history(const ViewContext &c);
stub::Response start(const ViewContext &c);
stub::Response stop(const ViewContext &c);
// The open session the signed-in person started, or null.
QJsonValue openSessionOf(const RecordStore &store, const QString &username);

} // namespace norvane::devserver::impersonation
