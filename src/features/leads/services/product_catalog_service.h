#pragma once

// The product catalogue of the backend ("/product-catalog/" under the API root): brought into
// ProductOptions, cached in the preference "product_catalog_payload" so that the next start
// shows the same products before the network answers, and edited by the product master.
//
// Every applied body raises revision(); controls that show the catalogue rebuild on
// revisionChanged. The start-up, sign-in and sign-out steps drive its life: the splash gate
// awaits loadCached() and then starts ensureLoaded(); a sign-in clears and starts a forced
// ensureLoaded(); every sign-out (also a forced one) clears. An answer that arrives after a
// clear belongs to the earlier session and is dropped.

#include "core/app_error.h"
#include "core/json.h"
#include "features/leads/models/product_catalog_rows.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// A failed catalogue call; message() is the text for the user.
class ProductCatalogError : public AppError
{
public:
    using AppError::AppError;
};

// One choice of a product's field flag in the product master.
struct ProductFieldFlag
{
    QString value;
    QString label;

    bool operator==(const ProductFieldFlag &) const = default;
};

class ProductCatalogService : public QObject
{
    Q_OBJECT
public:
    static const QString kPayloadKey; // "product_catalog_payload"

    // The object that announces revision changes.
    static ProductCatalogService &instance();
    static int revision();
    // Whether the signed-in user may edit the catalogue: granted by a server body that says
    // so, taken back only by clear().
    static bool canManage();
    // The field-flag choices of the product master; a server body with a non-empty
    // "field_flags" list replaces them.
    static QList<ProductFieldFlag> fieldFlags();

    // Once per run (or again with force): the cached payload, then the server's catalogue.
    // Never fails.
    static QCoro::Task<> ensureLoaded(bool force = false);
    // GET of the catalogue; true when a 2xx body was applied. Never fails.
    static QCoro::Task<bool> refresh();
    // Applies the cached payload, if any; it never changes canManage() or fieldFlags().
    static QCoro::Task<> loadCached();
    // Forgets that the catalogue was loaded in this run and that the user may manage it, and
    // removes the cached payload. The catalogue in memory stays.
    static QCoro::Task<> clear();
    // clear() without waiting: what the session clearers run.
    static void resetSession();

    // ---- Product master. Failures throw ProductCatalogError with the server's "detail", or
    // "You cannot edit the product catalogue." (403), or "Could not save (<status>)."; a
    // connection failure or time-out throws the network layer's AppError.

    // GET of the catalogue: applied, then read as the editable tree.
    static QCoro::Task<json::ListResult<CatalogCategoryRow>> fetchAdminTree();
    // The reply's categories as rows. Throws AppError when the reply is no object whose
    // "categories" is a list; a category, platform or product that is no object or has no
    // readable "id" is left out and counted.
    static json::ListResult<CatalogCategoryRow> parseAdminTree(const QJsonValue &reply);

    // Writes. A 2xx reply holds the whole catalogue and is applied at once.
    // A create carries idempotencyKey, when not empty, as its "Idempotency-Key" header.
    static QCoro::Task<> createCategory(QString code, QString label, QString idempotencyKey = {});
    static QCoro::Task<> updateCategory(qint64 id, QJsonObject fields);
    static QCoro::Task<> deleteCategory(qint64 id);
    // Sent with "legacy_code" empty.
    static QCoro::Task<> createPlatform(qint64 categoryId, QString code, QString label,
                                        QString idempotencyKey = {});
    static QCoro::Task<> updatePlatform(qint64 id, QJsonObject fields);
    static QCoro::Task<> deletePlatform(qint64 id);
    static QCoro::Task<> createProduct(qint64 platformId, QString code, QString label,
                                       QString fieldFlag, QString idempotencyKey = {});
    static QCoro::Task<> updateProduct(qint64 id, QJsonObject fields);
    static QCoro::Task<> deleteProduct(qint64 id);
    // What still refers to a product.
    static QCoro::Task<ProductUsage> usage(qint64 productId);

signals:
    void revisionChanged(int revision);

private:
    ProductCatalogService();

    // Applies a server body: the catalogue, the right, the flag choices, a new revision and
    // the cache. False, changing nothing, when ProductOptions refuses it.
    static bool apply(const QJsonValue &body);
    static void bumpRevision();
    static QCoro::Task<> write(QByteArray method, QString path,
                               std::optional<QJsonObject> body = std::nullopt,
                               QString idempotencyKey = {});

    int m_revision = 0;
    bool m_loaded = false;
    bool m_canManage = false;
    // Moves at every clear: answers of requests sent before it are dropped.
    int m_session = 0;
    QList<ProductFieldFlag> m_fieldFlags;
};
