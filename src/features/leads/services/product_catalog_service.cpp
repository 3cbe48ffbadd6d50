/*
 * Talks to the product catalogue endpoint and keeps the state that goes with it in one shared
 * object: a revision, the right to edit, the field-flag choices and a session number. Server
 * bodies fetched by refresh(), fetchAdminTree() and write() pass through apply(), which fills
 * ProductOptions, raises the revision and stores the payload that loadCached() reads back. Those
 * three note the session number before their first co_await and skip apply() if resetSession() has
 * moved it meanwhile. The create, update and delete methods build a path or a body and leave the
 * sending to write().
 */
#include "features/leads/services/product_catalog_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/preferences.h"
#include "core/session/api_client.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/leads/models/product_options.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString ProductCatalogService::kPayloadKey = QStringLiteral("product_catalog_payload");

namespace {

const QString kCatalogPath = QStringLiteral("/product-catalog/");

// Every sign-out, forced or not, and every sign-in forget the earlier user's right and cache.
const bool catalogSessionClearer = [] {
    // Registered by static initialisation, so no start-up code has to call it; the constant exists
    // only to make the outer lambda run once.
    ApiClient::addSessionClearer([] { ProductCatalogService::resetSession(); });
    return true;
}();

// In force from construction until apply() meets a non-empty "field_flags" list. resetSession()
// does not bring them back.
QList<ProductFieldFlag> defaultFieldFlags()
{
    return {{QString(), QStringLiteral("All fields")},
            {QStringLiteral("demat"), QStringLiteral("Demat fields")},
            {QStringLiteral("mutual_fund"), QStringLiteral("Mutual Fund fields")},
            {QStringLiteral("unlisted"), QStringLiteral("Unlisted fields")},
            {QStringLiteral("recovery"), QStringLiteral("Recovery fields")}};
}

// The user's text for a refused catalogue call.
ProductCatalogError catalogFailure(const net::Response &r)
{
    // The server's own text wins, even for a 403. Without it, a status of 500 gives "Could not
    // save (500).".
    const QString detail = net::answerMessage(r.body, {QStringLiteral("detail")});
    if (!detail.isEmpty())
        return ProductCatalogError(detail, r.status);
    if (r.status == 403)
        return ProductCatalogError(QStringLiteral("You cannot edit the product catalogue."),
                                   r.status);
    return ProductCatalogError(QStringLiteral("Could not save (%1).").arg(r.status), r.status);
}

QString catalogUrl(const QString &path)
{
    return ApiConfig::api(kCatalogPath + path);
}

// "kind" + id + "/" + suffix; an id below 1 throws net::InvalidIdError.
QString catalogIdPath(const QString &kind, qint64 id, const QString &suffix = {})
{
    // With id 7, "categories/" gives "categories/7/", and "products/" with the suffix "usage/"
    // gives "products/7/usage/". A suffix therefore starts without a slash and brings its own
    // closing one.
    return net::recordPath(kind, id, u'/' + suffix);
}

} // namespace

ProductCatalogService::ProductCatalogService() : m_fieldFlags(defaultFieldFlags()) {}

ProductCatalogService &ProductCatalogService::instance()
{
    // Created on first use and never deleted, so a call made late in the program's shutdown still
    // finds a live object.
    static ProductCatalogService *service = new ProductCatalogService;
    return *service;
}

int ProductCatalogService::revision()
{
    return instance().m_revision;
}

bool ProductCatalogService::canManage()
{
    return instance().m_canManage;
}

QList<ProductFieldFlag> ProductCatalogService::fieldFlags()
{
    return instance().m_fieldFlags;
}

void ProductCatalogService::bumpRevision()
{
    ProductCatalogService &self = instance();
    // Raised before the signal, so a slot that calls revision() reads the same number it was
    // handed.
    ++self.m_revision;
    emit self.revisionChanged(self.m_revision);
}

bool ProductCatalogService::apply(const QJsonValue &body)
{
    // ProductOptions has to accept the body before anything here changes; a refused body leaves
    // the right, the flags, the revision and the cache as they were.
    if (!body.isObject() || !ProductOptions::applyCatalog(body))
        return false;
    ProductCatalogService &self = instance();
    const QJsonObject o = body.toObject();
    // Only a true value is acted on. A body without "can_manage" leaves a right granted earlier in
    // the session in place.
    if (o.value(QLatin1String("can_manage")).toBool(false))
        self.m_canManage = true;
    const QJsonArray flags = o.value(QLatin1String("field_flags")).toArray();
    if (!flags.isEmpty()) {
        QList<ProductFieldFlag> choices;
        for (const QJsonValue &f : flags) {
            const QJsonObject item = f.toObject();
            choices.append({json::text(item, QStringLiteral("value")),
                            json::text(item, QStringLiteral("label"))});
        }
        self.m_fieldFlags = choices;
    }
    // Comes after the catalogue, the right and the flags are set, because directly connected slots
    // run inside this call and read them.
    bumpRevision();
    // The cache only helps the next start, so a failure to store it is swallowed and the body
    // still counts as applied.
    try {
        Preferences::instance().setString(
            kPayloadKey, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
    return true;
}

QCoro::Task<> ProductCatalogService::clear()
{
    // Nothing here suspends: the reset is complete by the time the caller gets the task back.
    resetSession();
    co_return;
}

void ProductCatalogService::resetSession()
{
    ProductCatalogService &self = instance();
    self.m_loaded = false;
    self.m_canManage = false;
    // Makes requests under way stale. One that noted session 3 finds 4 when its answer arrives and
    // does not apply it. The step stands before the preference call, so it holds even if the
    // removal throws.
    ++self.m_session;
    try {
        Preferences::instance().remove(kPayloadKey);
    } catch (...) {
    }
}

QCoro::Task<> ProductCatalogService::loadCached()
{
    try {
        const QString cached = Preferences::instance().getString(kPayloadKey);
        if (cached.isEmpty())
            co_return;
        const QJsonDocument doc = QJsonDocument::fromJson(cached.toUtf8());
        // The stored text is the whole server body, "can_manage" included, so it goes straight to
        // ProductOptions and not through apply(); an old payload cannot grant the right. Text that
        // is not valid JSON gives a document that is no object and is ignored.
        if (doc.isObject() && ProductOptions::applyCatalog(doc.object()))
            bumpRevision();
    } catch (...) {
    }
}

QCoro::Task<> ProductCatalogService::ensureLoaded(bool force)
{
    ProductCatalogService &self = instance();
    if (self.m_loaded && !force)
        co_return;
    // Set before the first co_await, so a second call made while this one waits returns at once.
    // It stays set when refresh() fails; another attempt then needs force or a reset.
    self.m_loaded = true;
    co_await loadCached();
    co_await refresh();
}

QCoro::Task<bool> ProductCatalogService::refresh()
{
    // Noted before the headers are fetched, so a sign-out during either wait is noticed.
    const int session = instance().m_session;
    try {
        const net::Headers headers = co_await AuthService::getAuthHeaders();
        const net::Response r = co_await net::get(catalogUrl(QString()), headers);
        if (!r.isSuccess() || session != instance().m_session)
            co_return false;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        co_return doc.isObject() && apply(doc.object());
    } catch (...) {
        co_return false;
    }
}

json::ListResult<CatalogCategoryRow> ProductCatalogService::parseAdminTree(const QJsonValue &reply)
{
    const QJsonValue categories = reply.toObject().value(QLatin1String("categories"));
    // toObject() on a value that is no object gives an empty object, so the lookup above does no
    // harm and both cases end here.
    if (!reply.isObject() || !categories.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    json::ListResult<CatalogCategoryRow> rows;
    for (const QJsonValue &c : categories.toArray()) {
        try {
            if (!c.isObject())
                throw AppError(QStringLiteral("Unexpected response from the server."));
            // The counter is handed down so that entries left out at lower levels add to the same
            // total. A list of two good categories and one plain string gives two items and a
            // skipped count of 1.
            rows.items.append(CatalogCategoryRow::fromJson(c.toObject(), &rows.skipped));
        } catch (const AppError &) {
            ++rows.skipped;
        }
    }
    return rows;
}

QCoro::Task<json::ListResult<CatalogCategoryRow>> ProductCatalogService::fetchAdminTree()
{
    const int session = instance().m_session;
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(catalogUrl(QString()), headers);
    if (!r.isSuccess())
        throw catalogFailure(r);
    const QJsonValue body = json::parse(r.body);
    // Only the shared state depends on the session; the caller gets its rows from this reply
    // either way. A body that ProductOptions refuses is still read as a tree.
    if (session == instance().m_session)
        apply(body);
    co_return parseAdminTree(body);
}

// The parameters are taken by value because the coroutine uses them after it has been suspended,
// when references to a caller's temporaries could be gone.
QCoro::Task<> ProductCatalogService::write(QByteArray method, QString path,
                                           std::optional<QJsonObject> body, QString idempotencyKey)
{
    const int session = instance().m_session;
    net::Headers headers = co_await AuthService::getAuthHeaders();
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QString url = catalogUrl(path);
    std::optional<QByteArray> payload;
    if (body)
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    net::Response r;
    // POST and DELETE pass the optional payload on as it is, so no body stays distinct from an
    // empty one; PATCH sends empty bytes when there is none.
    if (method == "POST")
        r = co_await net::post(url, headers, payload);
    else if (method == "PATCH")
        r = co_await net::patch(url, payload.value_or(QByteArray()), headers);
    else if (method == "DELETE")
        r = co_await net::del(url, headers, payload);
    else
        throw ProductCatalogError(QStringLiteral("Unsupported request."));
    if (!r.isSuccess())
        throw catalogFailure(r);
    // A reply without a body (204) is a success with nothing to apply.
    if (r.body.trimmed().isEmpty())
        co_return;
    const QJsonValue reply = json::parse(r.body);
    if (session == instance().m_session)
        apply(reply);
}

QCoro::Task<> ProductCatalogService::createCategory(QString code, QString label,
                                                    QString idempotencyKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("code"), code);
    body.insert(QStringLiteral("label"), label);
    co_await write(QByteArrayLiteral("POST"), QStringLiteral("categories/"), body, idempotencyKey);
}

QCoro::Task<> ProductCatalogService::updateCategory(qint64 id, QJsonObject fields)
{
    // Built before write() is called, so an id below 1 fails without a request being sent.
    const QString path = catalogIdPath(QStringLiteral("categories/"), id);
    co_await write(QByteArrayLiteral("PATCH"), path, fields);
}

QCoro::Task<> ProductCatalogService::deleteCategory(qint64 id)
{
    const QString path = catalogIdPath(QStringLiteral("categories/"), id);
    co_await write(QByteArrayLiteral("DELETE"), path);
}

QCoro::Task<> ProductCatalogService::createPlatform(qint64 categoryId, QString code, QString label,
                                                    QString idempotencyKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("category"), categoryId);
    body.insert(QStringLiteral("code"), code);
    body.insert(QStringLiteral("label"), label);
    body.insert(QStringLiteral("legacy_code"), QString());
    co_await write(QByteArrayLiteral("POST"), QStringLiteral("platforms/"), body, idempotencyKey);
}

QCoro::Task<> ProductCatalogService::updatePlatform(qint64 id, QJsonObject fields)
{
    const QString path = catalogIdPath(QStringLiteral("platforms/"), id);
    co_await write(QByteArrayLiteral("PATCH"), path, fields);
}

QCoro::Task<> ProductCatalogService::deletePlatform(qint64 id)
{
    const QString path = catalogIdPath(QStringLiteral("platforms/"), id);
    co_await write(QByteArrayLiteral("DELETE"), path);
}

QCoro::Task<> ProductCatalogService::createProduct(qint64 platformId, QString code, QString label,
                                                   QString fieldFlag, QString idempotencyKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("platform"), platformId);
    body.insert(QStringLiteral("code"), code);
    body.insert(QStringLiteral("label"), label);
    body.insert(QStringLiteral("field_flag"), fieldFlag);
    co_await write(QByteArrayLiteral("POST"), QStringLiteral("products/"), body, idempotencyKey);
}

QCoro::Task<> ProductCatalogService::updateProduct(qint64 id, QJsonObject fields)
{
    const QString path = catalogIdPath(QStringLiteral("products/"), id);
    co_await write(QByteArrayLiteral("PATCH"), path, fields);
}

QCoro::Task<> ProductCatalogService::deleteProduct(qint64 id)
{
    const QString path = catalogIdPath(QStringLiteral("products/"), id);
    co_await write(QByteArrayLiteral("DELETE"), path);
}

// Stores nothing in the shared object, so it needs no session check and leaves the revision alone.
QCoro::Task<ProductUsage> ProductCatalogService::usage(qint64 productId)
{
    const QString url =
        catalogUrl(catalogIdPath(QStringLiteral("products/"), productId, QStringLiteral("usage/")));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess())
        throw catalogFailure(r);
    co_return ProductUsage::fromReply(r.body);
}
