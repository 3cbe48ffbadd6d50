#include "features/shell/widgets/category_dropdown_card.h"

#include "core/widgets/elided_label.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr int kEmptyHeight = 160;
constexpr int kHeaderCircle = 26;
} // namespace

CategoryDropdownCard::CategoryDropdownCard(const QString &typeKey, QWidget *anchor, QWidget *parent)
    : DropdownListCard(anchor, NotificationItemDelegate::Look::CategoryTile,
                       QStringLiteral("categoryList"),
                       {tr("View all in this category"),
                        notification_style::notifTypeColor(typeKey),
                        QStringLiteral("categoryViewAll"),
                        notification_ui_routes::notifications,
                        {{notification_ui_routes::argType, typeKey}}},
                       2, parent),
      m_type(typeKey)
{
    setObjectName(QStringLiteral("categoryDropdownCard"));
    const QColor tone = notification_style::notifTypeColor(typeKey);

    auto *headerBox = new QWidget(this);
    auto *header = new QHBoxLayout(headerBox);
    header->setContentsMargins(14, 12, 10, 10);
    header->setSpacing(8);
    auto *circle = new QLabel(headerBox);
    circle->setFixedSize(kHeaderCircle, kHeaderCircle);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(
        icons::icon(notification_style::notifTypeIcon(typeKey), tone, 15).pixmap(15, 15));
    circle->setStyleSheet(
        notif_look::roundedFillSheet(notif_look::withAlpha(tone, 0.14), kHeaderCircle / 2));
    header->addWidget(circle);
    // A type without a label of its own shows its code, which can be longer than the card has
    // room for: cut with an ellipsis, the whole of it in the tooltip.
    auto *title = new ElidedLabel(notification_style::notifTypeLabel(typeKey), headerBox);
    title->setFont(notif_look::font(14, theme::weightBold));
    QPalette titleColours = title->palette();
    titleColours.setColor(QPalette::WindowText, notif_look::color(notif_look::textDark));
    title->setPalette(titleColours);
    title->setObjectName(QStringLiteral("categoryTitle"));
    header->addWidget(title, 1);
    m_count = new QLabel(headerBox);
    m_count->setObjectName(QStringLiteral("categoryCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(notif_look::font(11, theme::weightBold));
    m_count->setStyleSheet(notif_look::tagSheet(tone, notif_look::withAlpha(tone, 0.12)));
    header->addWidget(m_count);
    m_markAll = new QPushButton(tr("Mark all read"), headerBox);
    m_markAll->setObjectName(QStringLiteral("categoryMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(notif_look::color(notif_look::blue), 12));
    connect(m_markAll, &QPushButton::clicked, this, &CategoryDropdownCard::markAll);
    header->addWidget(m_markAll);

    m_body = new QStackedWidget(this);
    m_empty = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                          tr("No new notifications"), {}, m_body);
    m_body->addWidget(m_empty);
    m_body->addWidget(list());

    setSections(headerBox, m_body);

    connect(NotificationStore::instance(), &NotificationStore::changed, this,
            &CategoryDropdownCard::rebuild);
    rebuild();
}

int CategoryDropdownCard::rowCount() const
{
    return list()->notificationModel()->rowCount();
}

void CategoryDropdownCard::rebuild()
{
    QList<QJsonObject> unread;
    for (const QJsonObject &item : NotificationStore::instance()->byType(m_type)) {
        if (!NotificationStore::isRead(item))
            unread.append(item);
    }
    list()->notificationModel()->setItems(unread);
    m_count->setText(QString::number(unread.size()));
    m_markAll->setVisible(!unread.isEmpty());
    m_body->setCurrentWidget(unread.isEmpty() ? m_empty : static_cast<QWidget *>(list()));
    updateGeometry();
}

int CategoryDropdownCard::bodyHeight(int width) const
{
    return m_body->currentWidget() == list() ? list()->contentHeightForWidth(width) : kEmptyHeight;
}

void CategoryDropdownCard::markAll()
{
    const QString type = m_type;
    notification_ui::closePopoverOf(this);
    detach(NotificationStore::instance()->markAllReadOfType(type));
}
