/*
 * Reads and saves courier entries through tracking_http, with refuseCourier passed to each request
 * so that a refused answer leaves as a CourierEntryException worded by errorText. Single entries
 * are addressed by id, the list can be narrowed to one deal, and a save sends the proof of
 * delivery along with the payload.
 */
#include "features/recovery_tracking/services/courier_entry_service.h"

#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/recovery_tracking/services/tracking_http.h"

#include <QHash>

namespace {

const QString kCouriersPath = QStringLiteral("/crm/physical-share-couriers/");

void refuseCourier(const net::Response &r)
{
    throw CourierEntryException(CourierEntryService::errorText(r.body, r.status), r.status);
}

} // namespace

QString CourierEntryService::fieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("sale"), QStringLiteral("Deal Code")},
        {QStringLiteral("courier_date"), QStringLiteral("Courier Date")},
        {QStringLiteral("courier_company"), QStringLiteral("Courier Company")},
        {QStringLiteral("tracking_id"), QStringLiteral("Tracking ID")},
        {QStringLiteral("remarks"), QStringLiteral("Remarks / Notes")},
    };
    return labels.value(key, key);
}

QString CourierEntryService::errorText(const QByteArray &body, int status)
{
    // fieldLabel is handed over as a function, so the shared error code can name fields as this
    // form does.
    return tracking_http::labelledErrorText(body, status, &CourierEntryService::fieldLabel);
}

QCoro::Task<QJsonObject> CourierEntryService::fetchOptions()
{
    co_return co_await tracking_http::getObject(kCouriersPath + QStringLiteral("options/"),
                                                refuseCourier);
}

QCoro::Task<QJsonObject> CourierEntryService::fetch(qint64 id)
{
    const QString path = net::recordPath(kCouriersPath, id, QStringLiteral("/"));
    co_return co_await tracking_http::getObject(path, refuseCourier);
}

QCoro::Task<QList<QJsonObject>> CourierEntryService::fetchList(std::optional<qint64> saleId,
                                                               QString dealCode, int *skipped)
{
    net::QueryParts query;
    // The deal code counts only beside a sale id: id 7 with code "A1" asks for sale=7 and
    // deal_code=A1, while a code alone adds nothing to the query and every entry is requested.
    if (saleId) {
        net::requireId(*saleId, QStringLiteral("the deal"));
        query.append({QStringLiteral("sale"), QString::number(*saleId)});
        if (!dealCode.isEmpty())
            query.append({QStringLiteral("deal_code"), dealCode});
    }
    const QString path = net::withQuery(kCouriersPath + QStringLiteral("list/"), query);
    co_return co_await tracking_http::getList(path, refuseCourier, skipped);
}

QCoro::Task<QJsonObject> CourierEntryService::save(std::optional<RecoveryPickedFile> pod,
                                                   std::optional<qint64> id, QJsonObject payload,
                                                   QString idempotencyKey)
{
    // Stays empty without a pod, so an entry can be saved or corrected with no file part.
    TrackingFiles files;
    if (pod)
        files.append({QStringLiteral("pod"), *pod});
    co_return co_await tracking_http::saveMultipart(kCouriersPath, id, payload, files, {},
                                                    idempotencyKey, refuseCourier);
}
