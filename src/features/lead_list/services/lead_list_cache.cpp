#include "features/lead_list/services/lead_list_cache.h"

#include "core/session/api_client.h"
#include "core/register/parallel.h"
#include "core/utils/heap_tuning.h"
#include "features/leads/models/lead.h"

namespace {

struct Cache
{
    QString key;
    LeadRecords leads;

    Cache()
    {
        ApiClient::addSessionClearer([this] { clear(); });
    }

    // The leads go on a background thread (a large book takes a while to free), and the
    // memory they held goes back to the system after them.
    void clear()
    {
        key.clear();
        if (leads.empty())
            return;
        register_core::backgroundPool()->start([gone = std::exchange(leads, {})]() mutable {
            register_core::enterBackgroundThread();
            LeadRecords{}.swap(gone);
            heap_tuning::releaseFreed();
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
    return lead_records::leadsOf(cache().leads);
}

LeadRecords LeadListCache::recordsFor(const QString &key)
{
    const Cache &c = cache();
    return !key.isEmpty() && c.key == key ? c.leads : LeadRecords();
}

void LeadListCache::store(const QString &key, LeadRecords records)
{
    Cache &c = cache();
    c.key = key;
    register_core::releaseInBackground(std::exchange(c.leads, std::move(records)));
}

void LeadListCache::clear()
{
    cache().clear();
}
