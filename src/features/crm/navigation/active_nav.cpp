/*
 * Carries the route chosen in one navigation dock over to the dock of the page that opens next, so
 * that the new dock can mark it as active. The chosen route waits in one slot shared by the whole
 * process: trackedNavigate() fills it before it calls the navigate callback, and a dock that gets
 * shown or reparented finds its own page and tries to take it. The command palette goes through
 * the same path and holds its data in a shared session, which lets it open again on a group once
 * the user is back on the page it came from.
 */
#include "features/crm/navigation/active_nav.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/crm/widgets/crm_command_palette.h"

#include <QDateTime>
#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

namespace {

struct PendingOffer
{
    // Empty means that no offer is waiting.
    std::optional<QString> route;
    QPointer<const QWidget> from;
    bool hasFrom = false;
    qint64 atUs = 0; // the epoch until the first offer
};

PendingOffer &pending()
{
    static PendingOffer offer;
    return offer;
}

// What a palette opened from a dock needs to reopen itself on a group.
struct PaletteSession
{
    // The pointers are guarded because the dock, its page or the navigator can be deleted while
    // the palette is open.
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

// Both parameters are taken by value, so the coroutine frame owns them after the select callback
// has returned.
QCoro::Task<> afterSelect(std::shared_ptr<PaletteSession> session, QString route)
{
    const std::optional<QString> group = crm_nav::groupHoldingRoute(session->menus, route);
    if (!session->tracker)
        co_return;
    // The task starts running at the call and is awaited later. In between, a page of ours that is
    // no longer in front shows that the navigation covered it.
    QCoro::Task<> navigation = session->tracker->trackedNavigate(route);
    const bool pushed = session->ownPage && !ActiveNavTracker::isCurrentPage(session->ownPage);
    co_await navigation;
    // Reopening needs a known group and a page that was covered and is in front again; a route
    // that stayed on the same page does not bring the palette back.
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
    auto onSelect = [session](const QString &route) { detach(afterSelect(session, route)); };
    detach(CrmCommandPalette::open(context, query, session->menus, session->menuLoaded, onSelect,
                                   session->portal, session->available));
}

} // namespace

qint64 ActiveNav::nowUs()
{
    // Microsecond units with millisecond resolution: 5 ms gives 5000.
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// A newer offer overwrites one that nobody has claimed.
void ActiveNav::offer(const QString &route, const QWidget *from, std::optional<qint64> now)
{
    PendingOffer &p = pending();
    p.route = route;
    p.from = from;
    p.hasFrom = from != nullptr;
    p.atUs = now.value_or(nowUs());
}

// The page that made the offer is refused and leaves it waiting for the next page. For another
// page the slot is emptied before the age is tested, so an expired offer is used up too. An age
// equal to claimWindowUs still counts as fresh.
std::optional<QString> ActiveNav::claim(const QWidget *page, std::optional<qint64> now)
{
    PendingOffer &p = pending();
    if (!p.route || !page)
        return std::nullopt;
    // A page that has been deleted no longer equals any page.
    if (p.hasFrom && p.from && p.from == page)
        return std::nullopt;
    const QString route = *p.route;
    const qint64 at = p.atUs;
    p.route.reset();
    p.from = nullptr;
    p.hasFrom = false;
    if (now.value_or(nowUs()) - at <= claimWindowUs)
        return route;
    return std::nullopt;
}

ActiveNavTracker::ActiveNavTracker(QWidget *dock) : QObject(dock), m_dock(dock)
{
    dock->installEventFilter(this);
}

void ActiveNavTracker::setActiveRoute(const std::optional<QString> &route)
{
    if (m_activeRoute == route)
        return;
    m_activeRoute = route;
    emit activeRouteChanged();
}

QWidget *ActiveNavTracker::pageOf(const QWidget *widget)
{
    Navigator *nav = Navigator::of(widget);
    QStackedWidget *host = nav ? nav->host() : nullptr;
    if (!host)
        return nullptr;
    // Climbs to the ancestor that sits directly in the navigator's stack: for dock, column, page,
    // host it returns page. A widget not yet placed in a page gives null.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == host)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

bool ActiveNavTracker::isCurrentPage(const QWidget *page)
{
    if (!page)
        return false;
    Navigator *nav = Navigator::of(page);
    return nav && nav->currentPage() == page;
}

void ActiveNavTracker::refresh()
{
    QWidget *page = pageOf(m_dock);
    if (page != m_ownPage)
        m_ownPage = page;
    // A dock that already has an active route leaves the offer untouched for others.
    if (!m_activeRoute && page) {
        if (const std::optional<QString> claimed = ActiveNav::claim(page))
            setActiveRoute(claimed);
    }
}

QCoro::Task<> ActiveNavTracker::trackedNavigate(QString route)
{
    if (route.isEmpty())
        co_return;
    // Offered before the callback runs, because the new page may be shown, and its dock may claim,
    // during that call.
    ActiveNav::offer(route, m_ownPage);
    // The copy keeps the callback alive even if the call destroys this tracker.
    const NavigateCallback navigate = m_navigate;
    if (!navigate)
        co_return;
    QPointer<ActiveNavTracker> self(this);
    QCoro::Task<> work = navigate(route);
    // If our page is still in front, no new dock will take over the highlight, so it moves here.
    // Nothing after the await touches members.
    if (self && (!m_ownPage || isCurrentPage(m_ownPage)))
        setActiveRoute(route);
    co_await work;
}

void ActiveNavTracker::openNavPalette(const std::optional<QString> &initialQuery,
                                      const QJsonArray &menus, bool menuLoaded,
                                      const QString &portal)
{
    auto session = std::make_shared<PaletteSession>();
    session->navigator = Navigator::of(m_dock);
    session->context = m_dock->window();
    session->ownPage = m_ownPage;
    session->tracker = this;
    session->menus = menus;
    session->menuLoaded = menuLoaded;
    session->portal = portal;
    session->available = m_available;
    openPalette(session, initialQuery);
}

bool ActiveNavTracker::eventFilter(QObject *watched, QEvent *event)
{
    // A dock can be built before it is put into its page, so a parent change is a reason to look
    // again, as is being shown.
    if (watched == m_dock &&
        (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        refresh();
    return QObject::eventFilter(watched, event);
}
