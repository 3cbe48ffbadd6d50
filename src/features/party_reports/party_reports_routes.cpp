#include "features/party_reports/party_reports_routes.h"

#include "core/navigator.h"

void registerPartyReportsRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
