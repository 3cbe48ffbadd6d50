#include "features/hrms/hrms_route_table.h"

#include "features/auth/auth_routes.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/portal_page_shell.h"

void registerHrmsPortalFrame()
{
    PortalPageShell::setFrameFactory(PortalPageShell::Frame::Hrms,
                                     [](const PortalPageShell::Options &options, QWidget *parent) {
                                         HrmsPageShell::Options o;
                                         o.title = options.title;
                                         o.builder = options.builder;
                                         return new HrmsPageShell(o, parent);
                                     });
}

void registerHrmsMenuRoutes()
{
    NavRouteTable::add(QStringLiteral("HRMS"), QStringLiteral("/home"), auth_routes::hrmsHome());
}
