#include "features/sales/services/sale_clients.h"

#include "core/json.h"
#include "features/crm_client/services/crm_service.h"

namespace sale_clients {

QCoro::Task<QList<QJsonObject>> search(QString text)
{
    const QString query = text.trimmed();
    if (query.size() < kMinSearch)
        co_return {};
    const CrmList reply = co_await CRMService::searchSaleClients(query);
    co_return reply.ok ? reply.value : QList<QJsonObject>();
}

QString chosenText(const QJsonObject &client)
{
    return json::text(client, QStringLiteral("name")) + QStringLiteral(" (") +
           json::text(client, QStringLiteral("client_code")) + QLatin1Char(')');
}

} // namespace sale_clients
