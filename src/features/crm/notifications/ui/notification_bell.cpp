/*
 * Puts the unread count of the shared store on a bell button and opens a dropdown with the
 * notifications under it. The badge follows the store's change signal, while the dropdown fetches
 * a list of its own and keeps it in its list model. The two meet again in two places: a successful
 * mark-all is applied to the store, and the bell asks the store to refresh after the popover has
 * closed. Every coroutine here that goes on after a wait first checks that its widget still exists
 * and is live.
 */
#include "features/crm/notifications/ui/notification_bell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/crm/notifications/notification_router.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/notifications/ui/bell_popup_hooks.h"
#include "features/crm/notifications/ui/notification_list_model.h"
#include "features/crm/notifications/ui/notification_list_view.h"
#include "features/crm/notifications/ui/notification_look.h"
#include "features/crm/notifications/ui/notification_popover.h"
#include "features/crm/notifications/ui/notification_ui_routes.h"
#include "features/crm/notifications/ui/notification_widgets.h"
#include "features/crm/services/crm_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kPortal = QStringLiteral("CRM");
// Body heights for the pages that have no measured content, read by heightForWidth().
constexpr int kLoadingHeight = 80;
constexpr int kEmptyHeight = 180;
} // namespace

// ---- NotificationBell

NotificationBell::NotificationBell(const QColor &badgeBorderColor, const QColor &iconColor,
                                   QWidget *parent)
    : HeaderIconButton(QStringLiteral("notifications_rounded"),
                       iconColor.isValid() ? iconColor : notif_look::color(notif_look::white),
                       parent),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("notificationBell"));
    setToolTip(tr("Notifications"));
    // An invalid colour stands for "use the default", for the border here as for the icon above.
    setBadgeColors(notif_look::color(notif_look::badge),
                   badgeBorderColor.isValid() ? badgeBorderColor
                                              : notif_look::color(notif_look::white));
    // The signal reports later changes, so the count the store already holds is read once here.
    setBadgeCount(NotificationStore::instance()->unreadCount());
    connect(NotificationStore::instance(), &NotificationStore::changed, this,
            &NotificationBell::onStore);
    connect(this, &QAbstractButton::clicked, this, [this] { detach(open()); });
}

BellDropdownCard *NotificationBell::openCard() const
{
    return m_card;
}

// Show events come again whenever the page returns to the front; the flag limits this refresh to
// the first one.
void NotificationBell::showEvent(QShowEvent *event)
{
    HeaderIconButton::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires and not when it is set, because the state may change in
        // between.
        if (m_live->isLive())
            detach(NotificationStore::instance()->ensureFresh());
    });
}

// Besides the badge, every store change hands the current items to the popups, with the bell as
// their widget. A bell that is not live does neither.
void NotificationBell::onStore()
{
    if (!m_live->isLive())
        return;
    NotificationStore *store = NotificationStore::instance();
    // A failed refresh keeps the store's list, so the badge keeps its count.
    setBadgeCount(store->unreadCount());
    CrmBellPopups::offer(this, store->items());
}

QCoro::Task<> NotificationBell::open()
{
    // A second click while a card is open does nothing, and a bell without a visible place on
    // screen has nothing to anchor the popover to.
    if (m_card || !window() || !isVisible())
        co_return;
    QPointer<NotificationBell> self(this);
    auto *popover = new NotificationPopover(this, notif_look::bellBarrier, tr("Notifications"),
                                            notif_look::bellTransitionMs);
    const QRect place =
        notification_ui::placeUnderBell(NotificationPopover::anchorRect(this), window()->width());
    // The bell is passed as the anchor, through which the card later finds the navigator and opens
    // its targets.
    auto *card = new BellDropdownCard(this);
    m_card = card;
    popover->setCard(card);
    popover->setPlacement({place, notif_look::bellDropdownHeight});
    // Waits until the popover is done. A row may have led to another screen by then, so the bell
    // itself can be gone.
    co_await NotificationPopover::run(popover);
    if (!self || !self->m_live->isLive())
        co_return;
    // The card's own fetch does not write to the store, so the store is asked to catch up here.
    detach(NotificationStore::instance()->ensureFresh());
}

// ---- BellDropdownCard

BellDropdownCard::BellDropdownCard(QWidget *anchor, QWidget *parent)
    : PopoverCard(parent), m_anchor(anchor), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("bellDropdownCard"));
    const QColor blue = notif_look::color(notif_look::blue);

    m_header = new QWidget(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(14, 10, 8, 10);
    header->setSpacing(8);
    header->addWidget(
        notification_ui::iconLabel(QStringLiteral("notifications_rounded"), blue, 18, m_header));
    header->addWidget(notification_ui::textLabel(tr("Notifications"), 14.5, theme::weightBold,
                                                 notif_look::color(notif_look::textDark), m_header),
                      1);
    m_markAll = new QPushButton(tr("Mark all"), m_header);
    m_markAll->setObjectName(QStringLiteral("bellMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(blue, 12.5));
    // Stays hidden until a load has delivered at least one unread item.
    m_markAll->hide();
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAll()); });
    header->addWidget(m_markAll);

    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(new Spinner(m_loadingPage), 0, Qt::AlignCenter);
    m_emptyPage = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                              tr("You're all caught up"), {}, m_body);
    m_error = new ErrorRetryBlock(m_body);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    m_list = new NotificationListView(NotificationItemDelegate::Look::BellTile, m_body);
    m_list->setObjectName(QStringLiteral("bellList"));
    connect(m_list, &NotificationListView::itemClicked, this, &BellDropdownCard::openItem);
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_emptyPage);
    m_body->addWidget(m_error);
    m_body->addWidget(m_list);

    m_viewAll = new QPushButton(tr("View all notifications"), this);
    m_viewAll->setObjectName(QStringLiteral("bellViewAll"));
    m_viewAll->setCursor(Qt::PointingHandCursor);
    m_viewAll->setStyleSheet(notif_look::textButtonSheet(blue, 13));
    m_viewAll->setMinimumHeight(40);
    connect(m_viewAll, &QPushButton::clicked, this, &BellDropdownCard::openAll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(m_body, 1);
    layout->addWidget(notification_ui::divider(notif_look::color(notif_look::rowDivider), this));
    layout->addWidget(m_viewAll);

    // The coroutine runs at once up to its request and switches pages on the way, so it has to
    // start after the whole card is built.
    detach(load());
}

// Counts the rows of this card and not those of the store, because the two lists are fetched
// separately and can differ.
int BellDropdownCard::unreadCount() const
{
    int n = 0;
    for (const QJsonObject &item : m_list->notificationModel()->items()) {
        if (!NotificationStore::isRead(item))
            ++n;
    }
    return n;
}

// The 8 is the layout's top and bottom margin, 4 each, and the 2 is for the dividers. While
// loading, with a 44 px header and a 40 px button, this gives 8 + 44 + 2 + 80 + 40 = 174. The page
// has to be switched before updateGeometry() is called, or the old page is measured.
int BellDropdownCard::heightForWidth(int width) const
{
    int body = kLoadingHeight;
    QWidget *page = m_body->currentWidget();
    if (page == m_list)
        body = m_list->contentHeightForWidth(width);
    else if (page == m_emptyPage)
        body = kEmptyHeight;
    else if (page == m_error)
        body = m_error->sizeHint().height();
    return 8 + m_header->sizeHint().height() + 2 + body +
           m_viewAll->sizeHint().expandedTo(m_viewAll->minimumSize()).height();
}

void BellDropdownCard::showItems(const QList<QJsonObject> &items)
{
    // The model is filled first, since unreadCount() below reads from it.
    m_list->notificationModel()->setItems(items);
    m_body->setCurrentWidget(items.isEmpty() ? m_emptyPage : static_cast<QWidget *>(m_list));
    m_markAll->setVisible(unreadCount() > 0);
    updateGeometry();
}

// Each call takes a new generation number, and an answer is used if its number is still the
// latest. If call 1 is still waiting when call 2 starts, the answer to call 1 finds 2 in
// m_generation and is dropped, so it cannot overwrite newer rows.
QCoro::Task<> BellDropdownCard::load()
{
    QPointer<BellDropdownCard> self(this);
    const int generation = ++m_generation;
    m_body->setCurrentWidget(m_loadingPage);
    updateGeometry();
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    // The guarded pointer is tested first, because the other two conditions read members.
    if (!self || !m_live->isLive() || generation != m_generation)
        co_return;
    if (answer.ok) {
        showItems(answer.value);
        co_return;
    }
    // A failure is not an empty inbox.
    m_error->setMessage(app_messages::describeApiError(answer.error));
    // The error has its own page with a retry; mark-all is hidden with it, as no rows are on view
    // to act on.
    m_body->setCurrentWidget(m_error);
    m_markAll->hide();
    updateGeometry();
}

QCoro::Task<> BellDropdownCard::markAll()
{
    QPointer<BellDropdownCard> self(this);
    // Blocks a second request while the first is under way.
    m_markAll->setEnabled(false);
    const CrmOutcome outcome = co_await CRMService::markAllNotificationsRead(kPortal);
    // Applied before the check on the card, so the badge is right even if the popover was closed
    // during the request.
    if (outcome.ok)
        NotificationStore::instance()->applyAllReadLocal();
    if (!self || !m_live->isLive())
        co_return;
    // Enabled again for both outcomes, so that a failed attempt can be repeated.
    m_markAll->setEnabled(true);
    if (!outcome.ok) {
        app_messages::showErrorMessage(outcome.message.isEmpty()
                                           ? tr("Could not mark the notifications as read.")
                                           : outcome.message);
        co_return;
    }
    // The rows stay listed and change to read, so the card keeps its page and its place.
    m_list->notificationModel()->markRead();
    m_markAll->hide();
}

void BellDropdownCard::openItem(const QJsonObject &item)
{
    // The anchor is copied out first because the members must not be needed once the popover has
    // closed.
    QPointer<QWidget> anchor = m_anchor;
    notification_ui::closePopoverOf(this);
    detach(notification_router::openNotificationTarget(anchor.data(), item));
}

void BellDropdownCard::openAll()
{
    QPointer<QWidget> anchor = m_anchor;
    notification_ui::closePopoverOf(this);
    // The anchor may have been deleted by now, or may belong to no navigator; then nothing is
    // pushed.
    Navigator *nav = Navigator::of(anchor);
    if (nav)
        detach(nav->push(notification_ui_routes::notifications));
}
