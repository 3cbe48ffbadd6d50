/*
 * Turns a controller's loading flag, error and skipped count into begin, fail or succeed calls on
 * the view.
 */
#include "features/clients/widgets/onboarding_load_state.h"

#include "core/widgets/loaded_state.h"

void onboarding_load_state::show(LoadedStateView *view, int &load, bool loading,
                                 const QString &error, int skipped)
{
    if (loading) {
        // Repeated calls during one load keep its number.
        if (!view->isCurrent(load))
            load = view->begin();
        return;
    }
    if (!view->isCurrent(load)) {
        const LoadedStateView::Phase phase = view->phase();
        const bool failed = !error.isEmpty();
        const bool shownFailed = phase == LoadedStateView::Phase::Failed;
        // A failure matches on its trimmed message, a success on its skipped count; anything else
        // begins a new load so the outcome has a number to finish.
        if (phase != LoadedStateView::Phase::Idle && failed == shownFailed &&
            (!failed || view->message() == error.trimmed()) &&
            (failed || view->skipped() == skipped))
            return;
        load = view->begin();
    }
    if (!error.isEmpty())
        view->fail(load, error);
    else
        view->succeed(load, 1, skipped);
}
