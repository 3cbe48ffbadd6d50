#pragma once

// Small building blocks shared by the notification controls.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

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

} // namespace notification_ui
