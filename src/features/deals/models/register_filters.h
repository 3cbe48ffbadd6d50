#pragma once

// The filter plumbing the deal registers' proxies share: taking new filters (the search apart
// from the others) and the shown rows in the order shown.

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
