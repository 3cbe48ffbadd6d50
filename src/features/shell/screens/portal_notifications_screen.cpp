/*
 * Shows one portal's notifications with an "All" and an "Unread" chip, a briefing card and a list
 * that gives way to an empty message. The base page holds the loaded items; this class derives its
 * counts and visible rows from them at each render, and its only filter state is m_unreadOnly. A
 * chip click sets that flag and renders again, while marking read changes the loaded items first
 * and renders after. The object names start with the given prefix, so each portal's widgets can be
 * told apart.
 */
#include "features/shell/screens/portal_notifications_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/error_retry_block.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_router.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/notification_briefing_card.h"
#include "features/shell/widgets/notification_chips.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The base class gets the portal, the card look and the list's name first, so list() can be placed
// in the stack below. Buttons and chips are wired here, but their texts and states come from
// renderControls().
PortalNotificationsScreen::PortalNotificationsScreen(const QString &portal, const QString &prefix,
                                                     QWidget *parent)
    : NotificationPage(portal, NotificationItemDelegate::Look::LmsCard,
                       prefix + QStringLiteral("NotificationList"), parent)
{
    setObjectName(prefix + QStringLiteral("NotificationsScreen"));
    const QColor white = notif_look::color(notif_look::white);
    const QColor blue = notif_look::color(notif_look::blue);

    // In the app bar while anything is unread.
    m_markAll = new QPushButton(tr("Mark all read"));
    m_markAll->setObjectName(prefix + QStringLiteral("MarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(white, 13));
    m_markAll->hide();
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAllRead()); });
    m_markAllSend = notification_ui::markAllGuard(this, m_markAll);

    auto *filterRow = new QWidget(this);
    const FilterChip::Colors chipColors{
        blue, white, notif_look::color(notif_look::paleBlue), blue, {}};
    m_allChip = new FilterChip({}, chipColors, filterRow);
    m_allChip->setObjectName(prefix + QStringLiteral("AllChip"));
    connect(m_allChip, &QPushButton::clicked, this, [this] { setUnreadOnly(false); });
    m_unreadChip = new FilterChip({}, chipColors, filterRow);
    m_unreadChip->setObjectName(prefix + QStringLiteral("UnreadChip"));
    connect(m_unreadChip, &QPushButton::clicked, this, [this] { setUnreadOnly(true); });
    auto *filters = new QHBoxLayout(filterRow);
    filters->setContentsMargins(16, 10, 16, 4);
    filters->setSpacing(8);
    filters->addWidget(m_allChip);
    filters->addWidget(m_unreadChip);
    filters->addStretch(1);

    m_content = new QWidget(this);
    // The card hides itself when it has nothing; the box hides it under the unread filter.
    m_briefingBox = new QWidget(m_content);
    auto *briefingLayout = new QVBoxLayout(m_briefingBox);
    briefingLayout->setContentsMargins(0, 0, 0, 0);
    m_briefing = new NotificationBriefingCard(NotificationPage::portal(), blue, m_briefingBox);
    briefingLayout->addWidget(m_briefing);
    m_listStack = new QStackedWidget(m_content);
    m_empty = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"), {}, {},
                                          m_listStack);
    // The title starts out empty and is filled in renderContent(), which uses this pointer
    // unchecked, so the label built by emptyState() must keep the name "emptyTitle".
    m_emptyText = m_empty->findChild<QLabel *>(QStringLiteral("emptyTitle"));
    m_listStack->addWidget(m_empty);
    m_listStack->addWidget(list());
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_briefingBox);
    content->addWidget(m_listStack, 1);

    Frame frame;
    frame.title = tr("Notifications");
    frame.actions = {m_markAll};
    frame.top = filterRow;
    frame.pages = {m_content};
    buildFrame(std::move(frame));
    // Has to stay last: renderControls() and renderContent() use the chips, the briefing box and
    // the stack made above, so nothing may set them off earlier.
    start();
}

int PortalNotificationsScreen::unreadCount() const
{
    return notification_ui::unreadCount(notifications());
}

// Keeps the loaded order. Nothing is cached, so an item marked read drops out of the unread view
// at the next render.
QList<QJsonObject> PortalNotificationsScreen::visibleNotifications() const
{
    if (!m_unreadOnly)
        return notifications();
    QList<QJsonObject> out;
    for (const QJsonObject &item : notifications()) {
        if (!NotificationStore::isRead(item))
            out.append(item);
    }
    return out;
}

void PortalNotificationsScreen::setUnreadOnly(bool on)
{
    m_unreadOnly = on;
    render();
}

// The loaded items change only after the marking reported success; on failure the list and its
// counts stay as they are.
QCoro::Task<> PortalNotificationsScreen::markAllRead()
{
    QPointer<PortalNotificationsScreen> self(this);
    QCoro::Task<bool> marking = notification_ui::markAllRead(m_markAllSend, portal());
    const bool done = co_await std::move(marking);
    // self is tested first because isLive() may be called only on a screen that still exists.
    if (!self || !isLive() || !done)
        co_return;
    markAllLoadedRead();
    render();
}

// The item is taken by value, so it stays valid while the target is awaited even if the loaded
// list is replaced meanwhile.
QCoro::Task<> PortalNotificationsScreen::openNotification(QJsonObject item)
{
    QPointer<PortalNotificationsScreen> self(this);
    co_await notification_router::openNotificationTarget(this, item);
    if (!self || !isLive())
        co_return;
    // An item without a usable id is opened all the same but marks nothing. The screen renders
    // only when markLoadedRead() reports true, which spares a needless rebuild of the list.
    const auto id = NotificationStore::idOf(item);
    if (id && markLoadedRead(*id))
        render();
}

void PortalNotificationsScreen::renderControls()
{
    // Counted over the whole loaded list, not the filtered one. With 12 items of which 3 are
    // unread, the chips read "All (12)" and "Unread (3)" under either filter, and the mark-all
    // button stays visible.
    const int unread = unreadCount();
    // Without an answer the chips read their names alone, never "(0)".
    const auto counted = [this](const QString &name, qsizetype count) {
        return answered() ? name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')')
                          : name;
    };
    m_allChip->setText(counted(QStringLiteral("All"), notifications().size()));
    m_unreadChip->setText(counted(QStringLiteral("Unread"), unread));
    // Both chips take their state from the one flag, so clicking the chip that is already on
    // cannot leave both off after this has run.
    m_allChip->setChecked(!m_unreadOnly);
    m_unreadChip->setChecked(m_unreadOnly);
    m_markAll->setVisible(unread > 0);
}

// Chooses between the grouped list and the empty message, whose wording depends on the filter: no
// unread items is not the same as no items at all.
void PortalNotificationsScreen::renderContent()
{
    showPage(m_content);
    m_briefingBox->setVisible(!m_unreadOnly);
    const QList<QJsonObject> visible = visibleNotifications();
    if (visible.isEmpty()) {
        // Empties the model as well, so the hidden list does not hold on to rows from the previous
        // render.
        list()->notificationModel()->clear();
        m_emptyText->setText(m_unreadOnly ? tr("No unread notifications")
                                          : tr("You're all caught up"));
        m_listStack->setCurrentWidget(m_empty);
        return;
    }
    // The rows are filled before the list is brought to the front, so the page never switches to
    // outdated ones.
    showGroups(visible);
    m_listStack->setCurrentWidget(list());
}
