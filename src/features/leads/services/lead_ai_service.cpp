/*
 * Sends a pasted text or a briefing request to the backend and turns the answer into a record.
 * Both calls take the same path: the auth headers, one request under kTimeLimit, then aiAnswer,
 * which hands a refusal to fail and parses the rest. Only a time-out of the request itself is
 * reworded here; other errors from the headers or the network travel on to the caller.
 */
#include "features/leads/services/lead_ai_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/models/lead_ai_insights.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kAiFillAction = QStringLiteral("AI fill");
const QString kAiInsightsAction = QStringLiteral("AI insights");

QByteArray aiParseBody(const QString &text)
{
    QJsonObject o;
    o.insert(QStringLiteral("text"), text);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The answer's object, or the action's failure.
QJsonObject aiAnswer(const net::Response &response, const QString &action)
{
    // fail never returns, so only a successful body reaches the parse below.
    if (!response.isSuccess())
        LeadAiService::fail(response, action);
    return json::parseObject(response.body);
}

} // namespace

void LeadAiService::fail(const net::Response &response, const QString &action)
{
    // "detail" is the only key asked for. When it gives no text the status is worded instead: a
    // 502 on AI fill reads "AI fill failed (502)".
    QString message = net::answerMessage(response.body, QStringList(QStringLiteral("detail")));
    if (message.isEmpty())
        message = QStringLiteral("%1 failed (%2)").arg(action).arg(response.status);
    throw AppError(message, response.status);
}

QCoro::Task<LeadAiDraft> LeadAiService::parse(QString text)
{
    const QString url = ApiConfig::api(QStringLiteral("/leads/ai/parse/"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    net::Response response;
    try {
        response = co_await net::post(url, headers, aiParseBody(text), kTimeLimit);
    } catch (const net::TimeoutError &) {
        // Status 0 stands for no answer at all; the kind is what tells a time-out from a refusal.
        throw AppError(QStringLiteral("Reading that took too long. Try again."), 0,
                       ErrorKind::Timeout);
    }
    co_return LeadAiDraft::fromJson(aiAnswer(response, kAiFillAction));
}

QCoro::Task<LeadAiInsights> LeadAiService::insights(bool refresh)
{
    QString url = ApiConfig::api(QStringLiteral("/leads/ai/insights/"));
    if (refresh)
        url += QStringLiteral("?refresh=1");
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    net::Response response;
    try {
        response = co_await net::get(url, headers, kTimeLimit);
    } catch (const net::TimeoutError &) {
        throw AppError(QStringLiteral("The briefing took too long."), 0, ErrorKind::Timeout);
    }
    co_return LeadAiInsights::fromJson(aiAnswer(response, kAiInsightsAction));
}
