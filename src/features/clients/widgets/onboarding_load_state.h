#pragma once

// The onboarding forms' loads live in their controllers: this shows one on a loaded-state view.

#include <QString>

class LoadedStateView;

namespace onboarding_load_state {

// Loading, failed with error, or loaded (skipped items counted). load keeps the view's load
// number between calls; an outcome already shown is not shown again.
void show(LoadedStateView *view, int &load, bool loading, const QString &error, int skipped = 0);

} // namespace onboarding_load_state
