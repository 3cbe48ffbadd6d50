/*
 * Reads, creates, changes and deletes the shared e-mail templates, and posts an e-mail to a single
 * lead. Every request goes through sendJson, which adds the session's headers and picks the HTTP
 * verb; the calling method then checks the status and throws an AppError that carries it. A
 * refused write takes its text from failureText, while a refused list has a fixed text. No state
 * is kept between calls.
 */
#include "features/lead_followups/services/email_template_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

enum class Method { get, post, patch, del };

// The server's own message wins; without one the status is added to the fallback, so "Save failed"
// with status 500 gives "Save failed (500)".
QString failureText(const net::Response &r, const QString &fallback)
{
    const QString message = net::answerMessage(r.body);
    return message.isEmpty() ? QStringLiteral("%1 (%2)").arg(fallback).arg(r.status) : message;
}

QCoro::Task<net::Response> sendJson(Method method, QString path, QJsonObject body)
{
    // Awaited before the request is built, so an exception here ends the call with nothing sent.
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const QString url = ApiConfig::api(path);
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Only the chosen branch of the conditional is evaluated, so a single request starts. The
    // bytes are dropped for get and del, whose callers pass {}. Mind the argument order: patch
    // takes the bytes before the headers, post after them.
    QCoro::Task<net::Response> sending = method == Method::get    ? net::get(url, headers)
                                         : method == Method::post  ? net::post(url, headers, bytes)
                                         : method == Method::patch ? net::patch(url, bytes, headers)
                                                                   : net::del(url, headers);
    co_return co_await std::move(sending);
}

// A missing or null member reads as an empty string, but any other type that is not text throws,
// so fromJson rejects the whole item.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isString())
        throw AppError(QStringLiteral("A template could not be read"));
    return v.toString();
}

QJsonObject body3(const QString &name, const QString &subject, const QString &content)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("content"), content}};
}

QString listPath()
{
    return QStringLiteral("/email-templates/");
}

QString itemPath(qint64 id)
{
    return net::recordPath(QStringLiteral("/email-templates/"), id, QStringLiteral("/"));
}

} // namespace

EmailTemplate EmailTemplate::fromJson(const QJsonObject &o)
{
    EmailTemplate t;
    const QJsonValue id = o.value(QStringLiteral("id"));
    // toInteger() gives 0 for a number that is not whole, so 7.5 is compared with 0.0 and throws,
    // while 7 equals 7.0 and passes. isDouble() comes first to reject a missing id or one sent as
    // the text "7".
    if (!id.isDouble() || id.toDouble() != static_cast<double>(id.toInteger()))
        throw AppError(QStringLiteral("A template could not be read"));
    t.id = id.toInteger();
    t.name = text(o, "name");
    t.subject = text(o, "subject");
    t.content = text(o, "content");
    t.createdAt = text(o, "created_at");
    // createdBy stays unset when created_by is missing, null or no object, or when its username is
    // missing or null; only a username of another type throws.
    const QJsonValue by = o.value(QStringLiteral("created_by"));
    if (by.isObject()) {
        const QJsonValue u = by.toObject().value(QStringLiteral("username"));
        if (u.isString())
            t.createdBy = u.toString();
        else if (!u.isNull() && !u.isUndefined())
            throw AppError(QStringLiteral("A template could not be read"));
    }
    return t;
}

QCoro::Task<QList<EmailTemplate>> EmailTemplateService::fetch(int *skipped)
{
    auto sending = sendJson(Method::get, listPath(), {});
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load templates (%1)").arg(r.status), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A body that is not JSON parses to a null document and also ends here, so it cannot pass for
    // an empty list.
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load templates (unreadable answer)"));
    json::ListResult<EmailTemplate> read = net::readRecords<EmailTemplate>(doc.array());
    // Written only once the list has been read: after a throw the caller's variable keeps its old
    // value.
    if (skipped)
        *skipped = read.skipped;
    co_return std::move(read.items);
}

QCoro::Task<> EmailTemplateService::create(QString name, QString subject, QString content)
{
    auto sending = sendJson(Method::post, listPath(), body3(name, subject, content));
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(failureText(r, QStringLiteral("Save failed")), r.status);
}

// The PATCH carries all three fields each time, so a caller changing one must pass the current
// text of the others; an empty string is sent as an empty value.
QCoro::Task<> EmailTemplateService::update(qint64 id, QString name, QString subject, QString content)
{
    const QString path = itemPath(id);
    auto sending = sendJson(Method::patch, path, body3(name, subject, content));
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(failureText(r, QStringLiteral("Save failed")), r.status);
}

QCoro::Task<> EmailTemplateService::remove(qint64 id)
{
    const QString path = itemPath(id);
    auto sending = sendJson(Method::del, path, {});
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(failureText(r, QStringLiteral("Delete failed")), r.status);
}

QCoro::Task<> EmailService::sendLeadEmail(qint64 leadId, QString to, QString subject, QString message)
{
    const QString path =
        net::recordPath(QStringLiteral("/leads/"), leadId, QStringLiteral("/send-email/"));
    const QJsonObject body{{QStringLiteral("to_email"), to},
                           {QStringLiteral("subject"), subject},
                           {QStringLiteral("message"), message}};
    auto sending = sendJson(Method::post, path, body);
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(failureText(r, QStringLiteral("Email not sent")), r.status);
}
