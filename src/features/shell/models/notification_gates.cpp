#include "features/shell/models/notification_gates.h"

AccessRight NotificationGate::right() const
{
    switch (kind) {
    case Kind::Permission:
        return AccessRight::withPermission(permission);
    case Kind::AdminOnly:
        return AccessRight::adminOnly();
    case Kind::NoGate:
        break;
    }
    return AccessRight::anyone();
}

QCoro::Task<bool> NotificationGates::allows(NotificationGate gate)
{
    return AccessRight::isHeld(gate.right());
}

QString NotificationGates::refusalMessage()
{
    return AccessRight::refusalMessage();
}

void NotificationGates::showRefusal(QWidget *anchor)
{
    AccessRight::showRefusal(anchor);
}
