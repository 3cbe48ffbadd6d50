#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

// The CRM role switch of the signed-in account, and the permission catalogue and data scopes
// of roles. Every failure throws AppError with the user's text.
class RoleService
{
public:
    // Makes the role active on the server and returns its answer (read for "crm_role" and
    // "permissions"). A refusal throws AppError with the server's "error", else
    // "Failed to switch role".
    static QCoro::Task<QJsonObject> setActiveRole(qint64 roleId);

    // The account's CRM roles ("available_roles", "multiple_roles"). Refused:
    // "Failed to load roles: " and the server's message.
    static QCoro::Task<QJsonObject> fetchMyCrmRoles();

    // The roles of a portal ("HRMS", "CRM" or "LMS"): {"id", "name", "permissions",
    // "users_count", "portal"}. A 2xx answer that is no list: "Failed to load roles"; a refusal:
    // the answer's "error", "detail" or "message", else its first text or list item, else
    // "Failed to load roles".
    static QCoro::Task<QJsonArray> fetchRoles(QString portal);

    // The permission catalogue of a portal (all portals when empty): one object per code.
    // 401: "Session expired"; another refusal or an answer that is no list:
    // "Invalid response: " and the server's message.
    static QCoro::Task<QJsonArray> fetchPermissions(QString portal);
    // Replaces the role's explicitly granted codes. Refused: "Permission update failed: ".
    static QCoro::Task<> updatePermissions(qint64 roleId, QStringList codes);

    // Models that take a data scope ({"model_key", "label"}).
    static QCoro::Task<QJsonArray> fetchScopeModels();
    // Field paths of a model that can make a record a user's own.
    static QCoro::Task<QStringList> fetchScopeFields(QString modelKey);
    // The role's scopes ({"model_key", "context", "scope_type", "field_path"}).
    static QCoro::Task<QJsonArray> fetchRoleDataScopes(qint64 roleId);
    static QCoro::Task<> updateRoleDataScopes(qint64 roleId, QJsonArray scopes);
};
