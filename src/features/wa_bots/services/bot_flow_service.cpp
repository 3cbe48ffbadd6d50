/*
 * Sends the bot flow requests as coroutines and turns the answers into the model structs. Each
 * call builds its path and payload, awaits wa_request::send, checks the status and, where a result
 * is needed, parses the body. Refused answers become a BotFlowError through fail(), except in
 * aiFlow(), which picks its error text by its own rules. The two botFailure functions turn a
 * caught exception back into text for display. The service keeps no state, so calls do not depend
 * on each other beyond what the server stores.
 */
#include "features/wa_bots/services/bot_flow_service.h"

#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_request.h"
#include "features/whatsapp/services/wa_tool_error.h"

#include <QJsonArray>

namespace {

// Shared by the constructor and toString(), so the AppError message and the displayed text agree
// even for an empty list.
QString firstOr(const QStringList &messages)
{
    return messages.isEmpty() ? QStringLiteral("Could not save the flow") : messages.first();
}

QString flowPath(qint64 id)
{
    return net::recordPath(QStringLiteral("bot/flows/"), id, QStringLiteral("/"));
}

QJsonObject checked(const net::Response &response, const QString &fallback)
{
    // fail() always throws, so parsing is reached only for a successful answer. Calls that need
    // nothing from the body test the status themselves, since going through here would also demand
    // a readable JSON object.
    if (!response.isSuccess())
        BotFlowService::fail(response, fallback);
    return json::parseObject(response.body);
}

} // namespace

// The base class is initialised before m_messages, so firstOr() still reads the full list; the
// move empties the parameter only afterwards.
BotFlowError::BotFlowError(QStringList messages, int status)
    : AppError(firstOr(messages), status), m_messages(std::move(messages))
{}

QString BotFlowError::toString() const
{
    return firstOr(m_messages);
}

// The most specific type has to be tested first: a BotFlowError is also an AppError, so with the
// AppError test on top its own branch would never be reached.
QString botFailureText(const std::exception &error)
{
    if (const auto *bot = dynamic_cast<const BotFlowError *>(&error))
        return bot->toString();
    if (const auto *tool = dynamic_cast<const WaToolError *>(&error))
        return tool->toString();
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return app->message();
    return QString::fromUtf8(error.what());
}

// The result has at least one entry in every case, so a caller may take the first without
// checking. An error with an empty list is given its single display text.
QStringList botFailureMessages(const std::exception &error)
{
    if (const auto *bot = dynamic_cast<const BotFlowError *>(&error))
        return bot->messages().isEmpty() ? QStringList{bot->toString()} : bot->messages();
    if (const auto *tool = dynamic_cast<const WaToolError *>(&error))
        return tool->messages().isEmpty() ? QStringList{tool->toString()} : tool->messages();
    return {botFailureText(error)};
}

void BotFlowService::fail(const net::Response &response, const QString &fallback)
{
    // The server's own messages win over the local texts, even on a 403.
    if (const std::optional<QStringList> messages = wa_request::refusalMessages(response))
        throw BotFlowError(*messages, response.status);
    // Without server messages a 403 gives the admin text whatever the fallback says, while a 500
    // gives the fallback of the call. The status is kept in the error either way.
    throw BotFlowError({response.status == 403 ? only403Text() : fallback}, response.status);
}

QCoro::Task<BotFlowList> BotFlowService::list()
{
    const QString path = QStringLiteral("bot/flows/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    const QJsonObject body = checked(response, QStringLiteral("Failed to load bot flows"));
    BotFlowList out;
    // One flow with an id of the wrong kind throws and fails the whole list, not just that entry.
    for (const QJsonObject &f : bot_json::recordList(body, QStringLiteral("flows")))
        out.flows.append(BotFlow::fromJson(f));
    const QJsonValue meta = body.value(QStringLiteral("meta"));
    // Without a meta object the defaults step in, so the save-as choices and thank-you texts are
    // filled in that case too.
    out.meta = meta.isObject() ? BotMeta::fromJson(meta.toObject()) : BotMeta::defaults();
    co_return out;
}

QCoro::Task<BotFlow> BotFlowService::get(qint64 flowId)
{
    const QString path = flowPath(flowId);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    const QJsonObject body = checked(response, QStringLiteral("Failed to load the flow"));
    // The answer body is the flow itself, with no wrapper key around it.
    co_return BotFlow::fromJson(body);
}

// The flow is taken by value because a coroutine's parameters live in its own frame: the caller
// may change or destroy its copy while the request runs.
QCoro::Task<BotFlow> BotFlowService::save(BotFlow flow)
{
    // The id alone decides between creating and updating. After creating, go on with the returned
    // flow: saving the old value again, still without an id, would post a second time.
    const QString path = flow.id ? flowPath(*flow.id) : QStringLiteral("bot/flows/");
    const QByteArray method = flow.id ? wa_request::kPut : wa_request::kPost;
    const QByteArray payload = wa_request::body(flow.toJson());
    const net::Response response = co_await wa_request::send(method, path, payload);
    const QJsonObject body = checked(response, QStringLiteral("Could not save the flow"));
    co_return BotFlow::fromJson(body);
}

QCoro::Task<> BotFlowService::remove(qint64 flowId)
{
    const QString path = flowPath(flowId);
    const net::Response response = co_await wa_request::send(wa_request::kDelete, path);
    // Only the status matters here; the body of a successful answer is not read.
    if (!response.isSuccess())
        fail(response, QStringLiteral("Could not delete the flow"));
}

QCoro::Task<> BotFlowService::setActive(qint64 flowId, bool active)
{
    const QString path = flowPath(flowId);
    QJsonObject o;
    // Sends this one key and not the whole flow, so the switch can be flipped without having the
    // steps loaded.
    o.insert(QStringLiteral("is_active"), active);
    const QByteArray payload = wa_request::body(o);
    const net::Response response = co_await wa_request::send(wa_request::kPatch, path, payload);
    if (!response.isSuccess())
        fail(response, QStringLiteral("Could not update the flow"));
}

// The result is a draft without an id; this call does not save it through save(). Both parameters
// are held by value so that they outlive the wait.
QCoro::Task<BotAiDraft> BotFlowService::aiFlow(QString description, bool askLanguage)
{
    const QString path = QStringLiteral("bot/ai-flow/");
    QJsonObject o;
    o.insert(QStringLiteral("description"), description);
    o.insert(QStringLiteral("ask_language"), askLanguage);
    const QByteArray payload = wa_request::body(o);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    const QString fallback = QStringLiteral("AI could not draft the flow");
    if (!response.isSuccess()) {
        const std::optional<QJsonObject> body = wa_request::objectOf(response);
        // An answer that is not a JSON object has no text to show, so the status is added as a
        // hint: "AI could not draft the flow (502)".
        if (!body)
            throw BotFlowError({QStringLiteral("%1 (%2)").arg(fallback).arg(response.status)},
                               response.status);
        // "error" is tried before "detail". A missing or null value moves on to the next key; the
        // first other value ends the search, whatever its kind.
        for (const QString &key : {QStringLiteral("error"), QStringLiteral("detail")}) {
            const QJsonValue v = body->value(key);
            if (!v.isUndefined() && !v.isNull())
                throw BotFlowError({wa_json::anyText(v)}, response.status);
        }
        throw BotFlowError({fallback}, response.status);
    }
    const QJsonObject body = json::parseObject(response.body);
    BotAiDraft draft;
    draft.name = wa_json::anyText(body, QStringLiteral("name"));
    for (const QJsonObject &s : bot_json::recordList(body, QStringLiteral("steps")))
        draft.steps.append(BotStep::fromJson(s));
    // Warnings are optional extras: any kind other than an array is ignored, while steps of the
    // wrong kind fail the draft.
    const QJsonValue warnings = body.value(QStringLiteral("warnings"));
    if (warnings.isArray())
        for (const QJsonValue &w : warnings.toArray())
            draft.warnings.append(wa_json::anyText(w));
    draft.engine = wa_json::anyText(body, QStringLiteral("engine"));
    co_return draft;
}
