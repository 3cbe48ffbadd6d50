// Drop-down options, banks, assignable users and the PAN search.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/query.h"

#include <QJsonArray>

namespace {

namespace csfl = client_service_frame;

QVariantMap dropdownOption(const QJsonValue &item)
{
    // An item that is not an object turns into an empty one, so it still yields an option with
    // both values null instead of failing the load.
    const QJsonObject o = item.toObject();
    const auto read = [&o](const QString &key) {
        // Both keys are present in each option, with null for a missing one: {"id": 3} gives id 3
        // and value null.
        return o.contains(key) ? o.value(key).toVariant() : QVariant::fromValue(nullptr);
    };
    return {{QStringLiteral("id"), read(QStringLiteral("id"))},
            {QStringLiteral("value"), read(QStringLiteral("value"))}};
}

} // namespace

QCoro::Task<QVariantMap> ClientService::fetchDropdowns()
{
    const net::Response r = co_await csfl::get(QStringLiteral("/dropdown-options/"));
    const QString failed = QStringLiteral("Failed to load dropdowns");
    csfl::require(r, failed);
    QJsonObject answer = json::parseObject(r.body);
    // Two answer shapes are accepted: the lists at the top level, or the same lists inside a
    // "data" object. Once "data" exists it must be an object, and anything beside it is ignored.
    if (answer.contains(QStringLiteral("data"))) {
        const QJsonValue data = answer.value(QStringLiteral("data"));
        if (!data.isObject())
            throw AppError(failed);
        answer = data.toObject();
    }
    QVariantMap lists;
    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it) {
        // One member that is not an array fails the whole load, so callers never get a partial set
        // of lists.
        if (!it.value().isArray())
            throw AppError(failed);
        QVariantList options;
        for (const QJsonValue &item : it.value().toArray())
            options.append(dropdownOption(item));
        lists.insert(it.key(), options);
    }
    co_return lists;
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchBanks()
{
    const net::Response r = co_await csfl::get(QStringLiteral("/banks/"));
    // Only the status goes into this text, as in "Failed to load banks 500"; the answer's own
    // message is not used.
    csfl::require(r, QStringLiteral("Failed to load banks %1").arg(r.status));
    co_return csfl::listOf(r);
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchCRMUsers()
{
    const net::Response r = co_await csfl::get(QStringLiteral("/assignable-users/"));
    csfl::require(r, csfl::statusBodyText(QStringLiteral("CRM users fetch failed "), r));
    co_return csfl::listOf(r);
}

QCoro::Task<QVariantMap> ClientService::searchPan(QString pan)
{
    // Typed input is evened out first, so " abcde1234f " is searched as "ABCDE1234F".
    const QString path = net::withQuery(QStringLiteral("/search-pan/"),
                                        {{QStringLiteral("pan"), pan.trimmed().toUpper()}});
    const net::Response r = co_await csfl::get(path);
    csfl::require(r, csfl::statusBodyText(QStringLiteral("PAN search failed "), r));
    co_return csfl::objectOf(r);
}
