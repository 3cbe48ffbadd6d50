#include "features/shell/models/notification_gates.h"

#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/models/notification_targets.h"

#include <QPointer>
#include <QWidget>

namespace {

QCoro::Task<bool> isCrmAdmin()
{
    if (co_await TokenStorage::isSuperUser())
        co_return true;
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    co_return role && role->trimmed().toUpper() == QLatin1String("ADMIN");
}

} // namespace

QCoro::Task<bool> NotificationGates::allows(NotificationGate gate)
{
    // A session store that cannot be read refuses.
    try {
        switch (gate.kind) {
        case NotificationGate::Kind::NoGate:
            co_return true;
        case NotificationGate::Kind::AdminOnly:
            co_return co_await isCrmAdmin();
        case NotificationGate::Kind::Permission:
            co_return co_await TokenStorage::hasCrmPermission(gate.permission);
        }
    } catch (const std::exception &) {
    }
    co_return false;
}

QList<NotificationGate> NotificationGates::routeGates(const QString &routeName)
{
    QList<NotificationGate> gates;
    for (const auto &entry : notification_targets::all()) {
        const NotificationTarget &t = entry.second;
        if (t.route != routeName && t.objectRoute != routeName)
            continue;
        if (!gates.contains(t.gate))
            gates.append(t.gate);
    }
    return gates;
}

QCoro::Task<bool> NotificationGates::routeAllowed(QString routeName)
{
    const QList<NotificationGate> gates = routeGates(routeName);
    if (gates.isEmpty())
        co_return true;
    for (const NotificationGate &gate : gates) {
        if (gate.kind == NotificationGate::Kind::NoGate)
            co_return true;
    }
    for (const NotificationGate &gate : gates) {
        if (co_await allows(gate))
            co_return true;
    }
    co_return false;
}

QCoro::Task<bool> NotificationGates::checkOnEntry(QWidget *screen, QString routeName)
{
    QPointer<QWidget> guard(screen);
    const bool allowed = co_await routeAllowed(routeName);
    if (allowed)
        co_return true;
    if (!guard)
        co_return false;
    showRefusal(guard);
    Navigator *nav = Navigator::of(guard);
    QWidget *page = nav ? nav->currentPage() : nullptr;
    if (page && (page == guard || page->isAncestorOf(guard)))
        nav->pop();
    co_return false;
}

QString NotificationGates::refusalMessage()
{
    return QStringLiteral("You don't have permission to view this section.");
}

void NotificationGates::showRefusal(QWidget *anchor)
{
    notification_style::showNotice(anchor, refusalMessage());
}
