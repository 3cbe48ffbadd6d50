#include "features/auth/account_routes.h"

#include "core/navigator.h"
#include "features/auth/forgot_password_screen.h"
#include "features/auth/role_selection_screen.h"

#include <QJsonObject>

void registerAccountRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        QStringLiteral("/forgot-password"),
        [](const QVariantMap &) -> QWidget * { return new ForgotPasswordScreen; });

    navigator.registerRoute(
        QStringLiteral("/role-selection"),
        [](const QVariantMap &args) -> QWidget * {
            std::optional<QString> current;
            const QVariant currentRole = args.value(QStringLiteral("currentRole"));
            if (currentRole.isValid() && !currentRole.isNull())
                current = currentRole.toString();
            QList<QJsonObject> roles;
            for (const QVariant &role : args.value(QStringLiteral("roles")).toList())
                roles.append(QJsonObject::fromVariantMap(role.toMap()));
            return new RoleSelectionScreen(args.value(QStringLiteral("dismissible")).toBool(),
                                           current, roles);
        },
        Navigator::RouteKind::Dialog);
}
