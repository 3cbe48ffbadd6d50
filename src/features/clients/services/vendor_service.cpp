/*
 * Fetches address lists over HTTP and hands them back as string lists. The public look-ups build a
 * path and query and await geoList, which adds the auth headers, checks the status and turns the
 * JSON array into texts, throwing AppError when the status or the shape is not as expected.
 * fetchAddressChoices sits on top and turns a failure into an empty list.
 */
#include "features/clients/services/vendor_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/session/auth_service.h"

#include <QJsonArray>

namespace {

// The path is taken by value so that it lives in the coroutine frame across the awaits.
QCoro::Task<QStringList> geoList(QString path)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString address = ApiConfig::api(path);
    const net::Response r = co_await net::get(address, headers);
    const QString failed = QStringLiteral("Could not load the list (%1)").arg(r.status);
    if (!r.isSuccess())
        throw AppError(failed, r.status);
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray())
        throw AppError(failed, r.status);
    QStringList out;
    for (const QJsonValue &v : answer.toArray()) {
        // A number is cut to a whole one before it becomes text: 560001.0 gives "560001", while
        // QString::number on the double itself would turn 1234567 into "1.23457e+06".
        if (v.isString())
            out.append(v.toString());
        else if (v.isDouble())
            out.append(QString::number(static_cast<qint64>(v.toDouble())));
        else
            throw AppError(failed, r.status);
    }
    co_return out;
}

} // namespace

QCoro::Task<QStringList> VendorService::fetchStates()
{
    const QString path = QStringLiteral("/crm/geo/states/");
    co_return co_await geoList(path);
}

QCoro::Task<QStringList> VendorService::fetchDistricts(QString state)
{
    const net::QueryParts query{{QStringLiteral("state"), state}};
    const QString path = net::withQuery(QStringLiteral("/crm/geo/districts/"), query);
    co_return co_await geoList(path);
}

QCoro::Task<QStringList> VendorService::fetchPincodes(QString city, QString state)
{
    net::QueryParts query{{QStringLiteral("city"), city}};
    if (!state.isEmpty())
        query.append({QStringLiteral("state"), state});
    const QString path = net::withQuery(QStringLiteral("/crm/geo/pincodes/"), query);
    co_return co_await geoList(path);
}

QCoro::Task<QStringList> VendorService::fetchAddressChoices(bool pincodes, QString key)
{
    try {
        if (pincodes) {
            // No state goes along, so the query holds the city alone.
            QCoro::Task<QStringList> request = fetchPincodes(key);
            co_return co_await request;
        }
        QCoro::Task<QStringList> request = fetchDistricts(key);
        co_return co_await request;
    } catch (const std::exception &) {
        co_return QStringList();
    }
}
