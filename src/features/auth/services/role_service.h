#pragma once

#include <QJsonObject>
#include <qcoro/qcorotask.h>

// The CRM role switch of the signed-in account.
class RoleService
{
public:
    // Makes the role active on the server and returns its answer (read for "crm_role" and
    // "permissions"). A refusal throws AppError with the server's "error", else
    // "Failed to switch role".
    static QCoro::Task<QJsonObject> setActiveRole(qint64 roleId);
    // GET "/auth/my-crm-roles/": the answer object ("available_roles", "multiple_roles"). A
    // refusal throws AppError "Failed to load roles: " followed by the answer body.
    static QCoro::Task<QJsonObject> fetchMyCrmRoles();
};
