#include "core/session/account_level.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"

namespace {

// GET "/api/auth/me/" with the session's headers; the answer object on 200, else none.
// Transport failures pass through.
QCoro::Task<std::optional<QJsonObject>> fetchProfile()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString url = ApiConfig::api(QStringLiteral("/auth/me/"));
    const net::Response r = co_await net::get(url, headers);
    if (r.status != 200)
        co_return std::nullopt;
    co_return json::parseObject(r.body);
}

} // namespace

AccountLevel &AccountLevel::instance()
{
    static AccountLevel *level = new AccountLevel;
    return *level;
}

std::optional<QString> AccountLevel::label()
{
    return instance().m_label;
}

std::optional<QString> AccountLevel::designation()
{
    return instance().m_designation;
}

std::optional<QString> AccountLevel::managedProduct()
{
    return instance().m_managedProduct;
}

void AccountLevel::setLabel(std::optional<QString> value)
{
    AccountLevel &self = instance();
    if (self.m_label == value)
        return;
    self.m_label = std::move(value);
    emit self.labelChanged();
}

void AccountLevel::setDesignation(std::optional<QString> value)
{
    AccountLevel &self = instance();
    if (self.m_designation == value)
        return;
    self.m_designation = std::move(value);
    emit self.designationChanged();
}

void AccountLevel::setManagedProduct(std::optional<QString> value)
{
    AccountLevel &self = instance();
    if (self.m_managedProduct == value)
        return;
    self.m_managedProduct = std::move(value);
    emit self.managedProductChanged();
}

std::optional<QString> AccountLevel::labelFor(const std::optional<QString> &level)
{
    if (!level)
        return std::nullopt;
    const QString trimmed = level->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.toUpper() == QLatin1String("ADMIN"))
        return QStringLiteral("Admin");
    return trimmed;
}

QCoro::Task<> AccountLevel::load()
{
    // Only the newest load may publish a managed product: an older answer arriving late is
    // dropped.
    const int generation = instance().m_productLoads.begin();
    setManagedProduct(std::nullopt);
    detach(loadManagedProduct(generation));

    std::optional<QString> level = co_await TokenStorage::getLevel();
    std::optional<QString> designation = co_await TokenStorage::getDesignation();
    if (!level || !designation) {
        try {
            const auto me = co_await fetchProfile();
            if (me) {
                const QString fetchedLevel = json::text(*me, QStringLiteral("level"));
                const QString fetchedDesignation = json::text(*me, QStringLiteral("designation"));
                co_await TokenStorage::setLevel(fetchedLevel);
                co_await TokenStorage::setDesignation(fetchedDesignation);
                level = fetchedLevel;
                designation = fetchedDesignation;
            }
        } catch (...) {
        }
    }

    setLabel(labelFor(level));
    const QString shownDesignation = designation.value_or(QString()).trimmed();
    setDesignation(shownDesignation.isEmpty() ? std::nullopt
                                              : std::optional<QString>(shownDesignation));
}

QCoro::Task<> AccountLevel::loadManagedProduct(int generation)
{
    try {
        const auto me = co_await fetchProfile();
        if (!me || !instance().m_productLoads.isCurrent(generation))
            co_return;
        const QString product = json::text(*me, QStringLiteral("managed_product"));
        setManagedProduct(product.isEmpty() ? std::nullopt : std::optional<QString>(product));
    } catch (...) {
    }
}
