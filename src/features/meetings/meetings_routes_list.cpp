/*
 * Registers the overview route; each opening builds a new screen that receives the route arguments
 * unchanged.
 */
#include "features/meetings/meetings_routes.h"

#include "core/navigator.h"
#include "features/meetings/screens/meetings_overview_screen.h"

void registerMeetingsListRoutes(Navigator &navigator)
{
    navigator.registerRoute(meetings_routes::overview(), [](const QVariantMap &args) -> QWidget * {
        return new MeetingsOverviewScreen(args);
    });
}
