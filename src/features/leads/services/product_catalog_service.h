#pragma once

// The product catalogue of the backend ("/api/product-catalog/"), kept in memory
// (ProductOptions) and cached in the preference "product_catalog_payload" for the next start.
// None of its operations raises an error.

#include "core/load_guard.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class ProductCatalogService : public QObject
{
    Q_OBJECT
public:
    static const QString kPayloadKey; // "product_catalog_payload"

    // The object that announces revision changes.
    static ProductCatalogService &instance();
    // Grows whenever the catalogue in memory is replaced; controls that show the catalogue
    // redraw on revisionChanged.
    static int revision();

    // Forgets that the catalogue was loaded in this run and that the user may manage it, and
    // removes the cached payload. A catalogue request still running is then dropped. Run at
    // every sign-in and by the sign-out.
    static QCoro::Task<> clear();
    // Applies the cached payload, if any.
    static QCoro::Task<> loadCached();
    // Once per run (or again with force): the cached payload, then the server's catalogue. A
    // 2xx answer that is an object replaces the catalogue and the cache; anything else
    // changes nothing.
    static QCoro::Task<> ensureLoaded(bool force = false);

signals:
    void revisionChanged(int revision);

private:
    ProductCatalogService() = default;
    static void bumpRevision();

    int m_revision = 0;
    bool m_loaded = false;
    LoadGuard m_loads;
};
