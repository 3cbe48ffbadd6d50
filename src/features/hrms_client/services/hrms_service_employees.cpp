// HrmsService: employees, the org chart, departments, designations, sub-roles, employee
// documents with their corrections, and company documents.

#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/net/record_path.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

#include <QJsonDocument>

using namespace hrms_parts;

// ---- Employees, org chart, departments, designations and sub-roles

QCoro::Task<QJsonArray> HrmsService::fetchEmployees()
{
    const QString path = QStringLiteral("/employees/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchEmployee(qint64 id)
{
    const QString path = idPath(QStringLiteral("/employees/"), id);
    co_return co_await getObject(path);
}

QCoro::Task<> HrmsService::updateEmployee(qint64 id, QJsonObject fields)
{
    const QString path = idPath(QStringLiteral("/employees/"), id);
    co_await put(path, fields);
}

QCoro::Task<QJsonArray> HrmsService::fetchTeamMembers()
{
    const QString path = QStringLiteral("/employees/team/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchOrgChart()
{
    const QString path = QStringLiteral("/org-chart/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchHrmsRoles()
{
    const QString path = QStringLiteral("/org-chart/hrms-roles/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::setHrmsRole(qint64 userId, std::optional<QString> role)
{
    net::requireId(userId);
    const QString path = QStringLiteral("/org-chart/set-hrms-role/");
    const QJsonObject body{{QStringLiteral("user"), userId},
                           {QStringLiteral("role"), orNull(role)}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::setReportingManager(qint64 employeeId,
                                                          std::optional<qint64> managerId)
{
    net::requireId(employeeId);
    const QString path = QStringLiteral("/org-chart/set-manager/");
    const QJsonObject body{{QStringLiteral("employee"), employeeId},
                           {QStringLiteral("reporting_manager"), orNull(managerId)}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::setHrmsRoleId(qint64 userId, std::optional<qint64> roleId)
{
    net::requireId(userId);
    const QString path = QStringLiteral("/org-chart/set-hrms-role/");
    const QJsonObject body{{QStringLiteral("user"), userId},
                           {QStringLiteral("role"), orNull(roleId)}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchDepartments()
{
    const QString path = QStringLiteral("/departments/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::createDepartment(QString name, QString code, QString idempotencyKey)
{
    const QString path = QStringLiteral("/departments/");
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("code"), code}};
    const QByteArray method("POST");
    co_await exchange(method, path, std::optional<QJsonObject>(body), idempotencyKey);
}

QCoro::Task<> HrmsService::deleteDepartment(qint64 id)
{
    const QString path = idPath(QStringLiteral("/departments/"), id);
    co_await del(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchDesignations()
{
    const QString path = QStringLiteral("/designations/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::createDesignation(QString name, std::optional<qint64> departmentId,
                                             QString idempotencyKey)
{
    const QString path = QStringLiteral("/designations/");
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("department"), orNull(departmentId)}};
    const QByteArray method("POST");
    co_await exchange(method, path, std::optional<QJsonObject>(body), idempotencyKey);
}

QCoro::Task<> HrmsService::deleteDesignation(qint64 id)
{
    const QString path = idPath(QStringLiteral("/designations/"), id);
    co_await del(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchSubRoles()
{
    const QString path = QStringLiteral("/sub-roles/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::createSubRole(QString name)
{
    const QString path = QStringLiteral("/sub-roles/");
    const QJsonObject body{{QStringLiteral("name"), name}};
    co_return co_await postObject(path, body);
}

// ---- Employee documents

QCoro::Task<QJsonObject> HrmsService::fetchMyDocuments()
{
    const QString path = QStringLiteral("/employee-documents/mine/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchDocumentRoster()
{
    const QString path = QStringLiteral("/employee-documents/employees/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchEmployeeDocuments(qint64 employeeId)
{
    const QString path = idPath(QStringLiteral("/employee-documents/employees/"), employeeId);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonValue> HrmsService::addMyDocument(QString docType, QString title, File file)
{
    const QString path = QStringLiteral("/employee-documents/mine/");
    const Fields fields{{QStringLiteral("doc_type"), docType}, {QStringLiteral("title"), title}};
    co_return co_await postFile(path, file, fields);
}

QCoro::Task<QJsonValue> HrmsService::addEmployeeDocument(qint64 employeeId, QString docType,
                                                         QString title, File file)
{
    const QString path = idPath(QStringLiteral("/employee-documents/employees/"), employeeId);
    const Fields fields{{QStringLiteral("doc_type"), docType}, {QStringLiteral("title"), title}};
    co_return co_await postFile(path, file, fields);
}

QCoro::Task<QJsonValue> HrmsService::replaceEmployeeDocument(qint64 id, File file)
{
    const QString path = idPath(QStringLiteral("/employee-documents/"), id);
    co_return co_await postFile(path, file);
}

QCoro::Task<> HrmsService::deleteEmployeeDocument(qint64 id)
{
    const QString path = idPath(QStringLiteral("/employee-documents/"), id);
    co_await del(path);
}

QCoro::Task<QJsonValue> HrmsService::requestDocumentCorrection(qint64 id, QString reason, File file)
{
    const QString path =
        idPath(QStringLiteral("/employee-documents/"), id, QStringLiteral("correction/"));
    const Fields fields{{QStringLiteral("reason"), reason}};
    co_return co_await postFile(path, file, fields);
}

QCoro::Task<QJsonArray> HrmsService::fetchDocumentCorrections(QString status)
{
    const net::QueryParts q{{QStringLiteral("status"), status}};
    const QString path = net::withQuery(QStringLiteral("/employee-documents/corrections/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonValue> HrmsService::decideDocumentCorrection(qint64 id, bool approve, QString note)
{
    const QString path =
        idPath(QStringLiteral("/employee-documents/corrections/"), id, QStringLiteral("decide/"));
    const QJsonObject body{
        {QStringLiteral("action"), approve ? QStringLiteral("approve") : QStringLiteral("reject")},
        {QStringLiteral("note"), note}};
    co_return co_await post(path, body);
}

QCoro::Task<QJsonValue> HrmsService::cancelDocumentCorrection(qint64 id)
{
    const QString path =
        idPath(QStringLiteral("/employee-documents/corrections/"), id, QStringLiteral("cancel/"));
    co_return co_await post(path);
}

QCoro::Task<HrmsDownload> HrmsService::downloadDocumentsZip(QList<qint64> employeeIds,
                                                            QList<qint64> documentIds)
{
    const QByteArray method("POST");
    const QString address = url(QStringLiteral("/employee-documents/download/"));
    const QJsonObject body{{QStringLiteral("ids"), idArray(documentIds)},
                           {QStringLiteral("employee_ids"), idArray(employeeIds)}};
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const net::Response r = co_await send(method, address, text);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return HrmsDownload{r.body, attachmentName(r.header("content-disposition"),
                                                  QStringLiteral("employee_documents.zip"))};
}

// ---- Company documents

QCoro::Task<QJsonArray> HrmsService::fetchCompanyDocuments()
{
    const QString path = QStringLiteral("/documents/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::uploadCompanyDocument(QString title, QString category,
                                                 QString description, std::optional<File> file)
{
    const QString path = QStringLiteral("/documents/");
    const Fields fields{{QStringLiteral("title"), title},
                        {QStringLiteral("category"), category},
                        {QStringLiteral("description"), description}};
    co_await upload(path, fields, file);
}

QCoro::Task<> HrmsService::deleteCompanyDocument(qint64 id)
{
    const QString path = idPath(QStringLiteral("/documents/"), id);
    co_await del(path);
}

// ---- Employee record update with its keys in the caller's order

QCoro::Task<> HrmsService::updateEmployeeJson(qint64 id, QByteArray body)
{
    const QString path = idPath(QStringLiteral("/employees/"), id);
    const QByteArray method("PUT");
    const net::Response r = co_await send(method, url(path), body);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
}

// ---- Keyed document uploads

QCoro::Task<QJsonValue> HrmsService::addMyDocumentKeyed(QString docType, QString title, File file,
                                                        QString key)
{
    co_return co_await postDocumentKeyed(QStringLiteral("/employee-documents/mine/"), docType, title,
                                         file, key);
}

QCoro::Task<QJsonValue> HrmsService::addEmployeeDocumentKeyed(qint64 employeeId, QString docType,
                                                              QString title, File file, QString key)
{
    const QString path = idPath(QStringLiteral("/employee-documents/employees/"), employeeId);
    co_return co_await postDocumentKeyed(path, docType, title, file, key);
}

QCoro::Task<QJsonValue> HrmsService::postDocumentKeyed(QString path, QString docType, QString title,
                                                       File file, QString key)
{
    const QByteArray method("POST");
    const Fields fields{{QStringLiteral("doc_type"), docType}, {QStringLiteral("title"), title}};
    const QList<File> files{file};
    const net::Response r = co_await sendMultipart(method, path, fields, QStringLiteral("file"), files, key);
    if (r.status == 401)
        co_await AuthService::refreshAccessToken();
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return decoded(r);
}
