/*
 * Runs the WhatsApp inbox against the backend: loads, sends, scheduling, AI help, feature checks
 * and the conversion of a chat to a lead. An operation builds its path and body with the helpers
 * at the top, awaits wa_request, and maps the response to a value, an error text or an AppError.
 * Conversion is the one operation with state between calls: convertToLead joins calls for one
 * phone through conversions(), and convertOnce uses unsureConversions() to avoid making a lead
 * twice after an unknown outcome.
 */
#include "features/whatsapp/services/whatsapp_inbox_service.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/single_flight.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_request.h"

#include <QJsonArray>
#include <QSet>
#include <map>
#include <memory>

namespace {

using wa_request::objectOf;

QByteArray phoneBody(const QString &phone)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    return wa_request::body(o);
}

// The answer of a 2xx load as a JSON object; AppError when it is none.
QJsonObject successObject(const net::Response &response)
{
    return json::parseObject(response.body);
}

// The error text of a refused schedule or opt-out call.
QString refusal(const net::Response &response, const QString &fixed)
{
    // A body that is no object, such as an HTML error page, gives the fixed text with the status,
    // as in "Could not schedule (502)". An object without an "error" gives the fixed text alone.
    const std::optional<QJsonObject> o = objectOf(response);
    if (!o)
        return QStringLiteral("%1 (%2)").arg(fixed).arg(response.status);
    const QJsonValue error = o->value(QStringLiteral("error"));
    if (error.isUndefined() || error.isNull())
        return fixed;
    return wa_json::anyText(error);
}

// The message of a refused AI call: "error", else "detail", else "AI failed".
[[noreturn]] void throwAiFailure(const net::Response &response)
{
    // A body that is no object is read as an empty one, so the status still reaches the caller
    // with the thrown error.
    const QJsonObject o = objectOf(response).value_or(QJsonObject());
    for (const char *key : {"error", "detail"}) {
        const QString text = wa_json::anyText(o, QString::fromLatin1(key));
        if (!text.isEmpty())
            throw AppError(text, response.status);
    }
    throw AppError(QStringLiteral("AI failed"), response.status);
}

// Request bodies and paths, built outside the coroutines (GCC 12 mishandles braced lists and
// temporaries in them).
QByteArray replyBody(const QString &phone, const QString &text)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("message"), text);
    return wa_request::body(o);
}

QByteArray scheduleBody(const QString &phone, const QString &text, const QDateTime &moment)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("kind"), QStringLiteral("TEXT"));
    o.insert(QStringLiteral("text"), text);
    // The moment is converted to UTC before it is written, so the text carries its own zone: 14:30
    // at UTC+2 goes out as 12:30 with milliseconds and a trailing "Z".
    o.insert(QStringLiteral("send_at"), moment.toUTC().toString(Qt::ISODateWithMs));
    return wa_request::body(o);
}

QByteArray optOutBody(const QString &phone, bool optOut)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("action"), optOut ? QStringLiteral("out") : QStringLiteral("in"));
    return wa_request::body(o);
}

// Both ids have the same type, so the compiler does not notice a swap: the team leader comes first
// here and goes to "assigned_tl", the user to "assigned_to".
QByteArray convertBody(const QString &phone, const QString &name, qint64 teamLeaderId,
                       qint64 userId)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("assigned_to"), userId);
    o.insert(QStringLiteral("assigned_tl"), teamLeaderId);
    return wa_request::body(o);
}

QString threadPath(const QString &phone, std::optional<qint64> afterId)
{
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("phone"), phone});
    // The test is for presence, not for value: an afterId of 0 is still sent.
    if (afterId)
        query.append({QStringLiteral("after_id"), QString::number(*afterId)});
    return net::withQuery(QStringLiteral("thread/"), query);
}

QString teamPath(qint64 teamLeaderId)
{
    net::requireId(teamLeaderId, QStringLiteral("the team leader"));
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("team_of"), QString::number(teamLeaderId)});
    return net::withQuery(QStringLiteral("assignable-users/"), query);
}

WaSendResult sendResultOf(const net::Response &response)
{
    const QJsonObject answer = objectOf(response).value_or(QJsonObject());
    WaSendResult result;
    // The comparison is strict: a "success" of 1 or "true" as text does not count, nor does a 2xx
    // answer without a readable object.
    result.ok = response.isSuccess() && answer.value(QStringLiteral("success")) == QJsonValue(true);
    if (!result.ok)
        result.error = wa_json::anyText(answer, QStringLiteral("error_text"));
    return result;
}

// The lead id of a 2xx conversion answer, or the refusal thrown.
qint64 convertedLeadId(const net::Response &response)
{
    // Both a refusal and an unreadable success leave here as exceptions. The caller has to look at
    // the response's status to tell them apart, as convertOnce does.
    if (!response.isSuccess()) {
        const QString detail =
            wa_json::anyText(objectOf(response).value_or(QJsonObject()), QStringLiteral("detail"));
        throw AppError(detail.isEmpty() ? QStringLiteral("Convert failed") : detail,
                       response.status);
    }
    return wa_json::id(successObject(response), QStringLiteral("lead_id"));
}

QSet<QString> featureKeysOf(const net::Response &response)
{
    QSet<QString> keys;
    for (const QJsonValue &item :
         wa_json::list(successObject(response), QStringLiteral("features"))) {
        // An entry that is no object is reported through wa_json::fail, not skipped and counted as
        // in the other lists, since a dropped entry would make a held feature look not enabled.
        if (!item.isObject())
            wa_json::fail(QStringLiteral("features"));
        const QString key = wa_json::text(item.toObject(), QStringLiteral("key"));
        if (!key.isEmpty())
            keys.insert(key);
    }
    return keys;
}

QString failureText(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    return app ? app->message() : QString::fromUtf8(e.what());
}

// Conversions in flight, per phone, and phones whose last conversion has no known outcome.
std::map<QString, std::unique_ptr<SingleFlight<qint64>>> &conversions()
{
    // Entries are added on first use of a phone and not erased, so a flight stays in place while
    // coroutines wait on it. Access is not locked, so conversions must be started from one thread.
    static std::map<QString, std::unique_ptr<SingleFlight<qint64>>> flights;
    return flights;
}

// A phone enters when a conversion may have succeeded unseen and leaves once its thread has been
// loaded. The set lives in memory and ends with the program.
QSet<QString> &unsureConversions()
{
    static QSet<QString> phones;
    return phones;
}

// Makes one attempt: settle an earlier doubt, post, read the id. For example, a first call times
// out and marks the phone; the next call loads the thread, finds lead 57 and returns 57 without
// posting again. It relies on convertToLead to keep two attempts for one phone from overlapping.
QCoro::Task<qint64> convertOnce(QString phone, QByteArray payload)
{
    if (unsureConversions().contains(phone)) {
        // The last attempt may have made the lead; a failed look leaves the phone unsure.
        const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
        // A loaded thread settles the doubt either way. With a lead, its id is returned and the
        // new name and assignees are not sent; without one, the request below goes out again.
        // Removing the phone before the load would lose the mark if the load threw.
        unsureConversions().remove(phone);
        if (thread.lead)
            co_return thread.lead->id;
    }
    const QString path = QStringLiteral("convert-to-lead/");
    net::Response response;
    try {
        response = co_await wa_request::send(wa_request::kPost, path, payload);
    } catch (const AppError &e) {
        // A kind other than Other means a time-out or transport failure, after which the server
        // may still have done the work. An error of kind Other leaves no mark, and the next call
        // posts straight away.
        if (e.kind() != ErrorKind::Other)
            unsureConversions().insert(phone);
        throw;
    }
    qint64 leadId = 0;
    try {
        // A 400 throws here and leaves the phone unmarked, because nothing was made; a 200 without
        // a readable "lead_id" throws as well but marks it.
        leadId = convertedLeadId(response);
    } catch (const AppError &) {
        if (response.isSuccess())
            unsureConversions().insert(phone); // made, but its id cannot be read
        throw;
    }
    co_return leadId;
}

} // namespace

WaFeatureState WaFeatureKeys::state(const QString &key) const
{
    // This test must come first: after a failed check the set is empty, and the lookup would
    // answer notEnabled for a feature the user may hold.
    if (failed)
        return WaFeatureState::failed;
    return keys.contains(key) ? WaFeatureState::enabled : WaFeatureState::notEnabled;
}

QCoro::Task<WaInbox> WhatsAppInboxService::fetchInboxFull()
{
    const QString path = QStringLiteral("inbox/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    if (!response.isSuccess())
        throw AppError(QStringLiteral("Failed to load inbox"), response.status);
    co_return WaInbox::fromJson(successObject(response));
}

// convertOnce depends on the throw for a refused load: it takes a returned thread as proof of
// whether the chat has a lead.
QCoro::Task<WaThread> WhatsAppInboxService::fetchThreadFull(QString phone,
                                                            std::optional<qint64> afterId)
{
    const QString path = threadPath(phone, afterId);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    if (!response.isSuccess())
        throw AppError(QStringLiteral("Failed to load chat"), response.status);
    co_return WaThread::fromJson(successObject(response));
}

// Only an answered call becomes a WaSendResult here. A time-out or broken connection leaves as an
// exception, which a caller can turn into a result with WaSendResult::failed.
QCoro::Task<WaSendResult> WhatsAppInboxService::sendReplyResult(QString phone, QString text)
{
    const QString path = QStringLiteral("send/");
    const QByteArray payload = replyBody(phone, text);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    co_return sendResultOf(response);
}

QCoro::Task<std::optional<QString>> WhatsAppInboxService::scheduleText(QString phone, QString text,
                                                                       QDateTime moment)
{
    // An empty key makes sendWith leave the idempotency header out. It is a named variable because
    // of the rule on temporaries in wa_request.h.
    const QString noKey;
    const WaSendResult result = co_await scheduleTextResult(phone, text, moment, noKey);
    if (result.ok)
        co_return std::nullopt;
    // The text may be empty if the server's own "error" is, so callers must test for a value, not
    // for an empty text.
    co_return result.error;
}

QCoro::Task<WaSendResult> WhatsAppInboxService::scheduleTextResult(QString phone, QString text,
                                                                   QDateTime moment,
                                                                   QString idempotencyKey)
{
    const QString path = QStringLiteral("scheduled/");
    const QByteArray payload = scheduleBody(phone, text, moment);
    const net::Response response =
        co_await wa_request::sendKeyed(wa_request::kPost, path, payload, idempotencyKey);
    WaSendResult result;
    result.status = response.status;
    result.ok = response.isSuccess();
    if (!result.ok)
        result.error = refusal(response, QStringLiteral("Could not schedule"));
    co_return result;
}

QCoro::Task<bool> WhatsAppInboxService::cancelScheduled(qint64 id)
{
    if (!net::isRecordId(id))
        co_return false; // never sent, never a success
    const QString path =
        net::recordPath(QStringLiteral("scheduled/"), id, QStringLiteral("/cancel/"));
    const net::Response response = co_await wa_request::send(wa_request::kPost, path);
    co_return response.isSuccess();
}

QCoro::Task<std::optional<QString>> WhatsAppInboxService::setOptOut(QString phone, bool optOut)
{
    const QString path = QStringLiteral("opt-out/");
    const QByteArray payload = optOutBody(phone, optOut);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    if (response.isSuccess())
        co_return std::nullopt;
    co_return refusal(response, QStringLiteral("Could not change it"));
}

// False stands for any answered refusal, and its reason is dropped; a call without an answer
// throws.
QCoro::Task<bool> WhatsAppInboxService::stopBot(QString phone)
{
    const QString path = QStringLiteral("bot/stop/");
    const QByteArray payload = phoneBody(phone);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    co_return response.isSuccess();
}

QCoro::Task<qint64> WhatsAppInboxService::convertToLead(QString phone, QString name,
                                                        qint64 teamLeaderId, qint64 userId)
{
    // The reference is used across the co_await below. That holds because std::map does not move
    // its entries when others are added; a container that relocates them would leave it dangling.
    std::unique_ptr<SingleFlight<qint64>> &flight = conversions()[phone];
    if (!flight)
        flight = std::make_unique<SingleFlight<qint64>>();
    const QByteArray payload = convertBody(phone, name, teamLeaderId, userId);
    // The lambda holds copies and is no coroutine itself: it passes them by value to convertOnce,
    // whose frame then owns them. A caller that joins a running flight gets that flight's outcome,
    // and its own name and ids go unused.
    std::function<QCoro::Task<qint64>()> work = [phone, payload]() {
        return convertOnce(phone, payload);
    };
    co_return co_await flight->run(work);
}

QCoro::Task<WaAssignable> WhatsAppInboxService::fetchAssignable()
{
    const QString path = QStringLiteral("assignable-users/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    if (!response.isSuccess())
        throw AppError(QStringLiteral("Failed to load users"), response.status);
    const QJsonObject o = successObject(response);
    WaAssignable result;
    // An unreadable entry does not fail the load: it is left out and counted, separately for each
    // list.
    const auto tls = json::readList<WaAssignee>(wa_json::list(o, QStringLiteral("tls")));
    const auto users = json::readList<WaAssignee>(wa_json::list(o, QStringLiteral("users")));
    result.tls = tls.items;
    result.tlsSkipped = tls.skipped;
    result.users = users.items;
    result.usersSkipped = users.skipped;
    co_return result;
}

QCoro::Task<QList<WaAssignee>> WhatsAppInboxService::fetchUsersUnderTl(qint64 teamLeaderId,
                                                                       std::shared_ptr<int> skipped)
{
    const QString path = teamPath(teamLeaderId);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    if (!response.isSuccess())
        throw AppError(QStringLiteral("Failed to load team users"), response.status);
    const auto users = json::readList<WaAssignee>(
        wa_json::list(successObject(response), QStringLiteral("users")));
    // The count is added, not assigned, so one counter can sum several teams: 2 skipped and then 1
    // give 3. The caller sets the start value, and shared ownership keeps the counter alive while
    // the request is pending.
    if (skipped)
        *skipped += users.skipped;
    co_return users.items;
}

QCoro::Task<WaReplySuggestions> WhatsAppInboxService::suggestReplies(QString phone)
{
    const QString path = QStringLiteral("ai/suggest-reply/");
    const QByteArray payload = phoneBody(phone);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    if (!response.isSuccess())
        throwAiFailure(response);
    const QJsonObject o = successObject(response);
    WaReplySuggestions result;
    result.engine = wa_json::anyText(o, QStringLiteral("engine"));
    for (const QJsonValue &item : wa_json::list(o, QStringLiteral("replies"))) {
        // A reply is a text (a number or flag read as one); a blank, a list or an object is
        // not.
        const QString text = item.isObject() || item.isArray() ? QString() : wa_json::anyText(item);
        // Trimming serves the test alone; the reply keeps its own spaces. With "Hi ", 5, " " and
        // {} in the list, the replies are "Hi " and "5" and skipped is 2.
        if (!text.trimmed().isEmpty())
            result.replies.append(text);
        else
            ++result.skipped;
    }
    co_return result;
}

// The object is handed over as received, so reading its fields and coping with absent ones is up
// to the caller.
QCoro::Task<QJsonObject> WhatsAppInboxService::summary(QString phone)
{
    const QString path = QStringLiteral("ai/summary/");
    const QByteArray payload = phoneBody(phone);
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    if (!response.isSuccess())
        throwAiFailure(response);
    co_return successObject(response);
}

QCoro::Task<WaFeatureKeys> WhatsAppInboxService::myFeatureKeys()
{
    WaFeatureKeys result;
    const QString path = QStringLiteral("features/mine/");
    // The block covers building the headers and reading the answer as well as the call, so a
    // missing token or a malformed list also ends as a failed check.
    try {
        const net::Response response = co_await wa_request::send(wa_request::kGet, path);
        if (response.isSuccess()) {
            // The set is assigned once the whole list has been read; if an entry throws, keys
            // stays empty and holds no partial answer.
            result.keys = featureKeysOf(response);
        } else {
            result.failed = true;
            result.error =
                net::errorText(response, QStringLiteral("Could not check your features"));
        }
    } catch (const std::exception &e) {
        result.failed = true;
        result.error = failureText(e);
    }
    co_return result;
}
