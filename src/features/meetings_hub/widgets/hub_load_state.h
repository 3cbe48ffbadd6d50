#pragma once

// Shows a loader's state (loading, failed, answered) on the loaded-state block, for loaders that
// keep their own state and tell of changes.

#include "core/widgets/loaded_state.h"

#include <QString>
#include <optional>

namespace hub_load_state {

// load holds the block's number of the loader's running load between calls.
inline void follow(LoadedStateView *view, int &load, bool loading, const std::optional<QString> &error,
                   qsizetype rows, int skipped = 0)
{
    if (loading) {
        if (!view->isCurrent(load))
            load = view->begin();
        return;
    }
    if (!view->isCurrent(load)) {
        if (view->phase() != LoadedStateView::Phase::Idle) {
            view->setRowCount(rows); // a further page or an in-memory change
            return;
        }
        load = view->begin(); // the view came after the loader's answer
    }
    if (error)
        view->fail(load, *error);
    else
        view->succeed(load, rows, skipped);
}

} // namespace hub_load_state
