/*
 * Binds the IEPF desk and its upload centre to the navigator; each route gets a factory that
 * ignores the route's parameters and builds a new, parentless screen when called.
 */
#include "features/iepf/iepf_routes.h"

#include "core/navigator.h"
#include "features/iepf/screens/iepf_screen.h"
#include "features/iepf/screens/iepf_upload_screen.h"
#include "features/shell/models/crm_desk_routes.h"

void registerIepfRoutes(Navigator &navigator)
{
    navigator.registerRoute(iepf_routes::desk(),
                            [](const QVariantMap &) -> QWidget * { return new IEPFScreen; });
    navigator.registerRoute(crm_desk_routes::iepfUploadCentre,
                            [](const QVariantMap &) -> QWidget * { return new IEPFUploadScreen; });
}
