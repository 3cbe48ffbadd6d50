/*
 * Puts two account screens behind navigator routes and offers a coroutine that opens one of them.
 * openRoleSelection packs its typed arguments into a QVariantMap, and the "/role-selection"
 * builder unpacks the same keys, so the key names and value types on both sides must change
 * together. The dialog's integer result travels back through push and is turned into the optional
 * answer.
 */
#include "features/auth/account_routes.h"

#include "core/navigator.h"
#include "features/auth/screens/forgot_password_screen.h"
#include "features/auth/screens/role_selection_screen.h"

#include <QJsonObject>
#include <QVariantList>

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
            // A missing key and an explicit null both leave current empty, so having no role stays
            // distinct from a role whose text is empty.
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

QCoro::Task<std::optional<bool>> openRoleSelection(QWidget *context, bool dismissible,
                                                   std::optional<QString> currentRole,
                                                   QList<QJsonObject> roles)
{
    const QString route = QStringLiteral("/role-selection");
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    // Without a navigator, or before registerAccountRoutes has run, the dialog is shown directly
    // with the original values.
    if (!nav || !nav->hasRoute(route))
        co_return co_await RoleSelectionScreen::show(context, dismissible, std::move(currentRole),
                                                     std::move(roles));
    QVariantList list;
    for (const QJsonObject &role : roles)
        list.append(role.toVariantMap());
    QVariantMap args{{QStringLiteral("dismissible"), dismissible}, {QStringLiteral("roles"), list}};
    // With no current role the key is left out, which the route builder reads as none.
    if (currentRole)
        args.insert(QStringLiteral("currentRole"), *currentRole);
    const QVariant result = co_await nav->push(route, args);
    co_return RoleSelectionScreen::outcomeOf(result.toInt());
}
