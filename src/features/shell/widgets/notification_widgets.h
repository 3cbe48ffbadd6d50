#pragma once

// Small building blocks shared by the notification controls.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QWidget;

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

namespace notification_ui {

// A label showing a Material icon in color at size.
QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent = nullptr);
// A 1-pixel horizontal line.
QFrame *divider(const QColor &color, QWidget *parent = nullptr);
// The centred empty state: a large icon, a title and an optional line under it. The title
// label is named "emptyTitle", the line "emptySubtitle".
QWidget *emptyState(const QString &icon, const QString &title, const QString &subtitle = {},
                    QWidget *parent = nullptr);
// A plain-text label in font size and weight.
QLabel *textLabel(const QString &text, qreal size, int weight, const QColor &color,
                  QWidget *parent = nullptr);

// How many of items are unread ("is_read" not true).
int unreadCount(const QList<QJsonObject> &items);
// Tells the user that "mark all read" was refused: the server's reason, or a general line.
void showMarkAllFailure(const QString &serverMessage);

// "Mark all read" of a portal as a send step, and its check after a time-out: the portal's
// notifications again, settled when none is left unread.
QCoro::Task<send::Outcome> sendMarkAllRead(QString portal);
QCoro::Task<send::CheckResult> checkAllRead(QString portal);
// The guard of one "mark all" control: the control is locked while it runs.
send::SendGuard *markAllGuard(QObject *owner, QWidget *control);
// Sends "mark all read" through guard; true when it is known to be done.
QCoro::Task<bool> markAllRead(send::SendGuard *guard, QString portal);

} // namespace notification_ui
