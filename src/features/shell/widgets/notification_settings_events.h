#pragma once

// The notification events an administrator can route: for each, who is told besides the
// people the server always tells. Events of the people-involved kind take specific users
// only; the others take roles and users.

#include <QList>
#include <QString>

struct NotificationEvent
{
    QString type; // sent as "notification_type"
    QString label;
    QString description;
    bool peopleInvolved = false;
};

namespace notification_settings {

// The 38 events in display and save order.
const QList<NotificationEvent> &events();

// An event is configured when a role or a user is chosen.
bool isConfigured(int roleCount, int userCount);
// The status line under an event's title.
QString statusText(const NotificationEvent &event, int roleCount, int userCount);
// "<configured> of <total> events configured"
QString summaryText(int configured, int total);

} // namespace notification_settings
