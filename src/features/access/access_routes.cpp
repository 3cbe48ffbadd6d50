/*
 * Gives the navigator one builder per access-control screen. The two role builders unpack their
 * arguments from the route's map, the last one takes none and carries an access right, and each
 * returns a screen without a parent, so its ownership passes to the receiver.
 */
#include "features/access/access_routes.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "features/access/screens/associate_credential_screen.h"
#include "features/access/screens/role_data_scope_screen.h"
#include "features/access/screens/role_permission_screen.h"
#include "features/shell/models/crm_desk_routes.h"

void registerAccessRoutes(Navigator &navigator)
{
    namespace r = crm_desk_routes;

    navigator.registerRoute(r::rolePermissions, [](const QVariantMap &args) -> QWidget * {
        return new RolePermissionScreen(args.value(r::argRoleId).toLongLong(),
                                        args.value(r::argRoleName).toString().trimmed(),
                                        args.value(r::argPermissions).toStringList(),
                                        args.value(notification_routes::argPortal).toString());
    });

    navigator.registerRoute(r::dataScopes, [](const QVariantMap &args) -> QWidget * {
        const QVariant roleId = args.value(r::argRoleId);
        const QString name = args.value(r::argSubjectName).toString().trimmed();
        // A missing argument gives default-constructed hooks, whose save tests false below.
        const DataScopeHooks hooks = args.value(r::argScopeHooks).value<DataScopeHooks>();
        // With a save hook the screen can open without a role. Validity is tested, not the value,
        // so a role id of 0 counts as present.
        if (!hooks.save && !roleId.isValid())
            return nullptr; // role mode needs its role
        return new RoleDataScopeScreen(roleId.isValid() ? std::optional<qint64>(roleId.toLongLong())
                                                        : std::nullopt,
                                       name, hooks);
    });

    // Sets other people's passwords: administrators only.
    navigator.registerRoute(
        r::associateCredentials,
        [](const QVariantMap &) -> QWidget * { return new AssociateCredentialScreen; },
        Navigator::RouteKind::Page, AccessRight::adminOnly());
}
