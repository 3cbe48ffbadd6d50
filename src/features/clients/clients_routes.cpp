#include "features/clients/clients_routes.h"

#include "core/navigator.h"

void registerClientsRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
