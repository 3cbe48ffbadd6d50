#pragma once

// The backend client of the user directory: the list, one user's detail, the update, the
// deactivation, and the hand-over of a user's clients with its undo. Any 2xx answer is
// success; failures throw AppError with the text a user reads.

#include "features/users/models/user_management_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

// The values of one user update; the body is built by UserManagementService::updateBody.
struct UserUpdate
{
    qint64 userId = 0;
    QString fullName;
    QStringList allowedPortals;
    std::optional<QString> lmsRole;
    std::optional<QString> level;
    std::optional<QString> managedProduct;
    bool isActive = true;
    std::optional<qint64> reportsTo;
    std::optional<qint64> organisation;
    std::optional<qint64> department;
    std::optional<qint64> designation;
    QList<qint64> additionalDepartments;
    std::optional<qint64> subRole;
    std::optional<QJsonArray> dataScopes;
    QJsonObject permissions; // portal code -> list of codes; not sent when empty
    std::optional<QString> password;
    // The CRM role of the level and the LMS team leader; each is sent only when known, so an
    // update never wipes them with null.
    std::optional<qint64> crmRole;
    std::optional<qint64> assignedTlId;
};

// The list answer: the rows that could be read and how many could not.
struct UserList
{
    QList<UserManagementModel> users;
    int skipped = 0;
};

// The answer to a deactivation: refusals carry the server's message when it sent one.
struct DeactivateResult
{
    bool ok = false;
    int status = 0;
    QString message;
};

class UserManagementService
{
public:
    // GET /api/auth/users-management/. Failures: "Error fetching users: " and the cause.
    QCoro::Task<UserList> getUsers() const;
    // GET /api/auth/users-management/{id}/: the object as sent. Failures: "Error fetching
    // details: " and the cause.
    QCoro::Task<QJsonObject> getUserDetails(qint64 userId) const;
    // POST /api/auth/update-user/. Refusals throw errorText; other failures "Update failed: ".
    QCoro::Task<bool> updateUser(UserUpdate update) const;
    // DELETE /api/auth/delete-user/{id}/ (the server deactivates). Send failures throw
    // "Delete failed: " and the cause.
    QCoro::Task<DeactivateResult> deleteUser(qint64 userId) const;
    // GET /api/clients/owner-transfer/?from_user={id}; an id below 1 or an empty answer fails.
    QCoro::Task<QJsonObject> getTransferPreview(qint64 userId) const;
    // POST /api/clients/owner-transfer/ {from_user, assignments: {role field: person id}}, with
    // the idempotency key as its header when given.
    QCoro::Task<QJsonObject> transferClients(QHash<QString, qint64> assignments, qint64 userId,
                                             QString idempotencyKey = {}) const;
    // POST /api/clients/owner-transfer/{id}/undo/.
    QCoro::Task<QJsonObject> undoTransfer(qint64 transferId) const;

    static QJsonObject updateBody(const UserUpdate &update);
    // The server's "error", else "detail", else its first field as "key: value", else
    // "Update failed (HTTP <status>)".
    static QString errorText(const net::Response &response);
};
