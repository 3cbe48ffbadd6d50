/*
 * Connects a page to its LoadedStateView: retries and the first load go to the load hook, and
 * phase changes go to the drawing hooks. The page is drawn once at wiring time, before any load
 * has started.
 */
#include "features/hrms_client/widgets/state_page.h"

#include "core/session/live_state.h"
#include "features/hrms_client/widgets/state_holder.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace state_page {

void wire(QWidget *screen, LiveState *live, LoadedStateView *state, Hooks hooks)
{
    // load, render and finished are called without a test, so they must be set: calling an empty
    // std::function throws.
    QObject::connect(state, &LoadedStateView::retryRequested, screen,
                     [load = hooks.load] { load(); });
    QObject::connect(state, &LoadedStateView::phaseChanged, screen,
                     [state, hooks](LoadedStateView::Phase phase) {
                         if (hooks.onPhase)
                             hooks.onPhase(phase);
                         if (!state_holder::reloadRunsOverRows(state))
                             hooks.render();
                         if (phase != LoadedStateView::Phase::Loading)
                             hooks.finished();
                     });
    hooks.render();
    if (hooks.afterFirstDraw)
        hooks.afterFirstDraw();
    QPointer<LiveState> liveState(live);
    // With screen as its context the timer is dropped if the page goes first; live has its own
    // lifetime, hence the QPointer.
    QTimer::singleShot(0, screen, [liveState, load = hooks.load] {
        if (liveState && liveState->isLive())
            load();
    });
}

LoadedStateView *view(QWidget *screen, QWidget *rows, const QString &name, QWidget *empty)
{
    auto *state = new LoadedStateView(rows, screen);
    state->setObjectName(name);
    if (empty)
        state->setEmptyWidget(empty);
    return state;
}

QScrollArea *scrolled(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (content)
        scroll->setWidget(content);
    return scroll;
}

} // namespace state_page
