/*
 * Hands a navigated route from the dock that started the navigation to the dock of the page that
 * opens, through one process-wide pending offer. trackedNavigate makes the offer and then runs the
 * navigate callback; refresh, run when a dock is shown or reparented, finds the dock's page and
 * claims the offer if no route is active yet. The static queries place a widget within its
 * navigator and tell whether its page is current, or on top and uncovered.
 */
#include "features/shell/models/active_nav.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/dialog_backdrop.h"

#include <QDateTime>
#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

namespace {

struct PendingOffer
{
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

} // namespace

qint64 ActiveNav::nowUs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

void ActiveNav::offer(const QString &route, const QWidget *from, std::optional<qint64> now)
{
    PendingOffer &p = pending();
    p.route = route;
    p.from = from;
    p.hasFrom = from != nullptr;
    p.atUs = now.value_or(nowUs());
}

std::optional<QString> ActiveNav::claim(const QWidget *page, std::optional<qint64> now)
{
    PendingOffer &p = pending();
    if (!p.route || !page)
        return std::nullopt;
    // A page that has been deleted no longer equals any page.
    if (p.hasFrom && p.from && p.from == page)
        return std::nullopt;
    // Copied out first, because p refers to the shared slot that the next lines clear.
    const QString route = *p.route;
    const qint64 at = p.atUs;
    p.route.reset();
    p.from = nullptr;
    p.hasFrom = false;
    // An offer made at 1,000,000 can still be claimed at 6,000,000, but not at 6,000,001.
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
    // Climbs from the widget until the parent is the stacked widget; the host itself and widgets
    // outside it end with null.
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

bool ActiveNavTracker::onTopUncovered(const QWidget *context)
{
    if (!context || !context->isVisible())
        return false;
    QWidget *page = pageOf(context);
    const Navigator *nav = Navigator::of(context);
    if (!page || !nav || !nav->isTopRoute(page))
        return false;
    for (const DialogBackdrop *backdrop : context->window()->findChildren<DialogBackdrop *>()) {
        if (backdrop->isVisible())
            return false;
    }
    return true;
}

void ActiveNavTracker::refresh()
{
    QWidget *page = pageOf(m_dock);
    if (page != m_ownPage)
        m_ownPage = page;
    if (!m_activeRoute && page) {
        if (const std::optional<QString> claimed = ActiveNav::claim(page))
            setActiveRoute(claimed);
    }
}

QCoro::Task<> ActiveNavTracker::trackedNavigate(QString route)
{
    if (route.isEmpty())
        co_return;
    // Must come before the callback: the new page can be shown while the callback runs, and its
    // dock claims on that Show event.
    ActiveNav::offer(route, m_ownPage);
    // The copy lives in the coroutine, so it outlasts the tracker and a later setNavigate while
    // the task runs.
    const NavigateCallback navigate = m_navigate;
    if (!navigate)
        co_return;
    QPointer<ActiveNavTracker> self(this);
    QCoro::Task<> work = navigate(route);
    // The callback may already have deleted the tracker or put another page in front; in either
    // case the route is not marked here.
    if (self && (!m_ownPage || isCurrentPage(m_ownPage)))
        setActiveRoute(route);
    co_await work;
}

bool ActiveNavTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dock &&
        (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        refresh();
    // Only observes: the event still reaches the dock.
    return QObject::eventFilter(watched, event);
}
