// HrmsService: reimbursement claims and assets (register, requests, incidents, policies,
// spreadsheet import and assignment).

#include "core/net/net.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

#include <QJsonDocument>

using namespace hrms_parts;

namespace {

// The repair keys of a routing or a decision: only with a vendor that is not blank.
void addAssetRepairKeys(QJsonObject &body, const QString &vendor, const QString &contact,
                        const QString &expectedReturn)
{
    if (vendor.trimmed().isEmpty())
        return;
    body.insert(QStringLiteral("repair_vendor"), vendor.trimmed());
    body.insert(QStringLiteral("repair_contact"), contact.isNull() ? QStringLiteral("") : contact);
    if (!expectedReturn.isEmpty())
        body.insert(QStringLiteral("repair_expected_return"), expectedReturn);
}

QString claimJsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// ---- Reimbursement

QCoro::Task<QJsonArray> HrmsService::fetchMyReimbursements()
{
    return getList(QStringLiteral("/reimbursements/"));
}

QCoro::Task<QJsonArray> HrmsService::fetchAllReimbursements()
{
    return getList(QStringLiteral("/reimbursements/all/"));
}

QCoro::Task<QJsonArray> HrmsService::fetchReimbursementApprovalQueue()
{
    return getList(QStringLiteral("/reimbursements/approval-queue/"));
}

QCoro::Task<QJsonArray> HrmsService::fetchReimbursementMeetings()
{
    return getList(QStringLiteral("/reimbursements/meetings/"));
}

QCoro::Task<QJsonArray> HrmsService::fetchReimbursementPolicy()
{
    return getList(QStringLiteral("/reimbursements/policy/"));
}

QCoro::Task<QJsonArray> HrmsService::saveReimbursementPolicy(QJsonArray policies)
{
    const QString path = QStringLiteral("/reimbursements/policy/");
    const QJsonObject body{{QStringLiteral("policies"), policies}};
    const QJsonValue answer = co_await put(path, body);
    co_return listOf(answer);
}

QCoro::Task<QJsonObject> HrmsService::saveReimbursement(Fields claimFields,
                                                        std::optional<qint64> claimId,
                                                        QJsonArray items, QList<File> receipts,
                                                        QList<qint64> removeReceipts, bool submit,
                                                        QString idempotencyKey)
{
    Fields fields = claimFields;
    fields.append({QStringLiteral("items"), claimJsonText(items)});
    fields.append(
        {QStringLiteral("submit"), submit ? QStringLiteral("true") : QStringLiteral("false")});
    if (!removeReceipts.isEmpty())
        fields.append({QStringLiteral("remove_receipts"), claimJsonText(idArray(removeReceipts))});
    const QByteArray method(claimId ? "PATCH" : "POST");
    const QString path = claimId ? idPath(QStringLiteral("/reimbursements/"), *claimId)
                                 : QStringLiteral("/reimbursements/");
    const QString field = QStringLiteral("receipts");
    const net::Response r =
        co_await sendMultipart(method, path, fields, field, receipts, idempotencyKey);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<> HrmsService::submitReimbursement(qint64 id)
{
    const QString path = idPath(QStringLiteral("/reimbursements/"), id, QStringLiteral("submit/"));
    co_await post(path);
}

QCoro::Task<> HrmsService::cancelReimbursement(qint64 id)
{
    const QString path = idPath(QStringLiteral("/reimbursements/"), id, QStringLiteral("cancel/"));
    co_await post(path);
}

QCoro::Task<> HrmsService::decideReimbursement(qint64 id, QString decision, QString remarks,
                                               std::optional<double> approvedAmount)
{
    QJsonObject body{{QStringLiteral("decision"), decision}, {QStringLiteral("remarks"), remarks}};
    if (decision == QLatin1String("APPROVED") && approvedAmount)
        body.insert(QStringLiteral("approved_amount"), *approvedAmount);
    const QString path = idPath(QStringLiteral("/reimbursements/"), id, QStringLiteral("decide/"));
    co_await post(path, body);
}

QCoro::Task<> HrmsService::updateReimbursementAmount(qint64 id, double approvedAmount,
                                                     QString remarks)
{
    const QString path = idPath(QStringLiteral("/reimbursements/"), id, QStringLiteral("amount/"));
    const QJsonObject body{{QStringLiteral("approved_amount"), approvedAmount},
                           {QStringLiteral("remarks"), remarks}};
    co_await post(path, body);
}

QCoro::Task<> HrmsService::markReimbursementPaid(qint64 id, QString paymentReference,
                                                 QString paymentDate, QString paymentMode)
{
    QJsonObject body{{QStringLiteral("payment_reference"), paymentReference},
                     {QStringLiteral("payment_date"), paymentDate}};
    if (!paymentMode.isEmpty())
        body.insert(QStringLiteral("payment_mode"), paymentMode);
    const QString path =
        idPath(QStringLiteral("/reimbursements/"), id, QStringLiteral("mark-paid/"));
    co_await post(path, body);
}

QCoro::Task<> HrmsService::markReimbursementsPaid(QJsonArray claims, QString paymentDate)
{
    const QString path = QStringLiteral("/reimbursements/mark-paid-bulk/");
    const QJsonObject body{{QStringLiteral("claims"), claims},
                           {QStringLiteral("payment_date"), paymentDate}};
    co_await post(path, body);
}

// ---- Assets

QCoro::Task<QJsonArray> HrmsService::fetchAssets(QString status)
{
    net::QueryParts q;
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    const QString path = net::withQuery(QStringLiteral("/assets/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchAsset(qint64 id)
{
    const QString path = idPath(QStringLiteral("/assets/"), id);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::saveAsset(QByteArray method, QString path, QJsonObject fields,
                                                QList<File> photos, QList<qint64> removeIds)
{
    if (photos.isEmpty()) {
        QJsonObject body = fields;
        if (!removeIds.isEmpty())
            body.insert(QStringLiteral("remove_photos"), idArray(removeIds));
        if (method == "PUT") {
            co_return co_await putObject(path, body);
        }
        co_return co_await postObject(path, body);
    }
    Fields texts;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonValue v = it.value();
        QString text;
        if (v.isString())
            text = v.toString();
        else if (v.isBool())
            text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (v.isDouble())
            text = QString::number(v.toDouble(), 'g', 15);
        else if (v.isArray())
            text = claimJsonText(v.toArray());
        else if (v.isObject())
            text = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        texts.append({it.key(), text}); // absent values go as an empty text
    }
    if (!removeIds.isEmpty()) {
        QStringList ids;
        for (qint64 id : removeIds)
            ids.append(num(id));
        texts.append({QStringLiteral("remove_photos"), ids.join(QLatin1Char(','))});
    }
    const QString field = QStringLiteral("photos");
    const net::Response r = co_await sendMultipart(method, path, texts, field, photos);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<QJsonObject> HrmsService::createAsset(QJsonObject fields, QList<File> photos)
{
    const QByteArray method("POST");
    const QString path = QStringLiteral("/assets/");
    const QList<qint64> none;
    co_return co_await saveAsset(method, path, fields, photos, none);
}

QCoro::Task<QJsonObject> HrmsService::updateAsset(qint64 id, QJsonObject fields, QList<File> photos,
                                                  QList<qint64> removePhotoIds)
{
    const QByteArray method("PUT");
    const QString path = idPath(QStringLiteral("/assets/"), id);
    co_return co_await saveAsset(method, path, fields, photos, removePhotoIds);
}

QCoro::Task<> HrmsService::deleteAsset(qint64 id)
{
    const QString path = idPath(QStringLiteral("/assets/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::routeReturnedAsset(qint64 id, QString status,
                                                         QString condition, QString notes,
                                                         QString repairVendor,
                                                         QString repairContact,
                                                         QString repairExpectedReturn)
{
    QJsonObject body{{QStringLiteral("status"), status}, {QStringLiteral("condition"), condition}};
    if (!notes.trimmed().isEmpty())
        body.insert(QStringLiteral("notes"), notes.trimmed());
    addAssetRepairKeys(body, repairVendor, repairContact, repairExpectedReturn);
    const QString path = idPath(QStringLiteral("/assets/"), id, QStringLiteral("route/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::createAssetIncident(QJsonObject fields)
{
    const QString path = QStringLiteral("/asset-incidents/");
    co_return co_await postObject(path, fields);
}

QCoro::Task<> HrmsService::deleteAssetIncident(qint64 id)
{
    const QString path = idPath(QStringLiteral("/asset-incidents/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchMyAssetRequests()
{
    const QString path = QStringLiteral("/asset-requests/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::createAssetRequest(QString requestType, QString category,
                                                         std::optional<qint64> assetId,
                                                         QString reason)
{
    QJsonObject body{{QStringLiteral("request_type"), requestType}};
    if (!category.isEmpty())
        body.insert(QStringLiteral("category"), category);
    if (assetId)
        body.insert(QStringLiteral("asset"), *assetId);
    body.insert(QStringLiteral("reason"), reason);
    const QString path = QStringLiteral("/asset-requests/");
    co_return co_await postObject(path, body);
}

QCoro::Task<> HrmsService::cancelAssetRequest(qint64 id)
{
    const QString path = idPath(QStringLiteral("/asset-requests/"), id, QStringLiteral("cancel/"));
    co_await post(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchAssetRequestQueue(QString status)
{
    const net::QueryParts q{{QStringLiteral("status"), status}};
    const QString path = net::withQuery(QStringLiteral("/asset-requests/queue/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::decideAssetRequest(qint64 id, bool approve, QString remarks,
                                                         std::optional<qint64> assetId,
                                                         QString repairVendor,
                                                         QString repairContact,
                                                         QString repairExpectedReturn)
{
    QJsonObject body{{QStringLiteral("decision"), decision(approve)},
                     {QStringLiteral("remarks"), remarks}};
    if (assetId)
        body.insert(QStringLiteral("asset"), *assetId);
    addAssetRepairKeys(body, repairVendor, repairContact, repairExpectedReturn);
    const QString path = idPath(QStringLiteral("/asset-requests/"), id, QStringLiteral("decide/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchEmployeeAssetRecord(qint64 employeeId)
{
    const QString path =
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("asset-record/"));
    co_return co_await getObject(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchAssetPolicies()
{
    return getList(QStringLiteral("/asset-policies/"));
}

QCoro::Task<> HrmsService::uploadAssetPolicy(QString title, QString description, QString version,
                                             QString effectiveDate, std::optional<File> file)
{
    Fields fields{{QStringLiteral("title"), title},
                  {QStringLiteral("description"), description},
                  {QStringLiteral("version"), version}};
    if (!effectiveDate.isEmpty())
        fields.append({QStringLiteral("effective_date"), effectiveDate});
    const QString path = QStringLiteral("/asset-policies/");
    co_await upload(path, fields, file);
}

QCoro::Task<> HrmsService::deleteAssetPolicy(qint64 id)
{
    const QString path = idPath(QStringLiteral("/asset-policies/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::importAssets(File file, QString idempotencyKey)
{
    const QString path = QStringLiteral("/assets/import/");
    const QByteArray method("POST");
    const QList<File> files{file};
    const net::Response r = co_await sendMultipart(method, path, Fields(), QStringLiteral("file"), files, idempotencyKey);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<QJsonObject> HrmsService::assignAssetsFromSheet(File file, QString idempotencyKey)
{
    const QString path = QStringLiteral("/assets/assign-import/");
    const QByteArray method("POST");
    const QList<File> files{file};
    const net::Response r = co_await sendMultipart(method, path, Fields(), QStringLiteral("file"), files, idempotencyKey);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
    co_return objectOf(decoded(r));
}

QCoro::Task<QByteArray> HrmsService::downloadAssetImportTemplate()
{
    const QString path = QStringLiteral("/assets/import-template/");
    co_return co_await downloadBytes(path);
}

QCoro::Task<QByteArray> HrmsService::downloadAssetAssignTemplate()
{
    const QString path = QStringLiteral("/assets/assign-template/");
    co_return co_await downloadBytes(path);
}
