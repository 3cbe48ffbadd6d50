#pragma once

// The fixed table of notification types the router can open: each type's gate, its default
// route and, for some types, the route that opens the record named by the item's object id or
// the chat named by its redirect address.

#include "features/shell/models/notification_gates.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

struct NotificationTarget
{
    NotificationGate gate;
    QString route;    // the default screen
    QVariantMap args; // its arguments
    // The screen of the record named by an integer object_id; empty when the type has none.
    QString objectRoute;
    QString objectArg;      // the argument that carries the object id
    QVariantMap objectArgs; // the object screen's other arguments
    // The WhatsApp inbox on the "phone" query parameter of redirect_url.
    bool redirectPhone = false;
};

namespace notification_targets {

// The entry of type (exactly as sent), or null when the type has no screen.
const NotificationTarget *find(const QString &type);
// Every entry in table order.
const QList<QPair<QString, NotificationTarget>> &all();

} // namespace notification_targets
