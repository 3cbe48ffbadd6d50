/*
 * Builds the request bodies for new users and organisations, sends them with the session's headers
 * and turns each answer into JSON or an AppError. The file-local helpers split the work: one
 * serialises bodies, one unpacks list answers, one unpacks saved objects, and the service methods
 * chain them around a network call. Reads that are refused throw a fixed text chosen here, while
 * refused organisation writes prefer the server's own reason. No state is kept between calls, so
 * they may run in any order.
 */
#include "features/users/services/create_user_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/session/role_helper.h"
#include "features/auth/services/role_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonObject holds its keys sorted, so equal requests serialise to the same bytes.
QByteArray createUserJsonBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The server's "error" of a refused write, else fallback (never the raw body).
QString createUserRefusal(const net::Response &r, const QString &fallback)
{
    return net::errorText(r, fallback, {QStringLiteral("error")});
}

// Entries that are not objects are dropped silently: [{"id":1}, 5, null] yields one object, so the
// result can be shorter than the list.
QList<QJsonObject> createUserObjects(const QJsonArray &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list)
        if (v.isObject())
            out << v.toObject();
    return out;
}

// A refusal, unparsable JSON and JSON that is not an array all end in the same failure text. The
// parser's own AppError is caught and replaced so that its message does not reach the user.
QJsonArray createUserListAnswer(const net::Response &r, const QString &failure)
{
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    QJsonValue value;
    try {
        value = json::parse(r.body);
    } catch (const AppError &) {
        throw AppError(failure, r.status);
    }
    if (!value.isArray())
        throw AppError(failure, r.status);
    return value.toArray();
}

// The object a save answers with; a refusal's own reason, else failure, when there is none.
QJsonObject createUserSavedObject(const net::Response &r, const QString &failure)
{
    if (!r.isSuccess())
        throw AppError(createUserRefusal(r, failure), r.status);
    // A success status without an object in the body throws too, and the AppError then carries
    // that success status. Callers therefore cannot take the status alone as proof of a refusal.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(failure, r.status);
    return doc.object();
}

QString activePeoplePath()
{
    return net::withQuery(QStringLiteral("/auth/org/people/"),
                          {{QStringLiteral("active_only"), QStringLiteral("1")}});
}

// Shared by update, delete and the user listing, which differ only in the HTTP verb.
QString organisationPath(qint64 id)
{
    return net::recordPath(QStringLiteral("/auth/organisations/"), id, QStringLiteral("/"));
}

} // namespace

QJsonObject CreateUserService::createUserBody(const CreateUserRequest &q)
{
    // QJsonObject keeps its keys sorted; the order below is the order the keys are decided.
    QJsonObject o;
    // These four keys are sent in every case, even when empty; an organisation left at its default
    // goes out as 0.
    o.insert(QStringLiteral("username"), q.username);
    o.insert(QStringLiteral("password"), q.password);
    o.insert(QStringLiteral("organisation"), q.organisation);
    o.insert(QStringLiteral("allowed_portals"), QJsonArray::fromStringList(q.allowedPortals));
    if (q.level)
        o.insert(QStringLiteral("level"), *q.level);
    if (q.managedProduct)
        o.insert(QStringLiteral("managed_product"), *q.managedProduct);
    // Trimmed before the test, so "  Ann " is sent as "Ann" and a name of spaces leaves the key
    // out. The email below is sent untrimmed.
    const QString fullName = q.fullName.trimmed();
    if (!fullName.isEmpty())
        o.insert(QStringLiteral("full_name"), fullName);
    if (!q.email.isEmpty())
        o.insert(QStringLiteral("email"), q.email);
    // The match is exact and case-sensitive. With portals ["CRM"] and department 4, the department
    // is dropped without an error, so a form may keep its HR values when the portal is unticked.
    if (q.allowedPortals.contains(QStringLiteral("HRMS"))) {
        if (q.department)
            o.insert(QStringLiteral("department"), *q.department);
        if (!q.additionalDepartments.isEmpty()) {
            QJsonArray ids;
            for (qint64 id : q.additionalDepartments)
                ids.append(id);
            o.insert(QStringLiteral("additional_departments"), ids);
        }
        if (q.designation)
            o.insert(QStringLiteral("designation"), *q.designation);
        if (q.subRole)
            o.insert(QStringLiteral("sub_role"), *q.subRole);
        if (q.employmentType)
            o.insert(QStringLiteral("employment_type"), *q.employmentType);
        // Unlike the other optional values, a date that is set but empty counts as not given.
        if (q.dateOfJoining && !q.dateOfJoining->isEmpty())
            o.insert(QStringLiteral("date_of_joining"), *q.dateOfJoining);
    }
    if (!q.permissions.isEmpty())
        o.insert(QStringLiteral("permissions"), q.permissions);
    // The three roles are not checked against allowedPortals: a role that is set is sent even if
    // its portal is not in the list.
    if (q.lmsRole)
        o.insert(QStringLiteral("lms_role"), *q.lmsRole);
    if (q.crmRole)
        o.insert(QStringLiteral("crm_role"), *q.crmRole);
    if (q.hrmsRole)
        o.insert(QStringLiteral("hrms_role"), *q.hrmsRole);
    // The role decides here: a team leader picked earlier is left out once the LMS role no longer
    // qualifies.
    if (RoleHelper::isUser(q.lmsRole) && q.assignedTlId)
        o.insert(QStringLiteral("assigned_tl_id"), *q.assignedTlId);
    if (q.reportsTo)
        o.insert(QStringLiteral("reports_to"), *q.reportsTo);
    return o;
}

// Parameters are taken by value because the coroutine may outlive the caller's arguments while it
// is suspended.
QCoro::Task<QJsonObject> CreateUserService::createUser(CreateUserRequest request,
                                                       QString idempotencyKey)
{
    const QByteArray body = createUserJsonBody(createUserBody(request));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    // Named first: a time-out throws out of the co_await, and GCC 12 would destroy a temporary
    // argument twice on that way out.
    const QString url = ApiConfig::api(QStringLiteral("/auth/create-user/"));
    const net::Response r = co_await net::post(url, headers, body);
    if (!r.isSuccess())
        throw AppError(net::errorText(r), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // The user has been accepted at this point, so a missing or unreadable body gives an empty
    // object instead of an error. Callers must not read empty as failure.
    co_return doc.isObject() ? doc.object() : QJsonObject();
}

// Maps {"id":5,"username":"ann","level_name":"Officer"} to id 5, name "ann", level "Officer" and
// reports_to_id null. The username steps in only for a missing or null name; an empty name is
// kept.
QJsonObject CreateUserService::fallbackPerson(const QJsonObject &entry)
{
    static const QStringList known{QStringLiteral("Manager"), QStringLiteral("Product Manager"),
                                   QStringLiteral("Officer"), QStringLiteral("Executive")};
    const QJsonValue name = entry.value(QStringLiteral("name"));
    QJsonValue level = QJsonValue::Null;
    const QString levelName = entry.value(QStringLiteral("level_name")).toString();
    // Only a JSON true counts, not 1 or "true". The admin flag wins over level_name, and a level
    // name outside the known four stays null.
    if (entry.value(QStringLiteral("is_admin_tier")) == QJsonValue(true))
        level = QStringLiteral("ADMIN");
    else if (known.contains(levelName))
        level = levelName;
    const QJsonValue reportsTo = entry.value(QStringLiteral("reports_to_id"));
    // Inserting an undefined value into a QJsonObject removes the key, so a missing reports_to_id
    // is turned into null to keep the key present.
    return QJsonObject{
        {QStringLiteral("id"), entry.value(QStringLiteral("id"))},
        {QStringLiteral("name"),
         name.isNull() || name.isUndefined() ? entry.value(QStringLiteral("username")) : name},
        {QStringLiteral("level"), level},
        {QStringLiteral("reports_to_id"),
         reportsTo.isUndefined() ? QJsonValue(QJsonValue::Null) : reportsTo},
    };
}

QCoro::Task<QJsonObject> CreateUserService::fetchReportingPeople()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response first =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/create-user/")), headers);
    // Any other status, or a 200 without an object, moves on to the people list. An exception from
    // the first request is not caught and skips the fallback.
    if (first.status == 200) {
        const QJsonDocument doc = QJsonDocument::fromJson(first.body);
        if (doc.isObject())
            co_return doc.object();
    }
    const net::Response r = co_await net::get(ApiConfig::api(activePeoplePath()), headers);
    const QString failure = QStringLiteral("Failed to load people");
    // Stricter than the list helper, which accepts any success status: here only 200 passes.
    if (r.status != 200)
        throw AppError(failure, r.status);
    QJsonArray people;
    for (const QJsonObject &entry : createUserObjects(createUserListAnswer(r, failure)))
        people.append(fallbackPerson(entry));
    co_return QJsonObject{{QStringLiteral("me"), QJsonValue::Null},
                          {QStringLiteral("people"), people}};
}

QCoro::Task<QList<QJsonObject>> CreateUserService::fetchRoles(QString portal)
{
    const QJsonArray roles = co_await RoleService::fetchRoles(portal);
    co_return createUserObjects(roles);
}

QCoro::Task<QList<QJsonObject>> CreateUserService::fetchOrganisations()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/organisations/")), headers);
    co_return createUserObjects(
        createUserListAnswer(r, QStringLiteral("Failed to load organisations")));
}

QCoro::Task<QJsonObject> CreateUserService::createOrganisation(QString name, QString idempotencyKey)
{
    // The name is sent as given; trimming or rejecting an empty one is left to the caller.
    const QByteArray body = createUserJsonBody(QJsonObject{{QStringLiteral("name"), name}});
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/organisations/")), headers, body);
    co_return createUserSavedObject(r, QStringLiteral("Failed to create organisation"));
}

QCoro::Task<QJsonObject> CreateUserService::updateOrganisation(qint64 id, QString name)
{
    const QByteArray body = createUserJsonBody(QJsonObject{{QStringLiteral("name"), name}});
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    // net::patch takes the body before the headers, the reverse of net::post and net::del.
    const net::Response r =
        co_await net::patch(ApiConfig::api(organisationPath(id)), body, headers);
    co_return createUserSavedObject(r, QStringLiteral("Failed to update organisation"));
}

QCoro::Task<> CreateUserService::deleteOrganisation(qint64 id, std::optional<qint64> reassignTo)
{
    // The key is sent even when nobody is moved: a target of 8 gives {"reassign_to":8}, none gives
    // {"reassign_to":null}.
    const QByteArray body = createUserJsonBody(
        QJsonObject{{QStringLiteral("reassign_to"),
                     reassignTo ? QJsonValue(*reassignTo) : QJsonValue(QJsonValue::Null)}});
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::del(ApiConfig::api(organisationPath(id)), headers, body);
    if (!r.isSuccess())
        throw AppError(createUserRefusal(r, QStringLiteral("Failed to delete organisation")),
                       r.status);
}

QCoro::Task<QJsonArray> CreateUserService::fetchOrganisationUsers(qint64 id)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(organisationPath(id)), headers);
    const QString failure = QStringLiteral("Failed to load organisation");
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(failure, r.status);
    // toArray() gives an empty array for a missing or non-array "users", so that looks the same as
    // an organisation without people.
    co_return doc.object().value(QStringLiteral("users")).toArray();
}
