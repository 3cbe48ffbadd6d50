#include "features/users/models/user_admin_rights.h"

#include "core/session/token_storage.h"

#include <algorithm>

QCoro::Task<AdminSelf> AdminSelf::load()
{
    AdminSelf self;
    self.username = (co_await TokenStorage::getUsername()).value_or(QString()).trimmed();
    self.level = co_await TokenStorage::getLevel();
    if (self.level && self.level->trimmed().isEmpty())
        self.level.reset();
    self.superUser = co_await TokenStorage::isSuperUser();
    self.permissions = co_await TokenStorage::getPermissions();
    self.crmRole = co_await TokenStorage::getCRMRole();
    co_return self;
}

namespace user_admin_rights {

QStringList ladder()
{
    return {QStringLiteral("ADMIN"), QStringLiteral("Manager"), QStringLiteral("Product Manager"),
            QStringLiteral("Officer"), QStringLiteral("Executive")};
}

int rank(const std::optional<QString> &level)
{
    if (!level)
        return 9;
    const QString l = level->trimmed();
    if (l.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0)
        return 0;
    if (l == u"Manager" || l == u"Product Manager")
        return 1;
    if (l == u"Officer")
        return 2;
    if (l == u"Executive")
        return 3;
    return 9;
}

QStringList levelsOffered(const AdminSelf &self)
{
    if (self.superUser)
        return ladder();
    QStringList out;
    const int own = rank(self.level);
    for (const QString &l : ladder())
        if (own < 9 && rank(l) >= own)
            out << l;
    return out;
}

bool mayGrant(const AdminSelf &self, const QString &portal, const QString &code)
{
    if (self.superUser)
        return true;
    if (portal == u"CRM" && self.crmRole &&
        self.crmRole->trimmed().compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0)
        return true;
    return self.permissions.contains(code);
}

std::optional<QString> refusal(const AdminSelf &self, const UserManagementModel &target,
                               const QList<UserManagementModel> &everyone)
{
    if (!self.username.isEmpty() &&
        target.username.trimmed().compare(self.username, Qt::CaseInsensitive) == 0)
        return QStringLiteral("You can't change your own account here.");
    if (target.isSuperuser && !self.superUser)
        return QStringLiteral("Only a super user can change a super user.");
    if (!self.superUser && rank(target.level) < rank(self.level))
        return QStringLiteral("You can't change a user above your own level.");
    if (target.isSuperuser && target.isActive) {
        const auto supers =
            std::count_if(everyone.cbegin(), everyone.cend(),
                          [](const UserManagementModel &u) { return u.isSuperuser && u.isActive; });
        if (supers <= 1)
            return QStringLiteral("The last super user can't be changed or deactivated.");
    }
    return std::nullopt;
}

} // namespace user_admin_rights
