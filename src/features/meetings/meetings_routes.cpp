/*
 * Registers the meetings routes, the list first, then the detail.
 */
#include "features/meetings/meetings_routes.h"

void registerMeetingsRoutes(Navigator &navigator)
{
    registerMeetingsListRoutes(navigator);
    registerMeetingsDetailRoutes(navigator);
}
