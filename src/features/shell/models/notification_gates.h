#pragma once

// Who may open what a notification is about: each notification type's gate, checked by the
// notification router with the same rule as the rights the routes are registered with
// (AccessRight), and refused with the same message.

#include "core/session/access_right.h"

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

    // The same gate as a route's right.
    AccessRight right() const;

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

    // "You don't have permission to view this section."
    static QString refusalMessage();
    // Shows refusalMessage() as the notifications' notice over anchor's window.
    static void showRefusal(QWidget *anchor);
};
