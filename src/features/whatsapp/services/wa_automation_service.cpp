/*
 * Turns an automation call into one HTTP request with a relative path and, where needed, a JSON
 * body, then hands back the raw JSON object, a model read from it, or nothing. The requests go
 * through three senders in the unnamed namespace, which check the status before the answer is
 * used, so parsing and the fromJson steps see only success answers. Refusals meet in fail, which
 * turns them into one exception type. Record paths come from idPath, which rejects a bad id before
 * a request is made. The calls share no state and need no order among themselves; the bot test
 * chat gets its state from the caller on each turn.
 */
#include "features/whatsapp/services/wa_automation_service.h"

#include "core/json.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_request.h"

#include <QJsonArray>

using wa_request::kDelete;
using wa_request::kGet;
using wa_request::kPatch;
using wa_request::kPost;
using wa_request::kPut;

namespace {

// The three senders. Operations that only pass the answer on return these tasks directly;
// the others await them with named arguments.
QCoro::Task<QJsonObject> getObject(QString path, QString fallback)
{
    const net::Response response = co_await wa_request::send(kGet, path);
    // The status is tested before the body is parsed, so a refusal whose body is not JSON still
    // surfaces as WaToolError with its status and not as a parse error.
    if (!response.isSuccess())
        WaAutomationService::fail(response, fallback);
    co_return json::parseObject(response.body);
}

// Parameters are taken by value because the coroutine frame must own them: callers such as
// testReply pass temporaries and return the task at once, so references would dangle once the
// request suspends.
QCoro::Task<QJsonObject> sendObject(QByteArray method, QString path, QByteArray payload,
                                    QString fallback)
{
    const net::Response response = co_await wa_request::send(method, path, payload);
    if (!response.isSuccess())
        WaAutomationService::fail(response, fallback);
    co_return json::parseObject(response.body);
}

// Sends and checks the status only; the answer's body is not read.
QCoro::Task<> sendChecked(QByteArray method, QString path, std::optional<QByteArray> payload,
                          QString fallback)
{
    // Success with an empty body, such as a 204 after a delete, is fine here, whereas getObject
    // and sendObject would fail on it because they need a JSON object.
    net::Response response;
    // An unset payload selects the send call without a body. A payload that is set but empty still
    // counts as a body.
    if (payload) {
        const QByteArray bytes = *payload;
        response = co_await wa_request::send(method, path, bytes);
    } else {
        response = co_await wa_request::send(method, path);
    }
    if (!response.isSuccess())
        WaAutomationService::fail(response, fallback);
}

// Not a coroutine, so the list's temporary array is fully read before the call returns. A key
// given twice keeps its last value, and the order of the pairs has no meaning.
QByteArray bodyOf(std::initializer_list<QPair<QString, QJsonValue>> pairs)
{
    QJsonObject o;
    for (const auto &p : pairs)
        o.insert(p.first, p.second);
    return wa_request::body(o);
}

QByteArray pairBody(const char *key1, const QString &value1, const char *key2,
                    const QString &value2)
{
    QJsonObject o;
    o.insert(QString::fromLatin1(key1), value1);
    o.insert(QString::fromLatin1(key2), value2);
    return wa_request::body(o);
}

// prefix + id + "/"; InvalidIdError for an id below 1, before anything is sent.
QString idPath(const char *prefix, qint64 id)
{
    // The prefix must bring its own trailing slash, as nothing is put between it and the id:
    // "notes/" with 12 gives "notes/12/".
    return net::recordPath(QString::fromLatin1(prefix), id, QStringLiteral("/"));
}

// Deletes prefix + id + "/"; a bad id fails inside the task, like a refused answer.
QCoro::Task<> deleteRecord(const char *prefix, qint64 id, QString fallback)
{
    // Built inside the coroutine, so InvalidIdError is kept in the task and thrown when it is
    // awaited. The prefix is held as a bare pointer and must outlive the task, which string
    // literals do.
    const QString path = idPath(prefix, id);
    co_await sendChecked(kDelete, path, std::nullopt, fallback);
}

QByteArray chatBody(const QString &phone, const WaChatChange &change)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    // An unset list leaves "labels" out, while a set but empty list sends "labels": [], so the two
    // are different requests.
    if (change.labels) {
        QJsonArray ids;
        for (qint64 id : *change.labels)
            ids.append(id);
        o.insert(QStringLiteral("labels"), ids);
    }
    // Clearing needs an explicit JSON null. With clearAgent false and assignTo unset the key is
    // missing altogether, so a change of status alone says nothing about the agent.
    if (change.clearAgent)
        o.insert(QStringLiteral("assigned_to"), QJsonValue(QJsonValue::Null));
    else if (change.assignTo)
        o.insert(QStringLiteral("assigned_to"), *change.assignTo);
    if (change.status)
        o.insert(QStringLiteral("status"), *change.status);
    return wa_request::body(o);
}

// Takes key and value apart and leaves joining them to net::withQuery. Glued on by hand, a chat
// text like "a&b" would read as two parameters.
QString queryPath(const QString &path, const QString &key, const QString &value)
{
    QList<QPair<QString, QString>> query;
    query.append({key, value});
    return net::withQuery(path, query);
}

} // namespace

void WaAutomationService::fail(const net::Response &response, const QString &fallback)
{
    if (const std::optional<QStringList> messages = wa_request::refusalMessages(response))
        throw WaToolError(*messages, response.status);
    // A fallback of "Could not save" with status 500 becomes "Could not save (500)". The fallback
    // must hold no marker such as %1, because the second arg call scans the text that the first
    // has already filled in.
    throw WaToolError({QStringLiteral("%1 (%2)").arg(fallback).arg(response.status)},
                      response.status);
}

QCoro::Task<WaNote> WaAutomationService::addNote(QString phone, QString text)
{
    const QString path = QStringLiteral("notes/");
    const QByteArray payload = pairBody("phone", phone, "text", text);
    const QString fallback = QStringLiteral("Could not save the note");
    const QJsonObject answer = co_await sendObject(kPost, path, payload, fallback);
    co_return WaNote::fromJson(answer);
}

QCoro::Task<> WaAutomationService::deleteNote(qint64 noteId)
{
    return deleteRecord("notes/", noteId, QStringLiteral("Could not delete the note"));
}

QCoro::Task<WaTeamMeta> WaAutomationService::setChat(QString phone, WaChatChange change)
{
    const QString path = QStringLiteral("chat/");
    const QByteArray payload = chatBody(phone, change);
    const QString fallback = QStringLiteral("Could not update the chat");
    const QJsonObject answer = co_await sendObject(kPatch, path, payload, fallback);
    co_return WaTeamMeta::fromJson(answer);
}

QCoro::Task<QJsonObject> WaAutomationService::chatLink(QString text)
{
    return getObject(queryPath(QStringLiteral("chat-link/"), QStringLiteral("text"), text),
                     QStringLiteral("Could not make the link"));
}

QCoro::Task<WaAutomation> WaAutomationService::automation()
{
    const QString path = QStringLiteral("auto-replies/");
    const QString fallback = QStringLiteral("Could not load auto-replies");
    const QJsonObject answer = co_await getObject(path, fallback);
    co_return WaAutomation::fromJson(answer);
}

QCoro::Task<WaAutomation> WaAutomationService::saveSettings(QJsonObject settings)
{
    // Same path as automation(), told apart by the method. The answer is read into a full
    // WaAutomation, so the caller gets the settings as the server reports them.
    const QString path = QStringLiteral("auto-replies/");
    const QByteArray payload = wa_request::body(settings);
    const QString fallback = QStringLiteral("Could not save");
    const QJsonObject answer = co_await sendObject(kPut, path, payload, fallback);
    co_return WaAutomation::fromJson(answer);
}

QCoro::Task<AutoReplyRule> WaAutomationService::saveRule(AutoReplyRule rule)
{
    // Path and method both hang on whether the id is set, not on its value: id 7 patches
    // "auto-replies/rules/7/", no id posts to the collection, and a set id of 0 fails in idPath
    // instead of creating a rule.
    const QString path =
        rule.id ? idPath("auto-replies/rules/", *rule.id) : QStringLiteral("auto-replies/rules/");
    const QByteArray method = rule.id ? kPatch : kPost;
    const QByteArray payload = wa_request::body(rule.toJson());
    const QString fallback = QStringLiteral("Could not save the rule");
    const QJsonObject answer = co_await sendObject(method, path, payload, fallback);
    co_return AutoReplyRule::fromJson(answer);
}

QCoro::Task<> WaAutomationService::deleteRule(qint64 ruleId)
{
    return deleteRecord("auto-replies/rules/", ruleId, QStringLiteral("Could not delete"));
}

QCoro::Task<> WaAutomationService::setRuleActive(qint64 ruleId, bool active)
{
    const QString path = idPath("auto-replies/rules/", ruleId);
    // Sends the one flag only, so the rule's other fields need not be known here.
    const std::optional<QByteArray> payload = bodyOf({{QStringLiteral("is_active"), active}});
    const QString fallback = QStringLiteral("Could not update the rule");
    co_await sendChecked(kPatch, path, payload, fallback);
}

QCoro::Task<QJsonObject> WaAutomationService::testReply(QString text, bool ai)
{
    return sendObject(kPost, QStringLiteral("auto-replies/test/"),
                      bodyOf({{QStringLiteral("text"), text}, {QStringLiteral("ai"), ai}}),
                      QStringLiteral("Could not test"));
}

QCoro::Task<WaLabel> WaAutomationService::saveLabel(QString color, QString name,
                                                    std::optional<qint64> id)
{
    const QString path = id ? idPath("labels/", *id) : QStringLiteral("labels/");
    const QByteArray method = id ? kPatch : kPost;
    // Colour comes first in the parameters but second in the body. Both are QString, so a swap
    // would compile unnoticed; the keys next to the values keep them right.
    const QByteArray payload = pairBody("name", name, "color", color);
    const QString fallback = QStringLiteral("Could not save the label");
    const QJsonObject answer = co_await sendObject(method, path, payload, fallback);
    co_return WaLabel::fromJson(answer);
}

QCoro::Task<> WaAutomationService::deleteLabel(qint64 labelId)
{
    return deleteRecord("labels/", labelId, QStringLiteral("Could not delete the label"));
}

QCoro::Task<QJsonObject> WaAutomationService::botTestChat(QJsonObject flow, QJsonValue state,
                                                          QString text)
{
    // An undefined state is turned into null, because inserting an undefined value into a
    // QJsonObject drops the key; this way "state" is present on every turn, the first included.
    return sendObject(kPost, QStringLiteral("bot/test-chat/"),
                      bodyOf({{QStringLiteral("flow"), flow},
                              {QStringLiteral("state"), state.isUndefined() ? QJsonValue() : state},
                              {QStringLiteral("text"), text},
                              {QStringLiteral("reply_id"), QString()},
                              {QStringLiteral("reply_title"), QString()}}),
                      QStringLiteral("The test chat failed"));
}

QCoro::Task<QJsonObject> WaAutomationService::adSources(int days)
{
    return getObject(
        queryPath(QStringLiteral("ads/"), QStringLiteral("days"), QString::number(days)),
        QStringLiteral("Could not load ad sources"));
}

QCoro::Task<QJsonObject> WaAutomationService::nameMetaAd(QString metaAdId, QString adName,
                                                         QString adsetName, QString campaignName)
{
    // This id is text, so it passes through wa_request::segment and not idPath, and has no numeric
    // check. The names go out in the reverse order of the parameters, matched by key.
    return sendObject(
        kPatch, QStringLiteral("ads/meta/") + wa_request::segment(metaAdId) + QLatin1Char('/'),
        bodyOf({{QStringLiteral("campaign_name"), campaignName},
                {QStringLiteral("adset_name"), adsetName},
                {QStringLiteral("ad_name"), adName}}),
        QStringLiteral("Could not save the names"));
}

QCoro::Task<QJsonObject> WaAutomationService::refreshMetaAds()
{
    // sendObject takes a payload in every case, so an action without arguments posts an empty JSON
    // object.
    return sendObject(kPost, QStringLiteral("ads/meta/refresh/"), wa_request::body(QJsonObject()),
                      QStringLiteral("Could not ask Meta"));
}

QCoro::Task<QJsonObject> WaAutomationService::createAdCode(QString channel, QString campaign,
                                                           QString message, QString code)
{
    return sendObject(kPost, QStringLiteral("ads/codes/"),
                      bodyOf({{QStringLiteral("channel"), channel},
                              {QStringLiteral("campaign"), campaign},
                              {QStringLiteral("message"), message},
                              {QStringLiteral("code"), code}}),
                      QStringLiteral("Could not save the code"));
}

QCoro::Task<QJsonObject> WaAutomationService::updateAdCode(qint64 codeId, QJsonObject changes)
{
    const QString path = idPath("ads/codes/", codeId);
    const QByteArray payload = wa_request::body(changes);
    const QString fallback = QStringLiteral("Could not save the code");
    // Awaited here instead of returning sendObject's task directly: that makes this function a
    // coroutine, so a bad id from idPath fails the task and does not throw at the call itself.
    co_return co_await sendObject(kPatch, path, payload, fallback);
}

QCoro::Task<> WaAutomationService::deleteAdCode(qint64 codeId)
{
    return deleteRecord("ads/codes/", codeId, QStringLiteral("Could not delete the code"));
}

QCoro::Task<QJsonObject> WaAutomationService::insights(int days)
{
    return getObject(
        queryPath(QStringLiteral("insights/"), QStringLiteral("days"), QString::number(days)),
        QStringLiteral("Could not load insights"));
}
