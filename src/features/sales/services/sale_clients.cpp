/*
 * Searches clients through CRMService, trimming the text first so that padding does not count
 * towards the minimum length, and builds the label for a chosen client.
 */
#include "features/sales/services/sale_clients.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/crm_client/services/crm_service.h"

namespace sale_clients {

QCoro::Task<QList<QJsonObject>> search(QString text)
{
    const QString query = text.trimmed();
    if (query.size() < kMinSearch)
        co_return {};
    const CrmList reply = co_await CRMService::searchSaleClients(query);
    // Thrown rather than returned as an empty list, so a failure cannot pass for no matches.
    if (!reply.ok)
        throw AppError(reply.error, reply.status, reply.kind);
    co_return reply.value;
}

QString chosenText(const QJsonObject &client)
{
    return json::text(client, QStringLiteral("name")) + QStringLiteral(" (") +
           json::text(client, QStringLiteral("client_code")) + QLatin1Char(')');
}

} // namespace sale_clients
