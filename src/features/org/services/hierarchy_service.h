#pragma once

// The backend client of the organisation's levels (positions to the server): create, rename and
// delete one, and read the permission codes of the role a level carries. Failures throw
// AppError with the reply's "error", else its "detail", else the operation's text and status.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class HierarchyService
{
public:
    // POST "/api/auth/positions/": name, parent_id, designation, portal, is_admin_tier.
    static QCoro::Task<QJsonObject> createPosition(QString name, qint64 parentId,
                                                   QString designation, QString portal,
                                                   bool adminTier);
    static QByteArray createBody(const QString &name, qint64 parentId, const QString &designation,
                                 const QString &portal, bool adminTier);
    // PATCH "/api/auth/positions/{id}/": name, designation, and is_admin_tier only when given.
    static QCoro::Task<QJsonObject> updatePosition(qint64 id, QString name, QString designation,
                                                   std::optional<bool> adminTier);
    static QByteArray updateBody(const QString &name, const QString &designation,
                                 std::optional<bool> adminTier);
    // DELETE "/api/auth/positions/{id}/"; any 2xx is done.
    static QCoro::Task<> deletePosition(qint64 id);
    // The codes of role roleId from GET "/api/auth/roles/?portal=". Throws when the roles could
    // not be read or the role is not among them, so a caller never takes "none read" for
    // "none held".
    static QCoro::Task<QStringList> fetchRolePermissionCodes(qint64 roleId, QString portal);
};
