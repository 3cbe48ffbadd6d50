/*
 * Provides the common frame and click handling for cards that show a list above a footer link. The
 * constructor creates the list and the footer, but they are only arranged once a subclass passes
 * its header and body to setSections(). Both kinds of click close the card first and then navigate
 * from the anchor.
 */
#include "features/shell/widgets/dropdown_list_card.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_router.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBottomMargin = 4;
constexpr int kFooterHeight = 40;
} // namespace

DropdownListCard::DropdownListCard(QWidget *anchor, NotificationItemDelegate::Look look,
                                   const QString &listName, const Footer &footer, int topMargin,
                                   QWidget *parent)
    : PopoverCard(parent), m_anchor(anchor), m_topMargin(topMargin)
{
    m_list = new NotificationListView(look, this);
    m_list->setObjectName(listName);
    connect(m_list, &NotificationListView::itemClicked, this, &DropdownListCard::openItem);

    m_footer = new QPushButton(footer.text, this);
    m_footer->setObjectName(footer.objectName);
    m_footer->setCursor(Qt::PointingHandCursor);
    m_footer->setMinimumHeight(kFooterHeight);
    m_footer->setStyleSheet(notif_look::textButtonSheet(footer.color, 13));
    // Route and arguments are copied into the handler, as the footer description may be gone by
    // the time of a click.
    connect(m_footer, &QPushButton::clicked, this,
            [this, route = footer.route, args = footer.args] { closeAndPush(route, args); });
}

// Meant to be called once, because a widget can hold only one layout. The body takes the spare
// height.
void DropdownListCard::setSections(QWidget *header, QWidget *body)
{
    m_header = header;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, m_topMargin, 0, kBottomMargin);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(body, 1);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(m_footer);
}

// Has to mirror the layout in setSections(). For example, a top margin of 8, a header of 48, a
// body of 200 and a footer hint of 30, raised to its minimum of 40, give 8 + 4 + 48 + 2 + 200 + 40
// = 302.
int DropdownListCard::heightForWidth(int width) const
{
    if (!m_header)
        return PopoverCard::heightForWidth(width);
    // The margins, the header, two dividers, the body and the footer.
    return m_topMargin + kBottomMargin + m_header->sizeHint().height() + 2 + bodyHeight(width) +
           m_footer->sizeHint().expandedTo(m_footer->minimumSize()).height();
}

void DropdownListCard::openItem(const QJsonObject &item)
{
    // Copied before closing, so the step after it doesn't read this card's member; the copy turns
    // null if the anchor is destroyed.
    QPointer<QWidget> anchor = m_anchor;
    notification_ui::closePopoverOf(this);
    detach(notification_router::openNotificationTarget(anchor.data(), item));
}

void DropdownListCard::closeAndPush(const QString &route, const QVariantMap &args)
{
    QPointer<QWidget> anchor = m_anchor;
    notification_ui::closePopoverOf(this);
    // Without a navigator the card still closes, but no page opens.
    if (Navigator *nav = Navigator::of(anchor))
        detach(nav->push(route, args));
}
