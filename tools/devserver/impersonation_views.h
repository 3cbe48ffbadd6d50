#pragma once

// Sessions in another person's account ("impersonation_sessions": by, by_username, target,
// target_username, portal, reason, started_at, ended_at, open). GET impersonate/history/:
// newest first. POST impersonate/{id}/ {portal, reason}: the signed-in super user's open
// session ends and a new one to the person begins; the answer is the person's session as their
// sign-in gives it (people::sessionOf: the table's name, e-mail, level and roles, the
// permissions of the route's data file named by their username) under tokens of its own, with
// "impersonation" {by, target}. Refused for oneself, a disabled account and one the table marks
// as not to be opened. POST impersonate/stop/: the open session to the signed-in person ends
// and the answer is the super user's own session; 400 when there is none.

#include "store_views.h"

namespace norvane::devserver::impersonation {

stub::Response history(const ViewContext &c);
// 403 for anyone but a super user (the history and the directory are theirs alone).
std::optional<stub::Response> refusedUnlessSuper(const ViewContext &c);
stub::Response start(const ViewContext &c);
stub::Response stop(const ViewContext &c);
// The open session the signed-in person started, or null.
QJsonValue openSessionOf(const RecordStore &store, const QString &username);

} // namespace norvane::devserver::impersonation
