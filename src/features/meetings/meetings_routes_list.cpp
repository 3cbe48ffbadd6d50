#include "features/meetings/meetings_routes.h"

#include "core/navigator.h"

void registerMeetingsListRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
