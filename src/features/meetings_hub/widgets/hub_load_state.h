#pragma once

// Shows a loader's state (loading, failed, answered) on the loaded-state block, for loaders that
// keep their own state and tell of changes.

#include "core/widgets/loaded_state.h"

#include <QString>
#include <optional>

namespace hub_load_state {

// load and loadKey hold the block's number of the loader's running load and the view it is
// for between calls. viewKey names what the loader loads now (its filters, person, status): a load of the view
// answered last is a reload, whose failure keeps the loader's rows under the not-current
// notice; a load of another view fails to the error block. A loader keeps its rows on a
// failed reload of the same view and drops them otherwise.
inline void follow(LoadedStateView *view, int &load, QString &loadKey, bool loading, const std::optional<QString> &error,
                   qsizetype rows, int skipped, const QString &viewKey)
{
    if (loading) {
        // A change of view while a load runs is a load of that view.
        if (!view->isCurrent(load) || loadKey != viewKey) {
            load = view->beginView(viewKey);
            loadKey = viewKey;
        }
        return;
    }
    if (!view->isCurrent(load)) {
        if (view->phase() != LoadedStateView::Phase::Idle) {
            view->setRowCount(rows); // a further page or an in-memory change
            return;
        }
        load = view->beginView(viewKey); // the view came after the loader's answer
        loadKey = viewKey;
    }
    if (error)
        view->fail(load, *error);
    else
        view->succeed(load, rows, skipped);
}

} // namespace hub_load_state
