// Customer exports, the admin queue of client products and the associate document status.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/query.h"

#include <QJsonArray>
#include <QUrl>

namespace {

namespace csfa = client_service_frame;

// The whole response is returned, so the caller reads the exported bytes from its body. A refusal
// throws first, which keeps an error reply from being taken for a document. The failure text must
// end in a space, as the status follows it directly.
QCoro::Task<net::Response> exportRequest(QString kind, QString product, QString category,
                                         QString failure)
{
    const QString path = ClientService::exportPath(kind, product, category);
    const net::Response r = co_await csfa::get(path, csfa::Content::BearerOnly);
    csfa::require(r, csfa::statusBodyText(failure, r));
    co_return r;
}

// The suffix is appended as it stands, so it must already be encoded and carry its closing slash:
// client 7 with "approve/" gives "/admin/clients/7/approve/".
QString adminClientPath(qint64 clientId, const QString &suffix)
{
    return net::recordPath(QStringLiteral("/admin/clients/"), clientId, QStringLiteral("/")) + suffix;
}

// The action becomes the last path segment, while the product travels in the JSON body and so
// needs no URL encoding. The reply's body is not read on success: any 2xx completes the task.
QCoro::Task<> productDecision(qint64 clientId, QString product, QString action, QString failure)
{
    const QString path = adminClientPath(clientId, action + QLatin1Char('/'));
    const QJsonObject body{{QStringLiteral("product"), product}};
    const net::Response r = co_await csfa::post(path, body);
    csfa::require(r, csfa::statusBodyText(failure, r));
}

} // namespace

// Blank filters are left out, not sent empty: kind "clients/excel", product " Loan " and a
// category of spaces give "/export/clients/excel/?product=Loan". The kind holds a slash on
// purpose, as it stands for two path segments, and is not encoded.
QString ClientService::exportPath(const QString &kind, const QString &product,
                                  const QString &category)
{
    net::QueryParts query;
    if (!product.trimmed().isEmpty())
        query.append({QStringLiteral("product"), product.trimmed()});
    if (!category.trimmed().isEmpty())
        query.append({QStringLiteral("category"), category.trimmed()});
    return net::withQuery(QStringLiteral("/export/") + kind + QLatin1Char('/'), query);
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchExportProducts()
{
    const QString path = QStringLiteral("/customer-products/");
    const net::Response r = co_await csfa::get(path, csfa::Content::BearerOnly);
    csfa::require(r, csfa::statusBodyText(QStringLiteral("Products fetch failed "), r));
    // A refused or wrongly shaped answer is a failure, never a list of no products.
    const QJsonValue products = json::parseObject(r.body).value(QStringLiteral("products"));
    // A missing "products" reads as undefined and fails this test just as null or an object does.
    // Inside a real array, objectRows still drops entries that are no objects.
    if (!products.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return csfa::objectRows(products);
}

// The four exports share exportRequest and differ only in the kind, which picks the endpoint, and
// in the failure text. Both filters are passed on untrimmed, since exportPath does the trimming.
QCoro::Task<net::Response> ClientService::exportClientsExcel(QString product, QString category)
{
    co_return co_await exportRequest(QStringLiteral("clients/excel"), product, category,
                                     QStringLiteral("Client excel export failed "));
}

QCoro::Task<net::Response> ClientService::exportClientsPdf(QString product, QString category)
{
    co_return co_await exportRequest(QStringLiteral("clients/pdf"), product, category,
                                     QStringLiteral("Client pdf export failed "));
}

QCoro::Task<net::Response> ClientService::exportAssociatesExcel(QString product, QString category)
{
    co_return co_await exportRequest(QStringLiteral("associates/excel"), product, category,
                                     QStringLiteral("Associate excel export failed "));
}

QCoro::Task<net::Response> ClientService::exportAssociatesPdf(QString product, QString category)
{
    co_return co_await exportRequest(QStringLiteral("associates/pdf"), product, category,
                                     QStringLiteral("Associate pdf export failed "));
}

// The status is normalised but not checked against a list of known values: " pending " is sent as
// "PENDING", and an unknown word is left for the server to judge.
QCoro::Task<QList<QVariantMap>> ClientService::fetchAdminProducts(QString status)
{
    const QString path = net::withQuery(QStringLiteral("/admin-products/"),
                                        {{QStringLiteral("status"), status.trimmed().toUpper()}});
    const net::Response r = co_await csfa::get(path, csfa::Content::BearerOnly);
    csfa::require(r, csfa::statusBodyText(QStringLiteral("Admin products failed "), r));
    co_return csfa::listOf(r);
}

QCoro::Task<QVariantMap> ClientService::fetchAdminClientProductDetail(qint64 clientId,
                                                                      QString product)
{
    // The product is one path segment here, so its reserved characters must be escaped: "A/B plan"
    // becomes "A%2FB%20plan". Unescaped, the slash would split it into two segments. The encoded
    // form is plain ASCII, so reading it as Latin-1 loses nothing.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(product));
    const QString path =
        adminClientPath(clientId, QStringLiteral("product/") + encoded + QLatin1Char('/'));
    const net::Response r = co_await csfa::get(path, csfa::Content::BearerOnly);
    // This message shows neither the status nor the server's text; the status still reaches the
    // caller in the AppError.
    csfa::require(r, QStringLiteral("Failed to load client detail"));
    co_return csfa::objectOf(r);
}

QCoro::Task<> ClientService::approveProduct(qint64 clientId, QString product)
{
    const QString action = QStringLiteral("approve");
    const QString failure = QStringLiteral("Approve failed ");
    // Awaiting the shared helper is what carries its AppError to the caller; returning normally
    // means that the server accepted the decision.
    co_await productDecision(clientId, product, action, failure);
}

QCoro::Task<> ClientService::rejectProduct(qint64 clientId, QString product)
{
    const QString action = QStringLiteral("reject");
    const QString failure = QStringLiteral("Reject failed ");
    co_await productDecision(clientId, product, action, failure);
}

QCoro::Task<QVariantMap> ClientService::fetchBaDocumentStatusList()
{
    const QString path = QStringLiteral("/crm/ba-document-status/");
    const net::Response r = co_await csfa::get(path, csfa::Content::BearerOnly);
    // Read makes an empty 200 a failure, so the caller does not mistake it for a list without
    // rows. The fallback is used only when a refusal brings no "error" of its own.
    co_return csfa::errorObject(
        r, QStringLiteral("Failed to load BA document status (%1)").arg(r.status),
        csfa::Answer::Read);
}

// The values become the JSON body under the keys they were given, with no filtering or renaming,
// so the caller must use the server's field names. A refusal's own "error" text wins over the
// message built here.
QCoro::Task<QVariantMap> ClientService::updateBaDocumentStatus(qint64 associateId,
                                                               QVariantMap values)
{
    const QString path = net::recordPath(QStringLiteral("/crm/ba-document-status/"), associateId, QStringLiteral("/"));
    const QJsonObject body = QJsonObject::fromVariantMap(values);
    const net::Response r = co_await csfa::post(path, body);
    co_return csfa::errorObject(
        r, QStringLiteral("Document status update failed (%1)").arg(r.status));
}
