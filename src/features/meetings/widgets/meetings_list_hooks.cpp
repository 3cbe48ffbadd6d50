/*
 * Keeps one shared set of row actions for the process; setting replaces all three, and readers get
 * a live reference.
 */
#include "features/meetings/widgets/meetings_list_hooks.h"

namespace meetings_list_hooks {

namespace {
RowActions &hookStore()
{
    static RowActions actions;
    return actions;
}
} // namespace

void setRowActions(RowActions actions)
{
    hookStore() = std::move(actions);
}

const RowActions &rowActions()
{
    return hookStore();
}

} // namespace meetings_list_hooks
