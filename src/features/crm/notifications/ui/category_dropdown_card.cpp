/*
 * Shows the unread notifications of one type in a popover and keeps them in step with the shared
 * store. Each change signal of the store runs a full rebuild, which refilters the items, picks the
 * list or the empty page and asks for a new height. The actions close the popover first and then
 * start their work detached, so they copy what they need from the card beforehand. Navigation goes
 * through the anchor widget, which is held by a guarded pointer.
 */
#include "features/crm/notifications/ui/category_dropdown_card.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/icons.h"
#include "features/crm/notifications/notification_router.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/notifications/notification_style.h"
#include "features/crm/notifications/ui/notification_list_model.h"
#include "features/crm/notifications/ui/notification_list_view.h"
#include "features/crm/notifications/ui/notification_look.h"
#include "features/crm/notifications/ui/notification_ui_routes.h"
#include "features/crm/notifications/ui/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The empty page has no rows to measure, so heightForWidth() uses this fixed height for it.
constexpr int kEmptyHeight = 160;
constexpr int kHeaderCircle = 26;
} // namespace

CategoryDropdownCard::CategoryDropdownCard(const QString &typeKey, QWidget *anchor, QWidget *parent)
    : PopoverCard(parent), m_type(typeKey), m_anchor(anchor)
{
    setObjectName(QStringLiteral("categoryDropdownCard"));
    const QColor tone = notification_style::notifTypeColor(typeKey);

    m_header = new QWidget(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(14, 12, 10, 10);
    header->setSpacing(8);
    auto *circle = new QLabel(m_header);
    circle->setFixedSize(kHeaderCircle, kHeaderCircle);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(
        icons::icon(notification_style::notifTypeIcon(typeKey), tone, 15).pixmap(15, 15));
    // The radius is half the side, 26 / 2 = 13, which turns the square label into a circle.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(notif_look::css(notif_look::withAlpha(tone, 0.14)))
                              .arg(kHeaderCircle / 2));
    header->addWidget(circle);
    QLabel *title = notification_ui::textLabel(notification_style::notifTypeLabel(typeKey), 14,
                                               theme::weightBold,
                                               notif_look::color(notif_look::textDark), m_header);
    title->setObjectName(QStringLiteral("categoryTitle"));
    // Without an explicit minimum a label insists on its full text width; 1 lets a long title
    // shrink before the count and the button are squeezed.
    title->setMinimumWidth(1);
    header->addWidget(title, 1);
    m_count = new QLabel(m_header);
    m_count->setObjectName(QStringLiteral("categoryCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(notif_look::font(11, theme::weightBold));
    m_count->setStyleSheet(notif_look::tagSheet(tone, notif_look::withAlpha(tone, 0.12)));
    header->addWidget(m_count);
    m_markAll = new QPushButton(tr("Mark all read"), m_header);
    m_markAll->setObjectName(QStringLiteral("categoryMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(notif_look::color(notif_look::blue), 12));
    connect(m_markAll, &QPushButton::clicked, this, &CategoryDropdownCard::markAll);
    header->addWidget(m_markAll);

    m_body = new QStackedWidget(this);
    m_empty = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                          tr("No new notifications"), {}, m_body);
    m_list = new NotificationListView(NotificationItemDelegate::Look::CategoryTile, m_body);
    m_list->setObjectName(QStringLiteral("categoryList"));
    connect(m_list, &NotificationListView::itemClicked, this, &CategoryDropdownCard::openItem);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_list);

    m_viewAll = new QPushButton(tr("View all in this category"), this);
    m_viewAll->setObjectName(QStringLiteral("categoryViewAll"));
    m_viewAll->setCursor(Qt::PointingHandCursor);
    m_viewAll->setMinimumHeight(40);
    m_viewAll->setStyleSheet(notif_look::textButtonSheet(tone, 13));
    connect(m_viewAll, &QPushButton::clicked, this, &CategoryDropdownCard::viewAll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(m_body, 1);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(m_viewAll);

    // The card is the receiver, so the connection ends with it. The first rebuild() comes last
    // because it uses the list, the count, the button and the pages.
    connect(NotificationStore::instance(), &NotificationStore::changed, this,
            &CategoryDropdownCard::rebuild);
    rebuild();
}

int CategoryDropdownCard::rowCount() const
{
    return m_list->notificationModel()->rowCount();
}

// Starts from the store every time, so an item that was read elsewhere drops out of the list at
// the next change signal. The page is switched before updateGeometry(), because heightForWidth()
// measures the current page.
void CategoryDropdownCard::rebuild()
{
    QList<QJsonObject> unread;
    for (const QJsonObject &item : NotificationStore::instance()->byType(m_type)) {
        if (!NotificationStore::isRead(item))
            unread.append(item);
    }
    m_list->notificationModel()->setItems(unread);
    m_count->setText(QString::number(unread.size()));
    m_markAll->setVisible(!unread.isEmpty());
    // The cast gives both branches of the conditional the common type QWidget pointer.
    m_body->setCurrentWidget(unread.isEmpty() ? m_empty : static_cast<QWidget *>(m_list));
    updateGeometry();
}

// Adds up the fixed parts and the current page. The 6 is the layout's margins, 2 above and 4
// below, and the 2 is for the dividers. With a 44 px header, the empty page and a 40 px button the
// result is 6 + 44 + 2 + 160 + 40 = 252.
int CategoryDropdownCard::heightForWidth(int width) const
{
    const int body =
        m_body->currentWidget() == m_list ? m_list->contentHeightForWidth(width) : kEmptyHeight;
    // A size hint does not include the minimum height set on the button, so the larger of the two
    // is taken.
    return 6 + m_header->sizeHint().height() + 2 + body +
           m_viewAll->sizeHint().expandedTo(m_viewAll->minimumSize()).height();
}

void CategoryDropdownCard::markAll()
{
    // Copied before the popover closes, so that the store call does not depend on the card still
    // existing.
    const QString type = m_type;
    notification_ui::closePopoverOf(this);
    detach(NotificationStore::instance()->markAllReadOfType(type));
}

void CategoryDropdownCard::openItem(const QJsonObject &item)
{
    // The local guarded pointer outlives the card and turns null if the anchor itself is deleted.
    QPointer<QWidget> anchor = m_anchor;
    notification_ui::closePopoverOf(this);
    detach(notification_router::openNotificationTarget(anchor.data(), item));
}

void CategoryDropdownCard::viewAll()
{
    QPointer<QWidget> anchor = m_anchor;
    const QString type = m_type;
    notification_ui::closePopoverOf(this);
    // The navigator is looked up after closing; when the anchor leads to none, the popover just
    // closes. The type travels along as a route argument.
    if (Navigator *nav = Navigator::of(anchor)) {
        const QVariantMap args{{notification_ui_routes::argType, type}};
        detach(nav->push(notification_ui_routes::notifications, args));
    }
}
