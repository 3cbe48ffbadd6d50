#pragma once

// The filter plumbing the deal registers' proxies share: taking new filters (the search apart
// from the others), a proxy that holds them, and the shown rows in the order shown.

#include "core/register/register_proxy.h"

#include <QList>
#include <optional>

namespace register_filters {

// Takes next in place of current. Nothing when they are equal; else whether anything besides
// the search text (query) changed.
template <typename Filters> std::optional<bool> adopt(Filters &current, const Filters &next)
{
    if (next == current)
        return std::nullopt;
    Filters others = next;
    others.query = current.query;
    const bool othersChanged = !(others == current);
    current = next;
    return othersChanged;
}

// A register proxy over Filters (with their search text in query): new filters refresh it
// once, asking acceptsRow() again only when more than the search changed.
template <typename Filters> class FilteredProxy : public RegisterProxy
{
public:
    using RegisterProxy::RegisterProxy;

    const Filters &filters() const { return m_filters; }
    void setFilters(const Filters &filters)
    {
        const std::optional<bool> othersChanged = adopt(m_filters, filters);
        if (!othersChanged)
            return;
        if (*othersChanged)
            filtersChanged(m_filters);
        refresh(filters.query, *othersChanged);
    }

protected:
    // Runs before the refresh when more than the search changed.
    virtual void filtersChanged(const Filters &) {}

    Filters m_filters;
};

// The proxy's shown rows, read from its source model with rowAt, in the order shown; none when
// the source is not a Model.
template <typename Model, typename Row>
QList<Row> shownRows(const RegisterProxy &proxy, const Row &(Model::*rowAt)(int) const)
{
    auto *model = qobject_cast<Model *>(proxy.sourceModel());
    QList<Row> shown;
    if (!model)
        return shown;
    shown.reserve(qsizetype(proxy.sourceRows().size()));
    for (int row : proxy.sourceRows())
        shown.append((model->*rowAt)(row));
    return shown;
}

} // namespace register_filters
