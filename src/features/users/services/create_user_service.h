#pragma once

// The backend client of the create-user form: the create request with its profile, roles,
// reporting line and permission overrides in one body, the people who can be picked as a
// manager, the roles of a portal and the organisations. Failures throw AppError with the text
// a user reads.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// The values of one create request; optional ones are left out of the body when not given.
struct CreateUserRequest
{
    QString username;
    QString password;
    qint64 organisation = 0;
    QStringList allowedPortals;
    std::optional<QString> level;
    std::optional<QString> managedProduct;
    QString fullName;
    QString email;
    // HR placement: sent only when "HRMS" is among the portals.
    std::optional<qint64> department;
    QList<qint64> additionalDepartments;
    std::optional<qint64> designation;
    std::optional<qint64> subRole;
    std::optional<QString> employmentType;
    std::optional<QString> dateOfJoining; // "yyyy-MM-dd"
    QJsonObject permissions;              // portal code -> list of codes; not sent when empty
    std::optional<QString> lmsRole;
    std::optional<qint64> crmRole;
    std::optional<qint64> hrmsRole;
    // The LMS team leader: sent only for the LMS roles "USER" and "OFFICER".
    std::optional<qint64> assignedTlId;
    std::optional<qint64> reportsTo;
};

class CreateUserService
{
public:
    // POST /api/auth/create-user/, with the idempotency key as its header when given: the
    // answer's object (empty when it sent none). A refusal throws the server's message.
    static QCoro::Task<QJsonObject> createUser(CreateUserRequest request,
                                               QString idempotencyKey = {});
    // The body of createUser, keys in their fixed order.
    static QJsonObject createUserBody(const CreateUserRequest &request);

    // {"me": id or null, "people": [{id, name, level, reports_to_id}]}: the server's answer to
    // GET /api/auth/create-user/, else built from the active people of the organisation (then
    // "me" is null). Only the fallback's refusal fails: "Failed to load people".
    static QCoro::Task<QJsonObject> fetchReportingPeople();
    // The role records of a portal ("HRMS", "CRM" or "LMS") as the server sends them.
    static QCoro::Task<QList<QJsonObject>> fetchRoles(QString portal);

    // {id, name, code}. Refused: "Failed to load organisations".
    static QCoro::Task<QList<QJsonObject>> fetchOrganisations();
    // The new organisation. Refused: the server's "error", else "Failed to create organisation".
    static QCoro::Task<QJsonObject> createOrganisation(QString name, QString idempotencyKey = {});
    // The organisation under its new name. Refused: "error", else "Failed to update
    // organisation".
    static QCoro::Task<QJsonObject> updateOrganisation(qint64 id, QString name);
    // Deletes it, moving its people to reassignTo (null when nobody is moved). Refused:
    // "error", else "Failed to delete organisation".
    static QCoro::Task<> deleteOrganisation(qint64 id, std::optional<qint64> reassignTo);
    // The organisation's people ("users"; empty when missing). Refused: "Failed to load
    // organisation".
    static QCoro::Task<QJsonArray> fetchOrganisationUsers(qint64 id);

    // A person of the organisation people list as a reporting-line person.
    static QJsonObject fallbackPerson(const QJsonObject &entry);
};
