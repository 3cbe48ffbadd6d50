#pragma once

// What the signed-in administrator may do to other accounts: never change their own account,
// an account above their own level, a super user unless they are one, or the last active super
// user; and never give a level, or switch on a permission, above their own.

#include "features/users/models/user_management_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct AdminSelf
{
    QString username;
    std::optional<QString> level;
    bool superUser = false;
    // The administrator's own permission codes and active CRM role.
    QStringList permissions;
    std::optional<QString> crmRole;

    // Read from the session store.
    static QCoro::Task<AdminSelf> load();
};

namespace user_admin_rights {

// The ladder of levels in order: "ADMIN", "Manager", "Product Manager", "Officer", "Executive".
QStringList ladder();
// ADMIN 0, Manager and Product Manager 1, Officer 2, Executive 3; anything else 9.
int rank(const std::optional<QString> &level);
// The levels self may give: all for a super user, else those not above self's own.
QStringList levelsOffered(const AdminSelf &self);
// Whether self may switch code on for someone on portal: a super user any code, the CRM role
// ADMIN any CRM code, anyone else only codes they hold themselves.
bool mayGrant(const AdminSelf &self, const QString &portal, const QString &code);
// Why self may not edit or deactivate target; none when allowed. everyone is the whole
// directory (for the last super user).
std::optional<QString> refusal(const AdminSelf &self, const UserManagementModel &target,
                               const QList<UserManagementModel> &everyone);

} // namespace user_admin_rights
