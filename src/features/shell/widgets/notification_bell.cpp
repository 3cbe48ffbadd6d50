/*
 * Shows the unread count of the shared NotificationStore on a bell button and opens a card with a
 * separately fetched list. Store changes reach the bell through onStore(), which redraws the badge
 * and offers the items to the pop-ups. The card runs its own load() into a LoadedStateView, whose
 * phase also decides the card's height. Marking all as read goes to the server first, then to the
 * store and the card's rows. Each coroutine checks after its wait that its widget still exists and
 * is live before touching it.
 */
#include "features/shell/widgets/notification_bell.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/notification_look.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/bell_popup_hooks.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_popover.h"
#include "features/shell/widgets/notification_texts.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Used for both the fetch and "Mark all", so the button acts on the same portal's notifications
// that the card lists.
const QString kPortal = QStringLiteral("CRM");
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
    setBadgeColors(notif_look::color(notif_look::badge),
                   badgeBorderColor.isValid() ? badgeBorderColor
                                              : notif_look::color(notif_look::white));
    // The store may already hold a list and send no change soon, so the badge is filled at once.
    showCount();
    connect(NotificationStore::instance(), &NotificationStore::changed, this,
            &NotificationBell::onStore);
    connect(this, &QAbstractButton::clicked, this, [this] { detach(open()); });
}

BellDropdownCard *NotificationBell::openCard() const
{
    return m_card;
}

void NotificationBell::showEvent(QShowEvent *event)
{
    HeaderIconButton::showEvent(event);
    // A widget gets a show event each time it reappears; only the first one asks the store here.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(NotificationStore::instance()->ensureFresh());
    });
}

void NotificationBell::onStore()
{
    if (!m_live->isLive())
        return;
    NotificationStore *store = NotificationStore::instance();
    showCount();
    CrmBellPopups::offer(this, store->items());
}

void NotificationBell::showCount()
{
    // A failed refresh keeps the store's list, so the badge keeps its count; a store that
    // never loaded shows "!" (no badge reads as none). The tooltip names the failure.
    NotificationStore *store = NotificationStore::instance();
    setBadgeCount(store->unreadCount());
    // Comes after setBadgeCount(), so that the unknown mark replaces the count of a store that has
    // no list yet.
    if (store->hasError() && !store->loaded())
        setBadgeUnknown();
    setToolTip(store->hasError()
                   ? notification_ui::bellFailureTip(app_messages::describeApiError(store->error()))
                   : tr("Notifications"));
}

QCoro::Task<> NotificationBell::open()
{
    // m_card is set while a card is open, so a second click does not stack another one. It is a
    // QPointer and turns null when the card is destroyed, which lets the bell open again.
    if (m_card || !window() || !isVisible())
        co_return;
    // The bell can be destroyed while its popover is open, and the code after the wait uses its
    // members.
    QPointer<NotificationBell> self(this);
    auto *popover = new NotificationPopover(this, notif_look::bellBarrier, tr("Notifications"),
                                            notif_look::bellTransitionMs);
    const QRect place =
        notification_ui::placeUnderBell(NotificationPopover::anchorRect(this), window()->width());
    // The bell is passed as the anchor, not as the parent. The card starts without a parent and is
    // handed to the popover below.
    auto *card = new BellDropdownCard(this);
    m_card = card;
    popover->setCard(card);
    popover->setPlacement({place, notif_look::bellDropdownHeight});
    co_await NotificationPopover::run(popover);
    if (!self || !self->m_live->isLive())
        co_return;
    detach(NotificationStore::instance()->ensureFresh());
}

// ---- BellDropdownCard

BellDropdownCard::BellDropdownCard(QWidget *anchor, QWidget *parent)
    : DropdownListCard(anchor, NotificationItemDelegate::Look::BellTile, QStringLiteral("bellList"),
                       {tr("View all notifications"),
                        notif_look::color(notif_look::blue),
                        QStringLiteral("bellViewAll"),
                        notification_ui_routes::notifications,
                        {}},
                       4, parent),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("bellDropdownCard"));
    const QColor blue = notif_look::color(notif_look::blue);

    auto *headerBox = new QWidget(this);
    auto *header = new QHBoxLayout(headerBox);
    header->setContentsMargins(14, 10, 8, 10);
    header->setSpacing(8);
    header->addWidget(
        notification_ui::iconLabel(QStringLiteral("notifications_rounded"), blue, 18, headerBox));
    header->addWidget(notification_ui::textLabel(tr("Notifications"), 14.5, theme::weightBold,
                                                 notif_look::color(notif_look::textDark),
                                                 headerBox),
                      1);
    m_markAll = new QPushButton(tr("Mark all"), headerBox);
    m_markAll->setObjectName(QStringLiteral("bellMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(blue, 12.5));
    // Stays hidden until showItems() finds an unread row.
    m_markAll->hide();
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAll()); });
    m_markAllSend = notification_ui::markAllGuard(this, m_markAll);
    header->addWidget(m_markAll);

    m_emptyPage = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                              tr("You're all caught up"), {}, this);
    m_state = new LoadedStateView(list(), this);
    m_state->setObjectName(QStringLiteral("bellState"));
    m_state->setEmptyWidget(m_emptyPage);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The card is placed for the page on show.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { updateGeometry(); });

    setSections(headerBox, m_state);

    // Must stay last: the coroutine runs inside the constructor up to its first wait, and that
    // part already uses m_state and m_markAll.
    detach(load());
}

int BellDropdownCard::unreadCount() const
{
    // Counts the rows this card fetched, which can differ from the store's count on the badge.
    return notification_ui::unreadCount(list()->notificationModel()->items());
}

// The height follows the phase: the rows' own height, a fixed height for an empty list or a
// running load, or the error block's size hint. The note about skipped entries is added for rows
// and for an empty list, so a 24 high note over an empty list gives 204.
int BellDropdownCard::bodyHeight(int width) const
{
    using Phase = LoadedStateView::Phase;
    const auto *skipped = m_state->findChild<QWidget *>(QStringLiteral("loadedStateSkipped"));
    // isHidden() tells whether the note itself was hidden. isVisible() would also be false while
    // the card is not on screen yet, and the note would be left out of the height.
    const int note = skipped && !skipped->isHidden() ? skipped->heightForWidth(width) : 0;
    switch (m_state->phase()) {
    case Phase::Rows:
    case Phase::Stale:
        return note + list()->contentHeightForWidth(width);
    case Phase::Empty:
        return note + kEmptyHeight;
    case Phase::Failed:
        return m_state->findChild<QWidget *>(QStringLiteral("loadedStateError"))
            ->sizeHint()
            .height();
    case Phase::Idle:
    case Phase::Loading:
        break;
    }
    return kLoadingHeight;
}

void BellDropdownCard::showItems(int load, const QList<QJsonObject> &items, int skipped)
{
    // The rows go in before succeed(), because a phase change makes the layout ask for
    // bodyHeight(), which measures them.
    list()->notificationModel()->setItems(items);
    m_state->succeed(load, items.size(), skipped);
    m_markAll->setVisible(unreadCount() > 0);
    // The number of rows can change while the phase stays the same, so the geometry is refreshed
    // here as well.
    updateGeometry();
}

QCoro::Task<> BellDropdownCard::load()
{
    QPointer<BellDropdownCard> self(this);
    // The number identifies this load. If another one begins during the wait, isCurrent() rejects
    // this answer, so an older list cannot overwrite a newer one.
    const int load = m_state->begin();
    // Hidden during a load and left hidden by a failure; showItems() brings it back.
    m_markAll->hide();
    updateGeometry();
    auto task = CRMService::fetchNotifications(kPortal);
    const CrmList answer = co_await std::move(task);
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    if (answer.ok) {
        showItems(load, answer.value, answer.skipped);
        co_return;
    }
    // A failure is not an empty inbox.
    m_state->fail(load, app_messages::describeApiError(answer.error));
    updateGeometry();
}

QCoro::Task<> BellDropdownCard::markAll()
{
    QPointer<BellDropdownCard> self(this);
    QCoro::Task<bool> marking = notification_ui::markAllRead(m_markAllSend, kPortal);
    const bool done = co_await std::move(marking);
    // Done before the check on the card: the server has accepted the change, so the badge has to
    // follow even if the card was closed during the wait.
    if (done)
        NotificationStore::instance()->applyAllReadLocal();
    if (!self || !m_live->isLive() || !done)
        co_return;
    // The card's rows are a separate copy from the store's list, so they are marked here without
    // another fetch.
    list()->notificationModel()->markRead();
    m_markAll->hide();
}
