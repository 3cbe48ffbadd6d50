#pragma once

#include "core/session/access_right.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QDialog;
class QPoint;
class QStackedWidget;
class QWidget;

// Named routes over a QStackedWidget. Areas register a factory per route name at start-up;
// everything else opens screens by name.
//
// Pages live in the stacked widget (the top one is shown); dialogs show inside its window over a
// dimmed backdrop (DialogBackdrop), pop-ups are windows over it; neither changes currentRoute().
// The stack holds all three kinds in the order they were opened, so pop() closes whatever is on
// top.
//
// push() and friends return a task that completes, after the event loop has run, with the value
// the route was popped with (a null QVariant when it was removed, replaced without a result or
// closed some other way). The task need not be awaited; to use the result from plain code:
//     QCoro::connect(nav->push("leadDetail", {{"id", 42}}), this, [](const QVariant &r) { ... });
// A popped route's widget is deleted (deleteLater) after the awaiting code has resumed.
//
// A route registered with a right opens only for a user who holds it, however it is opened
// (menu, command palette, notification, route name): the right is read from the session when
// the route is pushed, so such a route opens once that read has answered. A refused route opens
// nothing, shows AccessRight::refusalMessage() over the host's window, emits routeRefused() and
// completes its task with a null QVariant. Routes without a right open at once.
class Navigator : public QObject
{
    Q_OBJECT
public:
    enum class RouteKind { Page, Dialog, Popup };
    Q_ENUM(RouteKind)

    // Builds the route's widget. A Dialog route that returns a plain widget gets it wrapped in
    // a QDialog. Returning null opens nothing.
    using Factory = std::function<QWidget *(const QVariantMap &args)>;

    explicit Navigator(QStackedWidget *host, QObject *parent = nullptr);
    ~Navigator() override;

    // The application's navigator, set by the root component; null until then.
    static Navigator *instance();
    static void setInstance(Navigator *navigator);
    // The navigator that shows widget (or an ancestor of it); instance() when none does.
    static Navigator *of(const QWidget *widget);
    // Arguments and name of the route that shows widget; widget may be any widget inside it.
    static QVariantMap arguments(const QWidget *widget);
    static QString routeName(const QWidget *widget);

    QStackedWidget *host() const;

    void registerRoute(const QString &name, Factory factory, RouteKind kind = RouteKind::Page,
                       AccessRight right = {});
    bool hasRoute(const QString &name) const;
    // Every registered route name, sorted, and a route's kind.
    QStringList routeNames() const;
    RouteKind routeKind(const QString &name) const;
    // The right the route was registered with; anyone() for an unknown route.
    AccessRight routeRight(const QString &name) const;

    // Opens the route on top. An unknown name emits unknownRoute() and opens nothing; a refused
    // one opens nothing either (see above). The same holds for replace and pushAndRemoveAll.
    QCoro::Task<QVariant> push(const QString &name, const QVariantMap &args = {});
    // Replaces the top route; the replaced route's pusher receives result.
    QCoro::Task<QVariant> replace(const QString &name, const QVariantMap &args = {},
                                  const QVariant &result = {});
    // Opens the route and removes every other route (pages, dialogs, pop-ups): it becomes the
    // only one. An unknown name removes nothing.
    QCoro::Task<QVariant> pushAndRemoveAll(const QString &name, const QVariantMap &args = {});
    // Closes the top route with result. The last page is never popped (returns false).
    bool pop(const QVariant &result = {});
    // The user's "back": a top page with a back handler that takes it stays (true); otherwise
    // pop().
    bool back();
    // handler answers true when the page took the back itself (a page inside the page closed);
    // an empty handler removes it. Lives as long as page.
    static void setBackHandler(QWidget *page, std::function<bool()> handler);
    // Closes the route whose widget is widget or holds it, with result, wherever that route
    // stands; the routes above it stay. A screen closes itself with this, never another. False
    // when no route of this navigator shows widget, or it is the last page.
    bool closeRoute(const QWidget *widget, const QVariant &result = {});
    // Pops until the topmost page named name is on top. When no page has that name nothing is
    // popped and false is returned.
    bool popUntil(const QString &name);

    // Shows dialog modal inside the host's window as a Dialog route and takes ownership of it.
    // Completes with the dialog's result code; the dialog is deleted after the caller resumed,
    // so its fields can still be read right after co_await.
    QCoro::Task<int> showDialog(QDialog *dialog, const QString &name = {});
    // Shows widget as a pop-up window at globalPos as a Popup route and takes ownership of it.
    // Completes when it hides (a click outside closes it) or is popped.
    QCoro::Task<QVariant> showPopup(QWidget *popup, const QPoint &globalPos,
                                    const QString &name = {});

    // Name of the top page; dialogs and pop-ups do not count.
    QString currentRoute() const;
    QWidget *currentPage() const;
    // True when page is the top route: the top page with no dialog or pop-up route over it.
    bool isTopRoute(const QWidget *page) const;
    // True when pop() would close something.
    bool canPop() const;
    // Page names from the bottom of the stack to the top.
    QStringList pageRoutes() const;

signals:
    // route: the route concerned; previousRoute: the route below it (after a pop, the one now
    // on top); empty when there is none.
    void didPush(const QString &route, const QString &previousRoute, Navigator::RouteKind kind);
    void didPop(const QString &route, const QString &previousRoute, Navigator::RouteKind kind);
    void didReplace(const QString &route, const QString &oldRoute, Navigator::RouteKind kind);
    void didRemove(const QString &route, Navigator::RouteKind kind);
    void currentRouteChanged(const QString &route);
    void unknownRoute(const QString &name);
    // The signed-in user lacks the right of the route name; nothing was opened.
    void routeRefused(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry;
    struct Private;
    using EntryPtr = std::shared_ptr<Entry>;
    enum class Opening { Push, Replace, PushAndRemoveAll };

    // Opens name once its right is known to be held; refuses otherwise.
    QCoro::Task<QVariant> openIfAllowed(Opening how, QString name, QVariantMap args,
                                        QVariant result);
    // Asks before the typed input of the routes an opening removes is dropped, then opens.
    QCoro::Task<QVariant> openAfterAsking(Opening how, QString name, QVariantMap args,
                                          QVariant result);
    QCoro::Task<QVariant> pushNow(const QString &name, const QVariantMap &args);
    QCoro::Task<QVariant> replaceNow(const QString &name, const QVariantMap &args,
                                     const QVariant &result);
    QCoro::Task<QVariant> pushAndRemoveAllNow(const QString &name, const QVariantMap &args);
    bool needsCheck(const QString &name) const;
    void refuse(const QString &name);

    EntryPtr makeEntry(const QString &name, const QVariantMap &args);
    EntryPtr adoptEntry(QWidget *widget, const QString &name, RouteKind kind);
    void attach(const EntryPtr &entry);
    void detach(const EntryPtr &entry, const QVariant &result);
    void finish(const EntryPtr &entry, const QVariant &result, bool deleteWidget = true);
    void openEntry(const EntryPtr &entry);
    void closedBySelf(const EntryPtr &entry, const QVariant &result);
    void widgetDestroyed(const EntryPtr &entry);
    void showTopPage();
    QString topName() const;
    int pageCount() const;

    std::unique_ptr<Private> d;
};
