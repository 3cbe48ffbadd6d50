/*
 * Opens the command palette for a dock and can bring it back after a choice. openDockPalette()
 * gathers everything needed into a shared session; the palette's callback passes a chosen route to
 * afterSelect(), which navigates and may call openPalette() again with the same session.
 */
#include "features/shell/widgets/dock_palette.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/widgets/crm_command_palette.h"

#include <QStackedWidget>

#include <QPointer>
#include <memory>

namespace {

// What a palette opened from a dock needs to reopen itself on a group.
struct PaletteSession
{
    // Guarded pointers, because these objects may be destroyed while a palette or a navigation is
    // still pending.
    QPointer<Navigator> navigator;
    QPointer<QWidget> context;
    QPointer<QWidget> ownPage;
    QPointer<ActiveNavTracker> tracker;
    QJsonArray menus;
    bool menuLoaded = false;
    QString portal;
    RouteAvailable available;
};

void openPalette(const std::shared_ptr<PaletteSession> &session,
                 const std::optional<QString> &query);

// Takes its arguments by value, since the coroutine outlives the call that starts it.
QCoro::Task<> afterSelect(std::shared_ptr<PaletteSession> session, QString route)
{
    const std::optional<QString> group = crm_nav::groupHoldingRoute(session->menus, route);
    if (!session->tracker)
        co_return;
    QCoro::Task<> navigation = session->tracker->trackedNavigate(route);
    // Has to be checked between starting the navigation and awaiting it: once the await ends, the
    // page may be current again and the push would go unnoticed.
    const bool pushed = session->ownPage && !ActiveNavTracker::isCurrentPage(session->ownPage);
    co_await navigation;
    // A route outside any group gives no group, so the palette stays closed.
    if (group && pushed && session->ownPage && ActiveNavTracker::isCurrentPage(session->ownPage))
        openPalette(session, group);
}

void openPalette(const std::shared_ptr<PaletteSession> &session,
                 const std::optional<QString> &query)
{
    QWidget *context = session->context;
    if (session->navigator)
        context = session->navigator->host();
    if (!context)
        return;
    // The callback shares ownership and keeps the session alive as long as the palette holds it.
    auto onSelect = [session](const QString &route) { detach(afterSelect(session, route)); };
    detach(CrmCommandPalette::open(context, query, session->menus, session->menuLoaded, onSelect,
                                   session->portal, session->available));
}

} // namespace

void openDockPalette(ActiveNavTracker &tracker, const std::optional<QString> &initialQuery,
                     const QJsonArray &menus, bool menuLoaded, const QString &portal)
{
    auto session = std::make_shared<PaletteSession>();
    session->navigator = Navigator::of(tracker.dock());
    session->context = tracker.dock()->window();
    session->ownPage = tracker.ownPage();
    session->tracker = &tracker;
    session->menus = menus;
    session->menuLoaded = menuLoaded;
    session->portal = portal;
    session->available = tracker.routeAvailable();
    openPalette(session, initialQuery);
}
