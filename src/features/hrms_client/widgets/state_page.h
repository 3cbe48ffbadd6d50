#pragma once

// The load plumbing of a workforce page drawn over one LoadedStateView, and its frameless
// scroll area.

#include "core/widgets/loaded_state.h"

#include <functional>

class LiveState;
class QScrollArea;
class QWidget;

namespace state_page {

struct Hooks
{
    std::function<void()> load;   // Try again, and the first load
    std::function<void()> render; // draws the page
    // A load has ended: answered, failed or out of time.
    std::function<void()> finished;
    // The page's own step on a change of phase, before it is drawn again; may be empty.
    std::function<void(LoadedStateView::Phase)> onPhase;
    // Runs once after the first draw, before the first load is queued (a look-up the page
    // starts with); may be empty.
    std::function<void()> afterFirstDraw;
};

// Try again loads; every change of phase runs onPhase, draws the page again unless a reload
// runs over the rows on show (the page stays as it is until the answer) and, unless a load
// is running, tells finished. The page is drawn now, then afterFirstDraw runs, and its first
// load starts after the first frame while it is live. The connections die with screen.
void wire(QWidget *screen, LiveState *live, LoadedStateView *state, Hooks hooks);

// A view owned by screen over rows, named name, with empty (when given) as its empty state.
LoadedStateView *view(QWidget *screen, QWidget *rows, const QString &name, QWidget *empty = nullptr);

// content in a frameless scroll area that resizes it to its width (set later when none is given).
QScrollArea *scrolled(QWidget *content = nullptr);

} // namespace state_page
