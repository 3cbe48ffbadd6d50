#include "core/navigator.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/leave_guard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace {

const char *const kRouteNameProp = "norvaneRouteName";
const char *const kRouteArgsProp = "norvaneRouteArgs";
const char *const kNavigatorProp = "norvaneNavigator";

QPointer<Navigator> &globalNavigator()
{
    static QPointer<Navigator> nav;
    return nav;
}

// Navigators alive in the process, so that a pointer kept on a widget can be checked.
QSet<const Navigator *> &liveNavigators()
{
    static QSet<const Navigator *> live;
    return live;
}

// The value a route is closed with, handed to the one coroutine waiting for it.
struct RouteResult
{
    bool done = false;
    QVariant value;
    int dialogCode = QDialog::Rejected;
    std::coroutine_handle<> waiter;

    void deliver(const QVariant &v)
    {
        if (done)
            return;
        done = true;
        value = v;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }
};

struct ResultAwaiter
{
    std::shared_ptr<RouteResult> result;
    bool await_ready() const noexcept { return result->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { result->waiter = h; }
    QVariant await_resume() const { return result->value; }
};

// The awaiters are named locals: GCC 12 may destroy a temporary in a co_await expression twice.
QCoro::Task<QVariant> awaitResult(std::shared_ptr<RouteResult> result)
{
    ResultAwaiter awaiter{std::move(result)};
    co_return co_await awaiter;
}

QCoro::Task<QVariant> readyResult()
{
    auto r = std::make_shared<RouteResult>();
    r->done = true;
    return awaitResult(std::move(r));
}

QCoro::Task<int> awaitDialogCode(std::shared_ptr<RouteResult> result)
{
    ResultAwaiter awaiter{result};
    co_await awaiter;
    co_return result->dialogCode;
}

int dialogCodeFor(const QVariant &result)
{
    return result.typeId() == QMetaType::Int ? result.toInt() : int(QDialog::Rejected);
}

} // namespace

struct Navigator::Entry
{
    QString name;
    RouteKind kind = RouteKind::Page;
    QVariantMap args;
    QPointer<QWidget> widget;
    std::shared_ptr<RouteResult> result = std::make_shared<RouteResult>();
    bool closing = false; // closed by the navigator: its own close signals are ignored
    QPoint popupPos;
    bool hasPopupPos = false;
};

struct Navigator::Private
{
    struct Route
    {
        Factory factory;
        RouteKind kind = RouteKind::Page;
        AccessRight right;
    };
    QPointer<QStackedWidget> host;
    QHash<QString, Route> routes;
    std::vector<EntryPtr> stack;

    bool contains(const EntryPtr &e) const
    {
        return std::find(stack.begin(), stack.end(), e) != stack.end();
    }
    void erase(const EntryPtr &e) { std::erase(stack, e); }
};

Navigator::Navigator(QStackedWidget *host, QObject *parent) : QObject(parent), d(new Private)
{
    d->host = host;
    // A stacked widget deletes its layout first when it is destroyed, then its pages; from
    // then on it must not be touched while the pages report their destruction.
    if (host && host->layout()) {
        connect(host->layout(), &QObject::destroyed, this, [this] { d->host = nullptr; });
    }
    liveNavigators().insert(this);
}

Navigator::~Navigator()
{
    liveNavigators().remove(this);
    // Waiting callers are released; the widgets stay with their parents.
    for (const auto &e : d->stack) {
        e->closing = true;
        finish(e, {}, false);
    }
}

Navigator *Navigator::instance()
{
    return globalNavigator().data();
}

void Navigator::setInstance(Navigator *navigator)
{
    globalNavigator() = navigator;
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = DialogBackdrop::logicalParent(w)) {
        const QVariant v = w->property(kNavigatorProp);
        if (!v.isValid())
            continue;
        auto *nav = static_cast<Navigator *>(v.value<void *>());
        if (liveNavigators().contains(nav))
            return nav;
    }
    return instance();
}

QVariantMap Navigator::arguments(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = DialogBackdrop::logicalParent(w)) {
        const QVariant v = w->property(kRouteArgsProp);
        if (v.isValid())
            return v.toMap();
    }
    return {};
}

QString Navigator::routeName(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = DialogBackdrop::logicalParent(w)) {
        const QVariant v = w->property(kRouteNameProp);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

QStackedWidget *Navigator::host() const
{
    return d->host;
}

void Navigator::registerRoute(const QString &name, Factory factory, RouteKind kind,
                              AccessRight right)
{
    d->routes.insert(name, Private::Route{std::move(factory), kind, std::move(right)});
}

bool Navigator::hasRoute(const QString &name) const
{
    return d->routes.contains(name);
}

AccessRight Navigator::routeRight(const QString &name) const
{
    const auto it = d->routes.constFind(name);
    return it == d->routes.cend() ? AccessRight::anyone() : it->right;
}

bool Navigator::needsCheck(const QString &name) const
{
    const auto it = d->routes.constFind(name);
    return it != d->routes.cend() && it->factory && !it->right.isOpen();
}

void Navigator::refuse(const QString &name)
{
    AccessRight::showRefusal(d->host);
    emit routeRefused(name);
}

QCoro::Task<QVariant> Navigator::openIfAllowed(Opening how, QString name, QVariantMap args,
                                               QVariant result)
{
    QPointer<Navigator> self(this);
    const bool allowed = co_await AccessRight::isHeld(routeRight(name));
    if (!self)
        co_return QVariant();
    if (!allowed) {
        refuse(name);
        co_return QVariant();
    }
    QCoro::Task<QVariant> opened = how == Opening::Push      ? pushNow(name, args)
                                   : how == Opening::Replace ? replaceNow(name, args, result)
                                                             : pushAndRemoveAllNow(name, args);
    const QVariant value = co_await opened;
    co_return value;
}

QCoro::Task<QVariant> Navigator::openAfterAsking(Opening how, QString name, QVariantMap args,
                                                 QVariant result)
{
    QPointer<Navigator> self(this);
    QWidget *scope = nullptr;
    if (how == Opening::Replace && !d->stack.empty())
        scope = d->stack.back()->widget;
    else if (d->host)
        scope = d->host->window();
    const bool go = co_await LeaveGuard::confirmWithin(scope);
    if (!self || !go)
        co_return QVariant();
    std::optional<QCoro::Task<QVariant>> opened;
    {
        LeaveGuard::Bypass asked; // asked once: the opening below does not ask again
        if (how == Opening::Replace)
            opened.emplace(replace(name, args, result));
        else
            opened.emplace(pushAndRemoveAll(name, args));
    }
    const QVariant value = co_await *opened;
    co_return value;
}

Navigator::EntryPtr Navigator::makeEntry(const QString &name, const QVariantMap &args)
{
    const auto it = d->routes.constFind(name);
    if (it == d->routes.cend() || !it->factory) {
        emit unknownRoute(name);
        return {};
    }
    QWidget *widget = nullptr;
    try {
        widget = it->factory(args);
    } catch (const std::exception &e) {
        qWarning("Navigator: route %s failed to build: %s", qPrintable(name), e.what());
        return {};
    }
    if (!widget)
        return {};
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->kind = it->kind;
    entry->args = args;
    if (entry->kind == RouteKind::Dialog && !qobject_cast<QDialog *>(widget)) {
        auto *dialog = new QDialog;
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        dialog->setWindowTitle(widget->windowTitle());
        widget = dialog;
    }
    if (entry->kind == RouteKind::Popup) {
        const QVariant pos = args.value(QStringLiteral("pos"));
        if (pos.canConvert<QPoint>() && pos.isValid()) {
            entry->popupPos = pos.toPoint();
            entry->hasPopupPos = true;
        }
    }
    entry->widget = widget;
    return entry;
}

Navigator::EntryPtr Navigator::adoptEntry(QWidget *widget, const QString &name, RouteKind kind)
{
    auto entry = std::make_shared<Entry>();
    entry->kind = kind;
    entry->widget = widget;
    if (!name.isEmpty())
        entry->name = name;
    else if (widget && !widget->objectName().isEmpty())
        entry->name = widget->objectName();
    else
        entry->name =
            kind == RouteKind::Dialog ? QStringLiteral("dialog") : QStringLiteral("popup");
    return entry;
}

void Navigator::attach(const EntryPtr &entry)
{
    QWidget *w = entry->widget;
    std::weak_ptr<Entry> weak = entry;
    w->setProperty(kRouteNameProp, entry->name);
    w->setProperty(kRouteArgsProp, entry->args);
    w->setProperty(kNavigatorProp, QVariant::fromValue(static_cast<void *>(this)));
    connect(w, &QObject::destroyed, this, [this, weak] {
        if (EntryPtr e = weak.lock())
            widgetDestroyed(e);
    });

    QWidget *window = d->host ? d->host->window() : nullptr;
    switch (entry->kind) {
    case RouteKind::Page:
        if (d->host) {
            d->host->addWidget(w);
            d->host->setCurrentWidget(w);
        }
        break;
    case RouteKind::Dialog: {
        auto *dialog = static_cast<QDialog *>(w);
        connect(dialog, &QDialog::finished, this, [this, weak](int code) {
            EntryPtr e = weak.lock();
            if (!e || e->closing)
                return;
            e->result->dialogCode = code;
            closedBySelf(e, QVariant(code));
        });
        if (dialog->windowType() == Qt::Widget) {
            // A layer that covers the window by itself.
            if (!dialog->parentWidget() && window)
                dialog->setParent(window);
            dialog->open();
            // The layer takes the keys from the page under it, so that Escape closes it.
            if (QWidget *focus = QApplication::focusWidget();
                !focus || !dialog->isAncestorOf(focus))
                dialog->setFocus(Qt::PopupFocusReason);
        } else {
            DialogBackdrop::present(dialog, window);
        }
        break;
    }
    case RouteKind::Popup:
        if (w->windowType() != Qt::Popup)
            w->setParent(window, (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Popup);
        if (entry->hasPopupPos)
            w->move(entry->popupPos);
        else if (window)
            w->move(window->geometry().center() -
                    QPoint(w->sizeHint().width() / 2, w->sizeHint().height() / 2));
        w->installEventFilter(this);
        w->show();
        break;
    }
}

void Navigator::detach(const EntryPtr &entry, const QVariant &result)
{
    entry->closing = true;
    QWidget *w = entry->widget;
    if (!w)
        return;
    switch (entry->kind) {
    case RouteKind::Page:
        if (d->host)
            d->host->removeWidget(w);
        w->hide();
        break;
    case RouteKind::Dialog: {
        auto *dialog = static_cast<QDialog *>(w);
        entry->result->dialogCode = dialogCodeFor(result);
        // The route goes as decided here (asked before, where typed input was in it): its
        // dialog does not ask again.
        LeaveGuard::Bypass decided;
        if (dialog->isVisible())
            dialog->done(entry->result->dialogCode);
        else
            dialog->setResult(entry->result->dialogCode);
        break;
    }
    case RouteKind::Popup:
        w->removeEventFilter(this);
        w->hide();
        break;
    }
}

void Navigator::finish(const EntryPtr &entry, const QVariant &result, bool deleteWidget)
{
    std::shared_ptr<RouteResult> r = entry->result;
    QPointer<QWidget> w = deleteWidget ? entry->widget : QPointer<QWidget>();
    auto deliver = [r, result, w] {
        r->deliver(result);
        if (w)
            w->deleteLater();
    };
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    else
        deliver();
}

void Navigator::openEntry(const EntryPtr &entry)
{
    const QString previous = topName();
    const QString pageBefore = currentRoute();
    d->stack.push_back(entry);
    attach(entry);
    emit didPush(entry->name, previous, entry->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
}

QCoro::Task<QVariant> Navigator::push(const QString &name, const QVariantMap &args)
{
    if (needsCheck(name))
        return openIfAllowed(Opening::Push, name, args, {});
    return pushNow(name, args);
}

QCoro::Task<QVariant> Navigator::pushNow(const QString &name, const QVariantMap &args)
{
    EntryPtr entry = makeEntry(name, args);
    if (!entry)
        return readyResult();
    openEntry(entry);
    return awaitResult(entry->result);
}

QCoro::Task<QVariant> Navigator::replace(const QString &name, const QVariantMap &args,
                                         const QVariant &result)
{
    if (!d->stack.empty() && d->stack.back()->widget &&
        LeaveGuard::dirtyWithin(d->stack.back()->widget) && !LeaveGuard::bypassed())
        return openAfterAsking(Opening::Replace, name, args, result);
    if (needsCheck(name))
        return openIfAllowed(Opening::Replace, name, args, result);
    return replaceNow(name, args, result);
}

QCoro::Task<QVariant> Navigator::replaceNow(const QString &name, const QVariantMap &args,
                                            const QVariant &result)
{
    EntryPtr entry = makeEntry(name, args);
    if (!entry)
        return readyResult();
    if (d->stack.empty()) {
        openEntry(entry);
        return awaitResult(entry->result);
    }

    const QString pageBefore = currentRoute();
    EntryPtr old = d->stack.back();
    d->stack.pop_back();
    d->stack.push_back(entry);
    attach(entry); // the new page is shown before the old one leaves
    detach(old, result);
    showTopPage();
    emit didReplace(entry->name, old->name, entry->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    finish(old, result);
    return awaitResult(entry->result);
}

QCoro::Task<QVariant> Navigator::pushAndRemoveAll(const QString &name, const QVariantMap &args)
{
    if (!LeaveGuard::bypassed() &&
        !LeaveGuard::dirtyGuards(d->host ? d->host->window() : nullptr).isEmpty())
        return openAfterAsking(Opening::PushAndRemoveAll, name, args, {});
    if (needsCheck(name))
        return openIfAllowed(Opening::PushAndRemoveAll, name, args, {});
    return pushAndRemoveAllNow(name, args);
}

QCoro::Task<QVariant> Navigator::pushAndRemoveAllNow(const QString &name, const QVariantMap &args)
{
    EntryPtr entry = makeEntry(name, args);
    if (!entry)
        return readyResult();

    const QString pageBefore = currentRoute();
    std::vector<EntryPtr> old;
    old.swap(d->stack);
    d->stack.push_back(entry);
    attach(entry);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        detach(*it, {});
    showTopPage();
    emit didPush(entry->name, QString(), entry->kind);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        emit didRemove((*it)->name, (*it)->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        finish(*it, {});
    return awaitResult(entry->result);
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    const QString pageBefore = currentRoute();
    EntryPtr top = d->stack.back();
    d->stack.pop_back();
    detach(top, result);
    showTopPage();
    emit didPop(top->name, topName(), top->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    finish(top, result);
    return true;
}

namespace {

QHash<const QWidget *, std::function<bool()>> &backHandlers()
{
    static QHash<const QWidget *, std::function<bool()>> handlers;
    return handlers;
}

} // namespace

void Navigator::setBackHandler(QWidget *page, std::function<bool()> handler)
{
    if (!page)
        return;
    const bool had = backHandlers().contains(page);
    if (!handler) {
        backHandlers().remove(page);
        return;
    }
    backHandlers().insert(page, std::move(handler));
    if (!had) {
        QObject::connect(page, &QObject::destroyed, page, [page] { backHandlers().remove(page); });
    }
}

bool Navigator::back()
{
    if (!d->stack.empty()) {
        const EntryPtr &top = d->stack.back();
        if (top->kind == RouteKind::Page && top->widget) {
            const auto it = backHandlers().constFind(top->widget.data());
            if (it != backHandlers().constEnd() && (*it)())
                return true;
        }
        // Typed input on the top route is not dropped without asking.
        if (top->widget && canPop() && !LeaveGuard::bypassed()) {
            if (LeaveGuard *guard = LeaveGuard::dirtyWithin(top->widget)) {
                QPointer<Navigator> self(this);
                QPointer<QWidget> widget(top->widget.data());
                guard->leave([self, widget] {
                    if (self && widget)
                        self->closeRoute(widget);
                });
                return true;
            }
        }
    }
    return pop();
}

bool Navigator::closeRoute(const QWidget *widget, const QVariant &result)
{
    const auto it = std::find_if(d->stack.rbegin(), d->stack.rend(), [widget](const EntryPtr &e) {
        for (const QWidget *w = widget; w; w = w->parentWidget()) {
            if (w == e->widget)
                return true;
        }
        return false;
    });
    if (it == d->stack.rend())
        return false;
    const EntryPtr entry = *it;
    if (entry == d->stack.back())
        return pop(result);
    if (entry->kind == RouteKind::Page && pageCount() <= 1)
        return false;
    const QString pageBefore = currentRoute();
    d->erase(entry);
    detach(entry, result);
    showTopPage();
    emit didRemove(entry->name, entry->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    finish(entry, result);
    return true;
}

bool Navigator::popUntil(const QString &name)
{
    const auto target = std::find_if(d->stack.rbegin(), d->stack.rend(), [&](const EntryPtr &e) {
        return e->kind == RouteKind::Page && e->name == name;
    });
    if (target == d->stack.rend())
        return false;
    const Entry *keep = target->get();
    while (!d->stack.empty() && d->stack.back().get() != keep) {
        if (!pop())
            break;
    }
    return true;
}

QCoro::Task<int> Navigator::showDialog(QDialog *dialog, const QString &name)
{
    EntryPtr entry = adoptEntry(dialog, name, RouteKind::Dialog);
    if (!dialog) {
        entry->result->done = true;
        return awaitDialogCode(entry->result);
    }
    openEntry(entry);
    return awaitDialogCode(entry->result);
}

QCoro::Task<QVariant> Navigator::showPopup(QWidget *popup, const QPoint &globalPos,
                                           const QString &name)
{
    if (!popup)
        return readyResult();
    EntryPtr entry = adoptEntry(popup, name, RouteKind::Popup);
    entry->popupPos = globalPos;
    entry->hasPopupPos = true;
    openEntry(entry);
    return awaitResult(entry->result);
}

void Navigator::closedBySelf(const EntryPtr &entry, const QVariant &result)
{
    if (entry->closing || !d->contains(entry))
        return;
    entry->closing = true;
    const QString pageBefore = currentRoute();
    const bool wasTop = d->stack.back() == entry;
    d->erase(entry);
    if (entry->kind == RouteKind::Popup && entry->widget)
        entry->widget->removeEventFilter(this);
    showTopPage();
    if (wasTop)
        emit didPop(entry->name, topName(), entry->kind);
    else
        emit didRemove(entry->name, entry->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    finish(entry, result);
}

void Navigator::widgetDestroyed(const EntryPtr &entry)
{
    if (!d->contains(entry))
        return;
    const QString pageBefore = currentRoute();
    d->erase(entry);
    showTopPage();
    emit didRemove(entry->name, entry->kind);
    if (currentRoute() != pageBefore)
        emit currentRouteChanged(currentRoute());
    finish(entry, {}, false);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        const auto it =
            std::find_if(d->stack.begin(), d->stack.end(), [watched](const EntryPtr &e) {
                return e->kind == RouteKind::Popup && e->widget == watched;
            });
        if (it != d->stack.end()) {
            const EntryPtr entry = *it;
            closedBySelf(entry, {});
        }
    }
    return QObject::eventFilter(watched, event);
}

void Navigator::showTopPage()
{
    if (!d->host)
        return;
    for (auto it = d->stack.rbegin(); it != d->stack.rend(); ++it) {
        if ((*it)->kind == RouteKind::Page && (*it)->widget) {
            d->host->setCurrentWidget((*it)->widget);
            return;
        }
    }
}

QString Navigator::topName() const
{
    return d->stack.empty() ? QString() : d->stack.back()->name;
}

int Navigator::pageCount() const
{
    return int(std::count_if(d->stack.begin(), d->stack.end(),
                             [](const EntryPtr &e) { return e->kind == RouteKind::Page; }));
}

QStringList Navigator::routeNames() const
{
    QStringList names = d->routes.keys();
    names.sort();
    return names;
}

Navigator::RouteKind Navigator::routeKind(const QString &name) const
{
    return d->routes.value(name).kind;
}

QString Navigator::currentRoute() const
{
    for (auto it = d->stack.rbegin(); it != d->stack.rend(); ++it) {
        if ((*it)->kind == RouteKind::Page)
            return (*it)->name;
    }
    return {};
}

QWidget *Navigator::currentPage() const
{
    for (auto it = d->stack.rbegin(); it != d->stack.rend(); ++it) {
        if ((*it)->kind == RouteKind::Page)
            return (*it)->widget;
    }
    return nullptr;
}

bool Navigator::isTopRoute(const QWidget *page) const
{
    return page && !d->stack.empty() && d->stack.back()->kind == RouteKind::Page &&
           d->stack.back()->widget == page;
}

bool Navigator::canPop() const
{
    if (d->stack.empty())
        return false;
    return d->stack.back()->kind != RouteKind::Page || pageCount() > 1;
}

QStringList Navigator::pageRoutes() const
{
    QStringList names;
    for (const auto &e : d->stack) {
        if (e->kind == RouteKind::Page)
            names << e->name;
    }
    return names;
}
