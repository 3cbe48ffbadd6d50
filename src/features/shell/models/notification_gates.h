#pragma once

// Who may open the screens that notifications lead to. The one check used by the notification
// router and by the screens themselves, so that a gate holds however a screen is opened (a
// notification, a menu, the command palette, a pinned page).
//
// A gated screen calls checkOnEntry() at the start of its load:
//     if (!co_await NotificationGates::checkOnEntry(this, notification_routes::saleShareList))
//         co_return;

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

struct NotificationGate
{
    enum class Kind {
        Permission, // a super user, the CRM role ADMIN, or a holder of the permission code
        AdminOnly,  // a super user or the CRM role ADMIN
        NoGate,     // everyone
    };

    Kind kind = Kind::NoGate;
    QString permission; // Permission only

    static NotificationGate withPermission(const QString &code) { return {Kind::Permission, code}; }
    static NotificationGate adminOnly() { return {Kind::AdminOnly, {}}; }
    static NotificationGate open() { return {Kind::NoGate, {}}; }

    bool operator==(const NotificationGate &other) const
    {
        return kind == other.kind && permission == other.permission;
    }
};

class NotificationGates
{
public:
    NotificationGates() = delete;

    // Whether the signed-in user passes gate (read from the session store each time).
    static QCoro::Task<bool> allows(NotificationGate gate);

    // The gates of the notification types that open routeName, each once, in table order.
    // Every opening of the route must pass at least one of them; a list holding an open gate,
    // or an empty list (no notification leads there), means the route is not gated here.
    static QList<NotificationGate> routeGates(const QString &routeName);
    // Whether the signed-in user may open routeName.
    static QCoro::Task<bool> routeAllowed(QString routeName);

    // The entry check of a gated screen: true when it may load. When refused it shows
    // refusalMessage() over the screen and closes the screen's route when it is on top.
    static QCoro::Task<bool> checkOnEntry(QWidget *screen, QString routeName);

    // "You don't have permission to view this section."
    static QString refusalMessage();
    // Shows refusalMessage() as the notifications' notice over anchor's window.
    static void showRefusal(QWidget *anchor);
};
