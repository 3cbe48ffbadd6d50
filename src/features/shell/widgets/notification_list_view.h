#pragma once

// A virtualised list of notifications: a NotificationListModel painted by a
// NotificationItemDelegate. A click on an item row (headers do nothing) emits itemClicked.

#include "features/shell/widgets/notification_item_delegate.h"

#include <QJsonObject>
#include <QListView>

class NotificationListModel;

class NotificationListView : public QListView
{
    Q_OBJECT
public:
    NotificationListView(NotificationItemDelegate::Look look, QWidget *parent = nullptr);

    NotificationListModel *notificationModel() const { return m_model; }
    NotificationItemDelegate *notificationDelegate() const { return m_delegate; }

    // The height of all rows at the view's current width (drop-downs size to their rows).
    int contentHeight() const;
    // The height of all rows at width.
    int contentHeightForWidth(int width) const;
    // The rectangle of row in viewport coordinates (tests click there).
    QRect rowRect(int row) const;

signals:
    void itemClicked(const QJsonObject &item);

private:
    NotificationListModel *m_model = nullptr;
    NotificationItemDelegate *m_delegate = nullptr;
};
