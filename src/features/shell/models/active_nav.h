#pragma once

// Which entry a dock marks as active, and how that follows navigation from page to page: a
// dock offers the route it navigates to; the dock of the page that opens next claims it.

#include "features/shell/models/crm_nav.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Process-wide; lives for the whole process and is not cleared at logout.
class ActiveNav
{
public:
    // An offer can be claimed for this long after it was made (inclusive).
    static constexpr qint64 claimWindowUs = 5'000'000;

    // Remembers route as just navigated to from page (which may be null).
    static void offer(const QString &route, const QWidget *from,
                      std::optional<qint64> nowUs = std::nullopt);
    // The offered route, for the dock of page: none unless an offer is pending, page is known
    // and differs from the offering page, and the offer is at most 5 s old. A claim that gets
    // that far uses the offer up, even when it is too old.
    static std::optional<QString> claim(const QWidget *page,
                                        std::optional<qint64> nowUs = std::nullopt);
    // Microseconds since the epoch.
    static qint64 nowUs();
};

// The active-entry state of one dock, and the only way a dock (or its palette) navigates.
// Owned by the dock; it watches the dock for being placed in a page.
class ActiveNavTracker : public QObject
{
    Q_OBJECT
public:
    explicit ActiveNavTracker(QWidget *dock);

    std::optional<QString> activeRoute() const { return m_activeRoute; }
    void setActiveRoute(const std::optional<QString> &route);
    // The navigator page that holds the dock, as last seen; null when none.
    QWidget *ownPage() const { return m_ownPage; }

    void setNavigate(NavigateCallback navigate) { m_navigate = std::move(navigate); }
    void setRouteAvailable(RouteAvailable available) { m_available = std::move(available); }

    // Looks up the page holding the dock; the first time it is known and no entry is active
    // yet, claims the route that opened it.
    void refresh();

    // Offers the route, calls the navigate callback, marks the route active while the dock's
    // page stays current, and completes when the callback's work has completed. An empty route
    // does nothing.
    QCoro::Task<> trackedNavigate(QString route);

    QWidget *dock() const { return m_dock; }
    const RouteAvailable &routeAvailable() const { return m_available; }

    // The navigator page (a direct child of the navigator's stacked widget) holding widget.
    static QWidget *pageOf(const QWidget *widget);
    // Whether page is the current page of its navigator.
    static bool isCurrentPage(const QWidget *page);
    // Whether context is shown on its navigator's top page with no dialog backdrop over its
    // window: where a pop-up may be put in front of the user.
    static bool onTopUncovered(const QWidget *context);

signals:
    void activeRouteChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dock = nullptr;
    QPointer<QWidget> m_ownPage;
    std::optional<QString> m_activeRoute;
    NavigateCallback m_navigate;
    RouteAvailable m_available;
};
