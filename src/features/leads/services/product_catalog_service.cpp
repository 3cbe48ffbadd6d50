#include "features/leads/services/product_catalog_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/preferences.h"
#include "core/session/auth_service.h"
#include "core/session/logout_service.h"
#include "features/leads/models/product_options.h"

#include <QJsonDocument>

const QString ProductCatalogService::kPayloadKey = QStringLiteral("product_catalog_payload");

namespace {

// The sign-out empties the cached catalogue as its last step.
const bool registeredSignOutStep = [] {
    LogoutService::addSignOutStep([] { return ProductCatalogService::clear(); });
    return true;
}();

} // namespace

ProductCatalogService &ProductCatalogService::instance()
{
    static ProductCatalogService *service = new ProductCatalogService;
    return *service;
}

int ProductCatalogService::revision()
{
    return instance().m_revision;
}

void ProductCatalogService::bumpRevision()
{
    ProductCatalogService &self = instance();
    ++self.m_revision;
    emit self.revisionChanged(self.m_revision);
}

QCoro::Task<> ProductCatalogService::clear()
{
    ProductCatalogService &self = instance();
    self.m_loaded = false;
    self.m_loads.invalidate();
    ProductOptions::setCanManage(false);
    try {
        Preferences::instance().remove(kPayloadKey);
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> ProductCatalogService::loadCached()
{
    try {
        const QString cached = Preferences::instance().getString(kPayloadKey);
        if (cached.isEmpty())
            co_return;
        const QJsonDocument doc = QJsonDocument::fromJson(cached.toUtf8());
        if (doc.isObject() && ProductOptions::applyCatalog(doc.object()))
            bumpRevision();
    } catch (...) {
    }
    co_return;
}

QCoro::Task<> ProductCatalogService::ensureLoaded(bool force)
{
    ProductCatalogService &self = instance();
    if (self.m_loaded && !force)
        co_return;
    self.m_loaded = true;
    // A clear (sign-out, next sign-in) while the request runs makes its answer stale.
    const int generation = self.m_loads.begin();
    co_await loadCached();
    try {
        const net::Headers headers = co_await AuthService::getAuthHeaders();
        const QString url = ApiConfig::api(QStringLiteral("/product-catalog/"));
        const net::Response r = co_await net::get(url, headers);
        if (!r.isSuccess() || !self.m_loads.isCurrent(generation))
            co_return;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            co_return;
        const QJsonObject answer = doc.object();
        ProductOptions::applyCatalog(answer);
        ProductOptions::setCanManage(json::boolean(answer, QStringLiteral("can_manage")));
        ProductOptions::setFieldFlags(json::object(answer, QStringLiteral("field_flags")));
        bumpRevision();
        Preferences::instance().setString(kPayloadKey, QString::fromUtf8(r.body));
    } catch (...) {
    }
}
