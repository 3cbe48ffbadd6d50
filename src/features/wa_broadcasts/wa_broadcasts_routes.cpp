#include "features/wa_broadcasts/wa_broadcasts_routes.h"

#include "core/navigator.h"
#include "features/wa_broadcasts/broadcasts/broadcast_detail_screen.h"
#include "features/wa_broadcasts/broadcasts/broadcast_list_screen.h"

#include <QVariantMap>

// The menu shows these pages only to holders of their LMS right; the server decides what each
// user sees and answers 403 when the feature is off for them, which the pages show.
void registerWaBroadcastRoutes(Navigator &navigator)
{
    navigator.registerRoute(wa_broadcasts_routes::broadcasts, [](const QVariantMap &) -> QWidget * {
        return new BroadcastListScreen;
    });
    navigator.registerRoute(wa_broadcasts_routes::broadcastDetail,
                            [](const QVariantMap &args) -> QWidget * {
                                return new BroadcastDetailScreen(
                                    args.value(wa_broadcasts_routes::argBroadcastId).toLongLong());
                            });
}
