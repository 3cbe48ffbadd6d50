#include "core/services/assistant_service.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"

#include <QJsonDocument>
#include <chrono>

namespace {

const QString kNetworkProblem =
    QStringLiteral("Network problem. Please check your connection and try again.");

} // namespace

AssistantReply AssistantReply::fromJson(const QJsonObject &o)
{
    AssistantReply r;
    r.raw = o;
    r.text = o.value(QStringLiteral("reply")).toString().trimmed();
    r.attachments = o.value(QStringLiteral("attachments")).toArray();
    r.actions = o.value(QStringLiteral("actions")).toArray();
    r.drafts = o.value(QStringLiteral("drafts")).toArray();
    r.charts = o.value(QStringLiteral("charts")).toArray();
    return r;
}

bool AssistantReply::isEmpty() const
{
    return text.isEmpty() && attachments.isEmpty() && actions.isEmpty() && drafts.isEmpty() &&
           charts.isEmpty();
}

QJsonObject AssistantService::requestBody(const QString &message,
                                          const QList<AssistantMessage> &history, bool standalone,
                                          const AssistantOptions &options, const QString &portal)
{
    QJsonArray wire;
    for (const AssistantMessage &m : history)
        wire.append(QJsonObject{{QStringLiteral("role"), m.role},
                                {QStringLiteral("content"), m.content}});
    QJsonObject body{{QStringLiteral("message"), message},
                     {QStringLiteral("portal"), portal},
                     {QStringLiteral("language"), options.language.value_or(QStringLiteral("auto"))},
                     {QStringLiteral("attachments"), options.attachments},
                     {QStringLiteral("history"), wire}};
    if (options.conversationId)
        body.insert(QStringLiteral("conversation_id"), *options.conversationId);
    if (standalone)
        body.insert(QStringLiteral("ephemeral"), true);
    if (options.regenerate)
        body.insert(QStringLiteral("regenerate"), true);
    return body;
}

QString AssistantService::refusalText(int status, const QByteArray &body)
{
    const QJsonValue detail = QJsonDocument::fromJson(body).object().value(QStringLiteral("detail"));
    if (detail.isString() && !detail.toString().trimmed().isEmpty())
        return detail.toString().trimmed();
    switch (status) {
    case 401: return QStringLiteral("Your session has expired. Please log in again.");
    case 403: return QStringLiteral("Your role isn't allowed to do that.");
    case 404: return QStringLiteral("That item no longer exists.");
    case 413: return QStringLiteral("That file is too large. Please try a smaller one.");
    case 429: return QStringLiteral("You're sending messages very fast. Please wait a minute.");
    case 503:
        return QStringLiteral("The assistant is temporarily unavailable. Please try again shortly.");
    default: break;
    }
    return QStringLiteral("Something went wrong (code %1). Please try again.").arg(status);
}

QCoro::Task<AssistantReply> AssistantService::ask(QString message, QList<AssistantMessage> history,
                                                  bool standalone, AssistantOptions options)
{
    auto portalRead = TokenStorage::getCurrentPortal();
    const std::optional<QString> portal = co_await std::move(portalRead);
    const QByteArray body =
        QJsonDocument(requestBody(message, history, standalone, options, portal.value_or(QString())))
            .toJson(QJsonDocument::Compact);
    net::Response r;
    try {
        net::Headers headers = co_await AuthService::requireAuthHeaders();
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        auto sending = net::post(ApiConfig::api(QStringLiteral("/ai/assistant/")), headers, body,
                                 std::chrono::seconds(kTimeLimitSeconds));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (const AppError &e) {
        if (e.status() == 401)
            throw AssistantError(refusalText(401, {}), 401);
        throw AssistantError(kNetworkProblem);
    } catch (...) {
        throw AssistantError(kNetworkProblem);
    }
    if (r.status != 200)
        throw AssistantError(refusalText(r.status, r.body), r.status);
    const AssistantReply reply = AssistantReply::fromJson(QJsonDocument::fromJson(r.body).object());
    if (reply.isEmpty())
        throw AssistantError(
            QStringLiteral("The assistant returned an empty answer. Please try again."));
    co_return reply;
}
