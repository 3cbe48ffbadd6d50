// Helpers of the CRM client for endpoints with their own refusal texts, headers or uploads.

#include "features/crm/services/crm_service.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

// Shown by objectOf() and listOf() when a 2xx body is valid JSON of the wrong kind.
const QString kUnexpectedAnswer = QStringLiteral("Unexpected response from the server.");

// A 2xx body as JSON; an empty body stands for empty. Throws AppError on garbage.
QJsonValue decodeBody(const QByteArray &body, const QJsonValue &whenEmpty)
{
    // A body of only spaces or line breaks counts as empty too. objectOf() passes an empty object
    // and listOf() an empty array, so each gets the kind it expects.
    if (body.trimmed().isEmpty())
        return whenEmpty;
    return json::parse(body);
}

} // namespace

// Turns one request into a value that outcomeOf(), objectOf() and listOf() can read. Either
// response is set, whatever its status, or it is empty and failure holds the reason. Exceptions
// derived from std::exception end here, including those raised while the headers are built.
QCoro::Task<CRMService::Exchange> CRMService::exchange(QByteArray method, QString path,
                                                       std::optional<QByteArray> body,
                                                       net::Timeout timeout, bool jsonContent)
{
    Exchange result;
    try {
        if (jsonContent) {
            result.response = co_await send(method, path, body, timeout);
        } else {
            // Without jsonContent only two methods exist: GET, which ignores body, and POST for
            // everything else. Other methods such as PATCH need the send() branch.
            net::Headers h = co_await headers();
            h.remove(QStringLiteral("Content-Type"));
            const QString address = url(path);
            // Through the wrapper, so a 401 still gets its one refresh and resend.
            if (method == "GET")
                result.response = co_await net::get(address, h, timeout);
            else
                result.response = co_await net::post(address, h, body, timeout);
        }
    } catch (const net::TimeoutError &) {
        result.response.reset();
        // Lets outcomeOf() show the time-out sentence as it stands, while other failures get the
        // "Network error: " prefix.
        result.timedOut = true;
        result.failure = timeoutMessage();
    } catch (const AppError &e) {
        result.response.reset();
        result.failure = e.message();
    } catch (const std::exception &e) {
        result.response.reset();
        result.failure = QString::fromUtf8(e.what());
    }
    co_return result;
}

// Sends a multipart POST and reports it like exchange() does, so a file that cannot be opened or a
// lost connection ends as an outcome and not as an exception, as long as it is raised as a
// std::exception.
QCoro::Task<CrmOutcome> CRMService::upload(QString path, QueryTexts fields, QString fileField,
                                           QString filePath, Refusal refusal)
{
    Exchange result;
    try {
        const net::Headers session = co_await headers();
        MultipartRequest request("POST", QUrl(url(path)));
        const QString authorization = QStringLiteral("Authorization");
        // Only the authorization is taken over. The JSON Content-Type of headers() would be wrong
        // here, because a multipart body needs its own type with the boundary that separates its
        // parts.
        request.headers().insert(authorization, session.value(authorization));
        for (const auto &field : std::as_const(fields))
            request.addField(field.first, field.second);
        // The file is optional: with an empty path the form goes out with its text fields alone.
        if (!filePath.isEmpty())
            request.addFile(MultipartFile::fromPath(fileField, filePath));
        result.response = co_await request.send();
    } catch (const net::TimeoutError &) {
        result.response.reset();
        result.timedOut = true;
        result.failure = timeoutMessage();
    } catch (const AppError &e) {
        result.response.reset();
        result.failure = e.message();
    } catch (const std::exception &e) {
        result.response.reset();
        result.failure = QString::fromUtf8(e.what());
    }
    co_return outcomeOf(result, refusal);
}

// Picks the text in three steps: the server's message under the given keys, the endpoint's
// fallback, then the status. A 404 with an empty body and no fallback gives "Request failed
// (404)". The message is trimmed first, so one of only spaces does not hide the fallback.
QString CRMService::refusalText(const net::Response &response, const Refusal &refusal)
{
    const QString message = replyMessage(response.body, refusal.keys).trimmed();
    if (!message.isEmpty())
        return message;
    if (!refusal.fallback.isEmpty())
        return refusal.fallback;
    return QStringLiteral("Request failed (%1)").arg(response.status);
}

CrmOutcome CRMService::outcomeOf(const Exchange &exchange, const Refusal &refusal, bool keepReply)
{
    CrmOutcome outcome;
    // No answer arrived: ok and status keep the defaults of CrmOutcome.
    if (!exchange.response) {
        outcome.message = exchange.timedOut ? exchange.failure
                                            : QStringLiteral("Network error: ") + exchange.failure;
        return outcome;
    }
    const net::Response &r = *exchange.response;
    outcome.status = r.status;
    outcome.ok = r.isSuccess();
    // The refusal's keys and fallback apply to failures only; a success takes its text from
    // outcomeMessage(), which may be empty.
    outcome.message = outcome.ok ? outcomeMessage(r.body) : refusalText(r, refusal);
    // The reply is kept for refusals as well, so callers can read the fields of an error answer. A
    // body that is not a JSON object leaves reply empty and does not change ok.
    if (keepReply) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            outcome.reply = doc.object();
            // These three names already exist as fields of the outcome; removing them leaves reply
            // with the endpoint's own data only.
            outcome.reply.remove(QStringLiteral("ok"));
            outcome.reply.remove(QStringLiteral("message"));
            outcome.reply.remove(QStringLiteral("status"));
        }
    }
    return outcome;
}

// ok is set only after a 2xx body has been decoded as an object; an empty body gives an empty
// object. The other paths leave value empty and put the reason in error.
CrmObject CRMService::objectOf(const Exchange &exchange, const Refusal &refusal, bool done)
{
    CrmObject result;
    if (!exchange.response) {
        result.error = exchange.failure;
        return result;
    }
    const net::Response &r = *exchange.response;
    result.status = r.status;
    if (!r.isSuccess()) {
        result.error = refusalText(r, refusal);
        return result;
    }
    try {
        const QJsonValue value = decodeBody(r.body, QJsonObject());
        if (value.isObject()) {
            result.value = value.toObject();
            result.ok = true;
        } else {
            result.error = kUnexpectedAnswer;
        }
    } catch (const AppError &e) {
        result.error = e.message();
    }
    // Reached only with a 2xx status, since refusals and lost connections returned earlier. With
    // done set, an unreadable body is no longer a failure: reporting one could make the user
    // repeat a change the server has already accepted.
    if (!result.ok && done) {
        result.ok = true;
        result.error.clear();
    }
    return result;
}

// The list counterpart of objectOf(). An object where a list is expected is an error, so it cannot
// pass for an empty list.
CrmList CRMService::listOf(const Exchange &exchange, const Refusal &refusal)
{
    CrmList result;
    if (!exchange.response) {
        result.error = exchange.failure;
        return result;
    }
    const net::Response &r = *exchange.response;
    result.status = r.status;
    if (!r.isSuccess()) {
        result.error = refusalText(r, refusal);
        return result;
    }
    try {
        const QJsonValue value = decodeBody(r.body, QJsonArray());
        if (!value.isArray()) {
            result.error = kUnexpectedAnswer;
            return result;
        }
        // The reader returns each object unchanged; readList() is used for its check of the
        // entries. Those it passes over are counted in skipped, so a shortened list can be
        // noticed.
        const auto list =
            json::readList<QJsonObject>(value.toArray(), [](const QJsonObject &o) { return o; });
        result.value = list.items;
        result.skipped = list.skipped;
        result.ok = true;
    } catch (const AppError &e) {
        result.error = e.message();
    }
    return result;
}

// An empty object still gives the two bytes "{}"; callers that want no body pass std::nullopt
// instead.
QByteArray CRMService::jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
