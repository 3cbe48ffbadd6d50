#pragma once

// A plain box for what a page shows inside its LoadedStateView (the rows or the empty state),
// refilled on every render.

#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace state_holder {

inline QWidget *make(const QString &objectName)
{
    auto *w = new QWidget;
    w->setObjectName(objectName);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return w;
}

// Empties the box for a new render: what it showed is retired (retirePage), so that it stays
// in the box, out of sight and of reach by name, until deleted, and goes with the page should
// the page go first.
inline void clear(QWidget *w)
{
    clearLayout(w->layout(), LayoutClear::RetirePage);
}

// The page's state read off its one view: loading until its first load has ended too.
inline bool loading(const LoadedStateView *state)
{
    return state->phase() == LoadedStateView::Phase::Idle ||
           state->phase() == LoadedStateView::Phase::Loading;
}

// The failure the view shows, if its last load failed.
inline std::optional<QString> failure(const LoadedStateView *state)
{
    if (state->phase() != LoadedStateView::Phase::Failed)
        return std::nullopt;
    return state->message();
}

// The last load's answer is shown (rows or the empty state).
inline bool answered(const LoadedStateView *state)
{
    return state->phase() == LoadedStateView::Phase::Rows ||
           state->phase() == LoadedStateView::Phase::Empty;
}

// An answer is on show: the last load's, or an earlier one of the same view whose reload
// failed (not current).
inline bool shown(const LoadedStateView *state)
{
    return answered(state) || state->phase() == LoadedStateView::Phase::Stale;
}

// A reload of the view on show runs over its rows: the page stays as it is until the answer.
inline bool reloadRunsOverRows(const LoadedStateView *state)
{
    return state->phase() == LoadedStateView::Phase::Loading && state->showsRows();
}

// The answer a page draws in its view: one on show, or the one a reload runs over (drawn as it
// was should the page be redrawn for something else before the answer).
inline bool drawn(const LoadedStateView *state)
{
    return shown(state) || reloadRunsOverRows(state);
}

} // namespace state_holder
