#include "features/leads/services/campaign_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/leads/models/campaign_detail.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// An id below 1 throws net::InvalidIdError.
QString campaignUrl(qint64 campaignId, const QString &action)
{
    return ApiConfig::api(
        net::recordPath(QStringLiteral("/leads/campaigns/"), campaignId, u'/' + action));
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Built outside the coroutines: GCC 12 miscompiles braced lists inside them.
QByteArray createBody(const QString &name, const std::optional<QString> &description,
                      const QList<qint64> &assignedUserIds)
{
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("description"),
                   description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)}};
    if (!assignedUserIds.isEmpty())
        o.insert(QStringLiteral("assigned_user_ids"), idArray(assignedUserIds));
    return compact(o);
}

QByteArray leadIdsBody(const QList<qint64> &leadIds)
{
    return compact(QJsonObject{{QStringLiteral("lead_ids"), idArray(leadIds)}});
}

QByteArray bulkLabelBody(const QList<qint64> &leadIds, const std::optional<QString> &label)
{
    return compact(QJsonObject{{QStringLiteral("lead_ids"), idArray(leadIds)},
                               {QStringLiteral("label_color"),
                                label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null)}});
}

QCoro::Task<net::Response> postJson(QString url, QByteArray body, QString idempotencyKey = {})
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    std::optional<QByteArray> payload(std::move(body));
    co_return co_await net::post(std::move(url), std::move(headers), std::move(payload));
}

// The "updated" count of a successful answer; failure otherwise.
int updatedCount(const net::Response &r, const QString &failure)
{
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    return int(json::integer(doc.object(), QStringLiteral("updated")));
}

} // namespace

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

QCoro::Task<CampaignDetail> CampaignService::fetchCampaignDetail(qint64 campaignId)
{
    const QString url = campaignUrl(campaignId, QString());
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(url, headers);
    const QString failure = QStringLiteral("Failed to load campaign");
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isObject())
        throw AppError(failure, r.status);
    CampaignDetail detail;
    try {
        detail = CampaignDetail::fromJson(doc.object());
    } catch (const AppError &) {
        throw AppError(failure, r.status);
    }
    co_return detail;
}

QCoro::Task<Campaign> CampaignService::createCampaign(QString name,
                                                      std::optional<QString> description,
                                                      QList<qint64> assignedUserIds,
                                                      QString idempotencyKey)
{
    const QString url = ApiConfig::api(QStringLiteral("/leads/campaigns/"));
    QByteArray body = createBody(name, description, assignedUserIds);
    const net::Response r = co_await postJson(url, std::move(body), std::move(idempotencyKey));
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // An answer without a readable campaign is a failed creation too.
    if (!r.isSuccess() || !doc.isObject() || !json::optInteger(doc.object(), QStringLiteral("id")))
        throw AppError(QStringLiteral("Failed to create campaign"), r.status);
    co_return Campaign::fromJson(doc.object());
}

QCoro::Task<int> CampaignService::addLeads(qint64 campaignId, QList<qint64> leadIds)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("add-leads/"));
    QByteArray body = leadIdsBody(leadIds);
    const net::Response r = co_await postJson(url, std::move(body));
    co_return updatedCount(r, QStringLiteral("Failed to add leads to campaign"));
}

QCoro::Task<int> CampaignService::addByFilter(qint64 campaignId, CampaignFilter filter)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("add-by-filter/"));
    QByteArray body = compact(filter.toJson());
    const net::Response r = co_await postJson(url, std::move(body));
    co_return updatedCount(r, QStringLiteral("Failed to add filtered leads to campaign"));
}

QCoro::Task<> CampaignService::bulkSetLabel(QList<qint64> leadIds, std::optional<QString> label)
{
    const QString url = ApiConfig::api(QStringLiteral("/leads/bulk-label/"));
    QByteArray body = bulkLabelBody(leadIds, label);
    const net::Response r = co_await postJson(url, std::move(body));
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to set label"), r.status);
}
