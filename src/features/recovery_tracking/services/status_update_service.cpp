#include "features/recovery_tracking/services/status_update_service.h"

#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/recovery_tracking/services/tracking_http.h"

#include <QHash>

namespace {

const QString kStatusUpdatesPath = QStringLiteral("/crm/physical-share-status-updates/");

void refuseStatusUpdate(const net::Response &r)
{
    throw StatusUpdateException(StatusUpdateService::errorText(r.body, r.status), r.status);
}

} // namespace

QString StatusUpdateService::fieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("sale"), QStringLiteral("Deal Code")},
        {QStringLiteral("entry_date"), QStringLiteral("Entry Date")},
        {QStringLiteral("rta_level_status"), QStringLiteral("RTA Level Status")},
        {QStringLiteral("loc_el"), QStringLiteral("DCRF/EL")},
        {QStringLiteral("final_level_status"), QStringLiteral("Final Level Status")},
        {QStringLiteral("srn_no"), QStringLiteral("SRN No.")},
        {QStringLiteral("sebi_complaint_ref_no"), QStringLiteral("SEBI Complaint Ref No.")},
        {QStringLiteral("iepf_type"), QStringLiteral("IEPF/NON IEPF")},
        {QStringLiteral("case_type"), QStringLiteral("Case Type")},
        {QStringLiteral("case_status"), QStringLiteral("Case Status")},
        {QStringLiteral("follow_up_date"), QStringLiteral("Follow-up Date")},
        {QStringLiteral("attachment"), QStringLiteral("Attachment")},
        {QStringLiteral("update_from_rta"), QStringLiteral("Update From RTA")},
        {QStringLiteral("client_update"), QStringLiteral("Client Update")},
        {QStringLiteral("brief_of_attachment"), QStringLiteral("Brief of Attachment")},
    };
    return labels.value(key, key);
}

QString StatusUpdateService::errorText(const QByteArray &body, int status)
{
    return tracking_http::labelledErrorText(body, status, &StatusUpdateService::fieldLabel);
}

QCoro::Task<QJsonObject> StatusUpdateService::fetchOptions()
{
    co_return co_await tracking_http::getObject(kStatusUpdatesPath + QStringLiteral("options/"),
                                                refuseStatusUpdate);
}

QCoro::Task<QJsonObject> StatusUpdateService::fetch(qint64 id)
{
    const QString path = net::recordPath(kStatusUpdatesPath, id, QStringLiteral("/"));
    co_return co_await tracking_http::getObject(path, refuseStatusUpdate);
}

QCoro::Task<QJsonObject> StatusUpdateService::fetchDeal(qint64 saleId, QString dealCode)
{
    const QString base =
        net::recordPath(kStatusUpdatesPath + QStringLiteral("deals/"), saleId, QStringLiteral("/"));
    net::QueryParts query;
    if (!dealCode.isEmpty())
        query.append({QStringLiteral("deal_code"), dealCode});
    const QString path = net::withQuery(base, query);
    co_return co_await tracking_http::getObject(path, refuseStatusUpdate);
}

QCoro::Task<QList<QJsonObject>> StatusUpdateService::fetchList(int *skipped)
{
    co_return co_await tracking_http::getList(kStatusUpdatesPath + QStringLiteral("list/"),
                                              refuseStatusUpdate, skipped);
}

QCoro::Task<QJsonObject> StatusUpdateService::save(std::optional<RecoveryPickedFile> attachment,
                                                   std::optional<qint64> id, QJsonObject payload,
                                                   QString idempotencyKey)
{
    TrackingFiles files;
    if (attachment)
        files.append({QStringLiteral("attachment"), *attachment});
    co_return co_await tracking_http::saveMultipart(kStatusUpdatesPath, id, payload, files, {},
                                                    idempotencyKey, refuseStatusUpdate);
}
