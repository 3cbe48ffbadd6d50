#pragma once

// The address choice lists of the client and direct onboarding forms (states, and for each
// address the districts of its state and the pincodes of its district), with the look-up
// under way for each: a newer look-up of a list drops the older one's answer. Also the states
// list the associate address block loads the same way.

#include "features/masters/vendor/vendor_service.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace onboarding_geo {
// The states of the address drop-downs; none when they could not be loaded.
QCoro::Task<QStringList> statesOrNone();
} // namespace onboarding_geo

template <typename Geo> class OnboardingGeoLists
{
public:
    QStringList list(Geo g) const { return m_lists.value(g); }
    bool loading(Geo g) const { return m_loading.value(g); }
    void set(Geo g, const QStringList &items) { m_lists.insert(g, items); }
    void setLoading(Geo g, bool on) { m_loading.insert(g, on); }

    // Starts a look-up of g; the one under way, if any, is dropped when it answers.
    quint64 begin(Geo g) { return ++m_generation[g]; }
    // Drops g's look-up under way and stops its loading.
    void drop(Geo g)
    {
        ++m_generation[g];
        m_loading.insert(g, false);
    }

    // Fetches the choices of g for key (a district's pincodes, else a state's districts) for
    // the look-up begun as generation. False when the form has gone (alive false) or a newer
    // look-up of g began; otherwise g holds them and no longer loads.
    QCoro::Task<bool> fetch(std::shared_ptr<bool> alive, Geo g, QString key, quint64 generation)
    {
        const bool pincodes = g == Geo::PermPincodes || g == Geo::CommPincodes;
        QCoro::Task<QStringList> lookup = VendorService::fetchAddressChoices(pincodes, key);
        const QStringList items = co_await lookup;
        if (!*alive || generation != m_generation.value(g))
            co_return false;
        m_lists.insert(g, items);
        m_loading.insert(g, false);
        co_return true;
    }

private:
    QHash<Geo, QStringList> m_lists;
    QHash<Geo, bool> m_loading;
    QHash<Geo, quint64> m_generation;
};
