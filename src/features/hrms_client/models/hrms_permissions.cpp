/*
 * Builds permission codes and tests them against the super-user flag and the permission list, both
 * awaited from TokenStorage. can() and resolve() apply the shared rule in allows(), and canEdit()
 * and canView() go through can(). holds() and approveScope() compare with fixed codes instead, so
 * the implied view right does not reach them.
 */
#include "features/hrms_client/models/hrms_permissions.h"

#include "core/session/token_storage.h"

QString Hrms::code(const QString &module, const QString &action)
{
    return QStringLiteral("hrms_") + module + QLatin1Char('_') + action;
}

bool Hrms::allows(bool superUser, const QStringList &permissions, const QString &module,
                  const QString &action)
{
    if (superUser || permissions.contains(code(module, action)))
        return true;
    // Only viewing is implied by other rights; holding "approve" does not allow "edit".
    if (action != QLatin1String("view"))
        return false;
    for (const char *implied : {"edit", "approve", "approve_team"}) {
        if (permissions.contains(code(module, QLatin1String(implied))))
            return true;
    }
    return false;
}

// The parameters are taken by value because the coroutine uses them after it has been suspended,
// when a caller's temporaries may be gone.
QCoro::Task<bool> Hrms::can(QString module, QString action)
{
    const bool superUser = co_await TokenStorage::isSuperUser();
    const QStringList permissions = co_await TokenStorage::getPermissions();
    co_return allows(superUser, permissions, module, action);
}

QCoro::Task<bool> Hrms::canEdit(QString module)
{
    const QString action = QStringLiteral("edit");
    co_return co_await can(module, action);
}

QCoro::Task<bool> Hrms::canView(QString module)
{
    const QString action = QStringLiteral("view");
    co_return co_await can(module, action);
}

QCoro::Task<QMap<QString, bool>> Hrms::resolve(QStringList keys)
{
    const bool superUser = co_await TokenStorage::isSuperUser();
    const QStringList permissions = co_await TokenStorage::getPermissions();
    QMap<QString, bool> answers;
    for (const QString &key : keys) {
        // "leaves.approve" asks for approve in leaves, and "leaves" alone for view. The answer is
        // stored under the key as given, so a repeated key yields one entry.
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const QString module = dot < 0 ? key : key.left(dot);
        const QString action = dot < 0 ? QStringLiteral("view") : key.mid(dot + 1);
        answers.insert(key, allows(superUser, permissions, module, action));
    }
    co_return answers;
}

QCoro::Task<bool> Hrms::holds()
{
    auto superUser = TokenStorage::isSuperUser();
    // A super user is answered without reading the permissions.
    if (co_await std::move(superUser))
        co_return true;
    const QStringList permissions = co_await TokenStorage::getPermissions();
    // The exact code is needed: "hrms_reimbursements_edit" alone gives false here, though
    // canView() would accept it.
    co_return permissions.contains(QStringLiteral("hrms_reimbursements_view"));
}

QCoro::Task<std::optional<QString>> Hrms::approveScope()
{
    const bool superUser = co_await TokenStorage::isSuperUser();
    const QStringList permissions = co_await TokenStorage::getPermissions();
    // The wider scope is tested first, so a user holding both codes gets "all".
    if (superUser || permissions.contains(QStringLiteral("hrms_reimbursements_approve")))
        co_return QStringLiteral("all");
    if (permissions.contains(QStringLiteral("hrms_reimbursements_approve_team")))
        co_return QStringLiteral("team");
    co_return std::nullopt;
}
