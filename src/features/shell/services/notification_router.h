#pragma once

// Opens what a notification is about. Every place that lets the user open a notification (the
// bell, the category bar, the notification screens, reminder pop-ups) hands the item to
// openNotificationTarget, which marks it read, looks its type up in the target table, checks
// the type's gate and pushes the owning area's route by name.

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class QWidget;
struct NotificationTarget;

namespace notification_router {

// Marks item read (on the device at once, then on the server; an item already read or without
// a whole-number id makes no call), then opens its screen on context's navigator and completes
// when that screen is closed again. A type without a screen, a refused gate and a route this
// build does not have end in a message instead. When context is gone by the time the screen
// would open, nothing more happens. context may be null: the application's navigator is used.
QCoro::Task<> openNotificationTarget(QWidget *context, QJsonObject item);

// "No screen available for this notification."
QString noScreenMessage();

struct Destination
{
    QString route;
    QVariantMap args;
};
// The route and arguments item opens for target, first match wins: the WhatsApp inbox on the
// "phone" of redirect_url, the record screen for an integer object_id, the default screen.
Destination destinationFor(const NotificationTarget &target, const QJsonObject &item);

} // namespace notification_router
