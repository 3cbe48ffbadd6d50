#pragma once

// The address choice lists of the client and direct onboarding forms (states, and for each
// address the districts of its state and the pincodes of its district), with the look-up
// under way for each: a newer look-up of a list drops the older one's answer. A look-up that
// fails leaves its list empty and keeps why, so the form tells it with Retry instead of
// offering an empty list as if there were none. Also the states list the associate address
// block loads the same way.

#include "features/masters/vendor/vendor_service.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace onboarding_geo {

// A list of the address drop-downs, or why it could not be loaded (empty when it loaded).
struct Answer
{
    QStringList items;
    QString failure;
};

// The states of the address drop-downs.
QCoro::Task<Answer> states();
// The pincodes of a district (taken as the city) or the districts of a state.
QCoro::Task<Answer> choices(bool pincodes, QString key);
// "States could not be loaded: <why>" for the list named ("States", "Districts", "Pincodes").
QString failureText(const QString &list, const QString &why);

} // namespace onboarding_geo

template <typename Geo> class OnboardingGeoLists
{
public:
    QStringList list(Geo g) const { return m_lists.value(g); }
    bool loading(Geo g) const { return m_loading.value(g); }
    // Why g's last look-up failed; empty when it loaded (or none ran).
    QString failure(Geo g) const { return m_failures.value(g); }
    // Sets g's items; an earlier failure of g is over.
    void set(Geo g, const QStringList &items)
    {
        m_lists.insert(g, items);
        m_failures.remove(g);
    }
    // g could not be loaded: no items, and why.
    void setFailure(Geo g, const QString &failure)
    {
        m_lists.insert(g, {});
        m_failures.insert(g, failure);
    }
    void setLoading(Geo g, bool on) { m_loading.insert(g, on); }

    // Starts a look-up of g; the one under way, if any, is dropped when it answers.
    quint64 begin(Geo g) { return ++m_generation[g]; }
    // Drops g's look-up under way and stops its loading.
    void drop(Geo g)
    {
        ++m_generation[g];
        m_loading.insert(g, false);
        m_failures.remove(g);
    }

    // Fetches the choices of g for key (a district's pincodes, else a state's districts) for
    // the look-up begun as generation. False when the form has gone (alive false) or a newer
    // look-up of g began; otherwise g holds them (or its failure) and no longer loads.
    QCoro::Task<bool> fetch(std::shared_ptr<bool> alive, Geo g, QString key, quint64 generation)
    {
        const bool pincodes = g == Geo::PermPincodes || g == Geo::CommPincodes;
        QCoro::Task<onboarding_geo::Answer> lookup = onboarding_geo::choices(pincodes, key);
        const onboarding_geo::Answer answer = co_await std::move(lookup);
        if (!*alive || generation != m_generation.value(g))
            co_return false;
        if (answer.failure.isEmpty())
            set(g, answer.items);
        else
            setFailure(g, answer.failure);
        m_loading.insert(g, false);
        co_return true;
    }

private:
    QHash<Geo, QStringList> m_lists;
    QHash<Geo, bool> m_loading;
    QHash<Geo, QString> m_failures;
    QHash<Geo, quint64> m_generation;
};
