#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Navigator;
class QWidget;

// Registers the account routes:
//   "/forgot-password"  page, no arguments;
//   "/role-selection"   dialog; arguments {"dismissible": bool, "currentRole": text (absent or
//                       null for none), "roles": list of maps with "id" and "name"}. The push
//                       completes with the dialog's result code (RoleSelectionScreen::outcomeOf
//                       reads it).
void registerAccountRoutes(Navigator &navigator);

// Opens "/role-selection" over context's navigator and completes with its outcome: true when a
// role was switched, false when the user stayed, none when dismissed.
QCoro::Task<std::optional<bool>> openRoleSelection(QWidget *context, bool dismissible,
                                                   std::optional<QString> currentRole,
                                                   QList<QJsonObject> roles);
