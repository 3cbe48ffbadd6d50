#pragma once

// The card a category pill opens: the unread notifications of one type from
// NotificationStore (it follows the store while open), "Mark all read" and "View all in this
// category". A row opens its notification through the router.

#include "features/crm/notifications/ui/notification_popover.h"

#include <QPointer>

class NotificationListView;
class QLabel;
class QPushButton;
class QStackedWidget;

class CategoryDropdownCard : public PopoverCard
{
    Q_OBJECT
public:
    // anchor: the widget whose navigator opens the screens (the category bar).
    CategoryDropdownCard(const QString &typeKey, QWidget *anchor, QWidget *parent = nullptr);

    QString typeKey() const { return m_type; }
    NotificationListView *list() const { return m_list; }
    int rowCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void rebuild();
    void openItem(const QJsonObject &item);
    void viewAll();
    void markAll();

    QString m_type;
    QPointer<QWidget> m_anchor;
    QWidget *m_header = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_markAll = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_empty = nullptr;
    NotificationListView *m_list = nullptr;
    QPushButton *m_viewAll = nullptr;
};
