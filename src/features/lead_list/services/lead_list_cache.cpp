#include "features/lead_list/services/lead_list_cache.h"

#include "core/session/api_client.h"
#include "features/leads/models/lead.h"

namespace {

struct Cache
{
    QString key;
    QList<Lead> leads;

    Cache()
    {
        ApiClient::addSessionClearer([this] {
            key.clear();
            leads.clear();
        });
    }
};

Cache &cache()
{
    static Cache c;
    return c;
}

} // namespace

QString LeadListCache::key()
{
    return cache().key;
}

QList<Lead> LeadListCache::leads()
{
    return cache().leads;
}

QList<Lead> LeadListCache::leadsFor(const QString &key)
{
    const Cache &c = cache();
    return !key.isEmpty() && c.key == key ? c.leads : QList<Lead>();
}

void LeadListCache::store(const QString &key, const QList<Lead> &leads)
{
    Cache &c = cache();
    c.key = key;
    c.leads = leads;
}

void LeadListCache::clear()
{
    Cache &c = cache();
    c.key.clear();
    c.leads.clear();
}
