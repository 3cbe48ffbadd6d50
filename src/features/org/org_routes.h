#pragma once

// The organisation's routes. The hierarchy screen is for those who keep the organisation
// (a super user or the CRM role ADMIN), checked whenever the route opens.

#include "core/session/access_right.h"

#include <QString>

class Navigator;

namespace org_routes {

inline QString hierarchy()
{
    return QStringLiteral("/hierarchy");
}

inline AccessRight hierarchyRight()
{
    return AccessRight::adminOnly();
}

// Opened by name in other areas.
inline QString teamReport()
{
    return QStringLiteral("/team-report");
}
inline const char kTeamUserId[] = "userId";
inline const char kTeamUserName[] = "userName";

} // namespace org_routes

void registerOrgRoutes(Navigator &navigator);
