#include "features/meetings/meetings_routes.h"

#include "core/navigator.h"

void registerMeetingsDetailRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
