#pragma once

// The frame of the drop-down cards that list notifications (the bell's and a category pill's):
// a header, a divider, the body, a divider and a footer link. A click on a row closes the card
// and opens the notification through the router from the anchor (the widget that opened the
// card), whose navigator also opens the footer's page.

#include "features/shell/widgets/notification_item_delegate.h"
#include "features/shell/widgets/notification_popover.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class NotificationListView;
class QPushButton;

class DropdownListCard : public PopoverCard
{
    Q_OBJECT
public:
    NotificationListView *list() const { return m_list; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    // The footer link: a click closes the card, then pushes route with args on the anchor's
    // navigator.
    struct Footer
    {
        QString text;
        QColor color;
        QString objectName;
        QString route;
        QVariantMap args;
    };

    // look and listName: those of the list view, which the card's body holds; topMargin: the
    // space above the header.
    DropdownListCard(QWidget *anchor, NotificationItemDelegate::Look look, const QString &listName,
                     const Footer &footer, int topMargin, QWidget *parent);

    // Lays the card out: header, a divider, body, a divider and the footer.
    void setSections(QWidget *header, QWidget *body);
    // The body's height at width (the card sizes to its rows).
    virtual int bodyHeight(int width) const = 0;

private:
    void openItem(const QJsonObject &item);
    void closeAndPush(const QString &route, const QVariantMap &args);

    QPointer<QWidget> m_anchor;
    NotificationListView *m_list = nullptr;
    QWidget *m_header = nullptr;
    QPushButton *m_footer = nullptr;
    int m_topMargin = 0;
};
