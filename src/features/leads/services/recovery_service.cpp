#include "features/leads/services/recovery_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QUrl>

QCoro::Task<QJsonObject> RecoveryService::saveCase(qint64 leadId, std::optional<QString> stage,
                                                   std::optional<bool> sendToBackend)
{
    const QString url =
        ApiConfig::api(net::recordPath(QStringLiteral("/recovery/"), leadId, QStringLiteral("/")));
    MultipartRequest request("POST", QUrl(url));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    request.headers() = headers;
    if (stage)
        request.addField(QStringLiteral("follow_up_stage"), *stage);
    if (sendToBackend)
        request.addField(QStringLiteral("send_to_backend"),
                         *sendToBackend ? QStringLiteral("true") : QStringLiteral("false"));
    const net::Response r = co_await request.send();
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to save recovery case: ") + QString::fromUtf8(r.body),
                       r.status);
    co_return json::object(json::parseObject(r.body), QStringLiteral("case"));
}
