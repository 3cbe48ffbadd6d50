#include "features/leads/services/campaign_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

QCoro::Task<json::ListResult<Campaign>> CampaignService::fetchCampaigns()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/leads/campaigns/")), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load campaigns"), r.status);
    co_return json::readList<Campaign>(doc.array());
}
