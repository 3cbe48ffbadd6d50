// The CRM client's exchanges: requests that never throw and are told by their own refusal
// texts, headers or uploads, and the helpers the deal endpoints share.

#include "features/crm_client/services/crm_service.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/register/json_items.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

// Carries requests out and turns their outcome into values, so that callers test a result instead
// of catching exceptions. exchange and upload catch what is thrown on the way and store it through
// failedExchange. The readers then take the Exchange: answerOf sorts it into no answer, refusal or
// success, and objectOf, listOf and bodyOf build on that, while outcomeOf does its own sorting for
// writes. The deal helpers at the end combine these steps for purchases and sales alike.
const QString kUnexpectedAnswer = QStringLiteral("Unexpected response from the server.");
const QString kEmptyAnswer = QStringLiteral("Empty response from the server.");

// Whether a 2xx answer to a read came without the body it must hold: a proxy's empty 200 is
// no empty list. A write's empty answer and a 204 ("nothing") are not.
bool lacksBody(bool read, const net::Response &r)
{
    // A GET answered 200 with no body gives true; the same answer to a POST, or a 204 to the GET,
    // gives false.
    return read && r.status != 204 && register_core::isBlank(r.body);
}

// A 2xx body as JSON; an empty body stands for whenEmpty. Throws AppError on garbage.
QJsonValue decodeBody(const QByteArray &body, const QJsonValue &whenEmpty)
{
    // Each caller passes the empty value of the shape it expects, {} in objectOf and [] in listOf,
    // so a 204 to a list read becomes an empty list and not a type error.
    if (body.trimmed().isEmpty())
        return whenEmpty;
    return json::parse(body);
}

} // namespace

// The parameters are by value because the coroutine may still need them after the caller's
// temporaries are gone.
QCoro::Task<CRMService::Exchange> CRMService::exchange(QByteArray method, QString path,
                                                       std::optional<QByteArray> body,
                                                       net::Timeout timeout, bool jsonContent,
                                                       QString idempotencyKey)
{
    Exchange result;
    const bool read = method == "GET";
    try {
        if (jsonContent) {
            result.response = co_await send(method, path, body, timeout, idempotencyKey);
        } else {
            // This branch sends the session headers without a JSON content type. A GET ignores
            // body here, and any other method goes out as a POST. Fetching the headers stays
            // inside the try, so a failure there also ends up in the result.
            net::Headers h = co_await headers();
            h.remove(QStringLiteral("Content-Type"));
            if (!idempotencyKey.isEmpty())
                h.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
            const QString address = url(path);
            // Through the wrapper, so a 401 still gets its one refresh and resend.
            if (method == "GET")
                result.response = co_await net::get(address, h, timeout);
            else
                result.response = co_await net::post(address, h, body, timeout);
        }
    } catch (...) {
        result = failedExchange(std::current_exception());
    }
    // Set after the try because the handler replaces the whole result; a value stored earlier
    // would be lost on failure.
    result.read = read;
    co_return result;
}

QCoro::Task<CrmOutcome> CRMService::upload(QString path, QueryTexts fields, QString fileField,
                                           QString filePath, Refusal refusal,
                                           QString idempotencyKey)
{
    Exchange result;
    try {
        const net::Headers session = co_await headers();
        MultipartRequest request("POST", QUrl(url(path)));
        const QString authorization = QStringLiteral("Authorization");
        // Only the authorization is taken from the session headers. Copying the content type as
        // well would clash with the multipart one, which has to name the boundary between the
        // parts.
        request.headers().insert(authorization, session.value(authorization));
        if (!idempotencyKey.isEmpty())
            request.headers().insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
        for (const auto &field : std::as_const(fields))
            request.addField(field.first, field.second);
        // An empty path means fields only. A throw while preparing the file is caught below and
        // reported like a failed request.
        if (!filePath.isEmpty())
            request.addFile(MultipartFile::fromPath(fileField, filePath));
        result.response = co_await request.send();
    } catch (...) {
        result = failedExchange(std::current_exception());
    }
    co_return outcomeOf(result, refusal);
}

// For uploads that make no sense without a file: an empty path returns a message at once and
// nothing is sent.
QCoro::Task<CrmOutcome> CRMService::uploadFile(QString path, QString fileField, QString filePath,
                                               Refusal refusal)
{
    if (filePath.isEmpty()) {
        CrmOutcome none;
        none.message = QStringLiteral("No file selected.");
        co_return none;
    }
    co_return co_await upload(path, QueryTexts(), fileField, filePath, refusal);
}

// Rethrows the stored exception to sort it by type, so it must be called with a real one;
// rethrowing a null pointer is undefined.
CRMService::Exchange CRMService::failedExchange(std::exception_ptr error)
{
    Exchange result;
    try {
        std::rethrow_exception(error);
    } catch (const SignedOutError &e) {
        // The signed-out case is caught first because it also sets signedOut, which outcomeOf
        // needs. A handler for a base class placed above it would take the exception and lose the
        // flag.
        result.signedOut = true;
        result.failure = e.message();
        result.kind = e.kind();
    } catch (const AppError &e) {
        result.failure = e.message();
        result.kind = e.kind();
    } catch (const std::exception &e) {
        result.failure = QString::fromUtf8(e.what());
    }
    return result;
}

// The usual refusal, naming three places to look for the server's text and giving no fallback of
// its own.
CRMService::Refusal CRMService::answerRefusal()
{
    return {{QStringLiteral("message"), QStringLiteral("error"), QStringLiteral("detail")}, {}};
}

QString CRMService::refusalText(const net::Response &response, const Refusal &refusal)
{
    return net::errorText(response, refusal.fallback, refusal.keys);
}

// The returned pointer points into the exchange and is valid only while that lives. Without an
// answer, error and kind are set and status is left alone. A refusal such as 403 sets status and
// error but not kind, and a success sets just the status.
const net::Response *CRMService::answerOf(const Exchange &exchange, const Refusal &refusal,
                                          int &status, QString &error, ErrorKind &kind)
{
    if (!exchange.response) {
        error = exchange.failure;
        kind = exchange.kind;
        return nullptr;
    }
    const net::Response &r = *exchange.response;
    status = r.status;
    if (!r.isSuccess()) {
        error = refusalText(r, refusal);
        return nullptr;
    }
    return &r;
}

CrmOutcome CRMService::outcomeOf(const Exchange &exchange, const std::optional<Refusal> &refusal,
                                 bool keepReply)
{
    CrmOutcome outcome;
    if (!exchange.response) {
        outcome.kind = exchange.kind;
        // A timeout is kept apart because the server may have received the request, so saying it
        // was not sent could be wrong. A refused connection gives unanswered and the shared unsent
        // text; a timeout or a signed-out session shows its own failure text.
        outcome.unanswered = exchange.kind != ErrorKind::Timeout && !exchange.signedOut;
        outcome.message =
            outcome.unanswered ? net::unsentText(net::Typed::Nothing) : exchange.failure;
        return outcome;
    }
    const net::Response &r = *exchange.response;
    outcome.status = r.status;
    outcome.ok = r.isSuccess();
    // Without a refusal, the message is read from the body in the same way for success and
    // failure. A refusal changes the text of failed answers only.
    outcome.message = outcome.ok || !refusal ? outcomeMessage(r.body) : refusalText(r, *refusal);
    // Also runs for refused answers. A body that is no JSON object leaves reply empty and does not
    // change ok.
    if (keepReply) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            outcome.reply = doc.object();
            // These three describe the outcome itself and are dropped, so
            // {"ok":true,"message":"Done","left":5} leaves {"left":5}.
            outcome.reply.remove(QStringLiteral("ok"));
            outcome.reply.remove(QStringLiteral("message"));
            outcome.reply.remove(QStringLiteral("status"));
        }
    }
    return outcome;
}

CrmObject CRMService::objectOf(const Exchange &exchange, const Refusal &refusal, bool done)
{
    CrmObject result;
    const net::Response *r = answerOf(exchange, refusal, result.status, result.error, result.kind);
    if (!r)
        return result;
    try {
        // Thrown so that an empty body and broken JSON end in the same handler below.
        if (lacksBody(exchange.read, *r))
            throw AppError(kEmptyAnswer);
        const QJsonValue value = decodeBody(r->body, QJsonObject());
        if (value.isObject()) {
            result.value = value.toObject();
            result.ok = true;
        } else {
            result.error = kUnexpectedAnswer;
        }
    } catch (const AppError &e) {
        result.error = e.message();
    }
    // Reached after a 2xx answer only, since a refusal or a missing answer has returned above.
    // With done set, an unreadable reply no longer counts as a failure, and value stays empty.
    if (!result.ok && done) {
        result.ok = true;
        result.error.clear();
    }
    return result;
}

// Uses no member state, which getListInBackground relies on when it calls this from a pool thread.
CrmList CRMService::listOf(const Exchange &exchange, const Refusal &refusal)
{
    CrmList result;
    const net::Response *r = answerOf(exchange, refusal, result.status, result.error, result.kind);
    if (!r)
        return result;
    try {
        if (lacksBody(exchange.read, *r))
            throw AppError(kEmptyAnswer);
        const QJsonValue value = decodeBody(r->body, QJsonArray());
        // A list wrapped in an object, such as {"results":[]}, is rejected here and not unwrapped.
        if (!value.isArray()) {
            result.error = kUnexpectedAnswer;
            return result;
        }
        const auto list =
            json::readList<QJsonObject>(value.toArray(), [](const QJsonObject &o) { return o; });
        result.value = list.items;
        // Entries that were left out do not fail the list; their number is passed on so the caller
        // can mention it.
        result.skipped = list.skipped;
        result.ok = true;
    } catch (const AppError &e) {
        result.error = e.message();
    }
    return result;
}

CrmBody CRMService::bodyOf(Exchange &exchange, const Refusal &refusal)
{
    CrmBody result;
    if (!answerOf(exchange, refusal, result.status, result.error, result.kind))
        return result;
    if (lacksBody(exchange.read, *exchange.response)) {
        result.error = kEmptyAnswer;
        return result;
    }
    // The bytes are moved, not copied, so the exchange no longer holds the body afterwards. They
    // are not parsed here, and ok says nothing about whether they are valid JSON.
    result.value = std::move(exchange.response->body);
    result.ok = true;
    return result;
}

QByteArray CRMService::jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// ---- Purchases and sales

QString CRMService::dealListPath(const QString &collection, bool payableOnly,
                                 const QString &partyKey, std::optional<qint64> partyId,
                                 std::optional<qint64> baId)
{
    // Each condition is sent only when it applies, and a false payableOnly leaves the key out
    // instead of sending 0. With payableOnly, client_id as partyKey, a partyId of 7 and no baId,
    // the pairs are payable=1 and client_id=7.
    QueryValues pairs;
    if (payableOnly)
        pairs.append({QStringLiteral("payable"), QStringLiteral("1")});
    if (partyId)
        pairs.append({partyKey, *partyId});
    if (baId)
        pairs.append({QStringLiteral("ba_id"), *baId});
    return withQuery(collection, pairs);
}

// Changes the state alone; recordDelivery posts to the same address when a quantity and a date
// belong to it.
QCoro::Task<CrmOutcome> CRMService::setDeliveryStatus(QString collection, qint64 id, QString state)
{
    QJsonObject body;
    body.insert(QStringLiteral("delivery_status"), state);
    const IdPath path = idPath(collection, id, QStringLiteral("/update_delivery/"));
    if (!path)
        co_return path.failed<CrmOutcome>();
    co_return co_await postAction(path.text, body);
}

QCoro::Task<CrmOutcome> CRMService::recordDelivery(QString collection, qint64 id, QString state,
                                                   qint64 quantity, QString deliveryDate,
                                                   bool keepReply)
{
    QJsonObject body;
    body.insert(QStringLiteral("delivery_status"), state);
    body.insert(QStringLiteral("quantity"), quantity);
    body.insert(QStringLiteral("delivery_date"), deliveryDate);
    const IdPath path = idPath(collection, id, QStringLiteral("/update_delivery/"));
    // A bad id ends the call here, before the body is sent.
    if (!path)
        co_return path.failed<CrmOutcome>();
    const QByteArray method("POST");
    const Refusal refusal{{QStringLiteral("error")},
                          QStringLiteral("Failed to update delivery status")};
    const Exchange x = co_await exchange(method, path.text, jsonBody(body));
    co_return outcomeOf(x, refusal, keepReply);
}

// ---- Other desks

QCoro::Task<CrmList> CRMService::bearerList(QString path, QString failure)
{
    const QByteArray method("GET");
    // With no keys to look up, a refusal is told by the caller's failure text.
    const Refusal refusal{{}, failure};
    // The final false selects the branch of exchange that leaves out the JSON content type; the
    // default timeout is named just to reach that argument.
    const Exchange x = co_await exchange(method, path, std::nullopt, net::defaultTimeout, false);
    co_return listOf(x, refusal);
}
