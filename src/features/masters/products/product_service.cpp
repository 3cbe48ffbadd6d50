/*
 * Fetches, creates and updates products over HTTP, turning the JSON answers into variant maps.
 * Each call first waits for the auth headers, then sends its request, and an unsuccessful status
 * ends in an AppError that carries a readable text and the status code. Create and update share
 * one body builder, so both send the same three trimmed fields.
 */
#include "features/masters/products/product_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/widgets/app_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kProducts = QStringLiteral("/crm/products/");

// Picks the most specific text there is: the message found by net::answerMessage, then a
// description of a non-empty JSON object, then the fallback with the status, as in "Could not load
// the products (502)". The fallback is filled in before the status, so it must not contain a place
// marker such as %1 itself.
QString refusal(const net::Response &r, const QString &fallback)
{
    const QString message = net::answerMessage(r.body);
    if (!message.isEmpty())
        return message;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isObject() && !doc.object().isEmpty())
        return app_messages::describeApiError(QJsonValue(doc.object()));
    return QStringLiteral("%1 (%2)").arg(fallback).arg(r.status);
}

QByteArray body(const QString &isin, const QString &shortName, const QString &longName)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("isin_no"), isin.trimmed()},
                                     {QStringLiteral("short_name"), shortName.trimmed()},
                                     {QStringLiteral("long_name"), longName.trimmed()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

QCoro::Task<QList<QVariantMap>> ProductService::fetchProducts()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(kProducts), headers);
    const QString failed = QStringLiteral("Could not load the products");
    if (!r.isSuccess())
        throw AppError(refusal(r, failed), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A successful status is not enough: an answer that is no JSON array is an error too, so it
    // can't pass for an empty product list.
    if (!doc.isArray())
        throw AppError(failed, r.status);
    // A product is edited by its id: an entry without a readable one is left out.
    int skipped = 0;
    QList<QVariantMap> out;
    for (const QJsonObject &o : net::objectsWithIds(doc.array(), &skipped))
        out.append(o.toVariantMap());
    co_return out;
}

// The texts are taken by value because the coroutine suspends before it uses them, and a reference
// could outlive the caller's string. The Idempotency-Key header is sent only when a key is given.
QCoro::Task<QVariantMap> ProductService::createProduct(QString isin, QString shortName,
                                                       QString longName, QString idempotencyKey)
{
    net::Headers headers = co_await AuthService::getAuthHeaders();
    if (!idempotencyKey.isEmpty())
        headers.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    const net::Response r =
        co_await net::post(ApiConfig::api(kProducts), headers, body(isin, shortName, longName));
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Could not save the product")), r.status);
    co_return QJsonDocument::fromJson(r.body).object().toVariantMap();
}

QCoro::Task<> ProductService::updateProduct(qint64 id, QString isin, QString shortName,
                                            QString longName)
{
    const QString address = ApiConfig::api(net::recordPath(kProducts, id, QStringLiteral("/")));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::put(address, body(isin, shortName, longName), headers);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Could not update the product")), r.status);
}
