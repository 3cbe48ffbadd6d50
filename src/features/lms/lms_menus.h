#pragma once

// The LMS portal's menu: a fixed tree held in the program, filtered for the signed-in user by
// the LMS permission codes already loaded into LmsAccess. Items have the docks' shape: "name",
// "route" and "perm" for a leaf, "name" and "children" for a group.

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// The menu for an LMS role ("ADMIN", "TL", "OFFICER", "USER"). The role only picks the labels
// "My Leads", "My Follow-ups" and "My Meetings" (USER and OFFICER); what is offered depends on
// the permission set alone. A group with one shown entry gives that entry as a top-level leaf;
// a group with none is dropped.
QJsonArray lmsMenusForRole(const QString &role);

namespace lms_menus {
// Whether a leaf's permission code ("module" or "module:action"; null or absent: always) is
// held; the action defaults to "view".
bool isShown(const QJsonValue &perm);
} // namespace lms_menus
