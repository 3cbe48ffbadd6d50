#include "features/shell/widgets/notification_bell.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/notification_look.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/bell_popup_hooks.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_popover.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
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
    setToolTip(tr("Notifications"));
    setBadgeColors(notif_look::color(notif_look::badge),
                   badgeBorderColor.isValid() ? badgeBorderColor
                                              : notif_look::color(notif_look::white));
    setBadgeCount(NotificationStore::instance()->unreadCount());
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
    // A failed refresh keeps the store's list, so the badge keeps its count.
    setBadgeCount(store->unreadCount());
    CrmBellPopups::offer(this, store->items());
}

QCoro::Task<> NotificationBell::open()
{
    if (m_card || !window() || !isVisible())
        co_return;
    QPointer<NotificationBell> self(this);
    auto *popover = new NotificationPopover(this, notif_look::bellBarrier, tr("Notifications"),
                                            notif_look::bellTransitionMs);
    const QRect place =
        notification_ui::placeUnderBell(NotificationPopover::anchorRect(this), window()->width());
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
    m_markAll->hide();
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAll()); });
    m_markAllSend = notification_ui::markAllGuard(this, m_markAll);
    header->addWidget(m_markAll);

    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(new Spinner(m_loadingPage), 0, Qt::AlignCenter);
    m_emptyPage = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                              tr("You're all caught up"), {}, m_body);
    m_error = new ErrorRetryBlock(m_body);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_emptyPage);
    m_body->addWidget(m_error);
    m_body->addWidget(list());

    setSections(headerBox, m_body);

    detach(load());
}

int BellDropdownCard::unreadCount() const
{
    return notification_ui::unreadCount(list()->notificationModel()->items());
}

int BellDropdownCard::bodyHeight(int width) const
{
    QWidget *page = m_body->currentWidget();
    if (page == list())
        return list()->contentHeightForWidth(width);
    if (page == m_emptyPage)
        return kEmptyHeight;
    if (page == m_error)
        return m_error->sizeHint().height();
    return kLoadingHeight;
}

void BellDropdownCard::showItems(const QList<QJsonObject> &items)
{
    list()->notificationModel()->setItems(items);
    m_body->setCurrentWidget(items.isEmpty() ? m_emptyPage : static_cast<QWidget *>(list()));
    m_markAll->setVisible(unreadCount() > 0);
    updateGeometry();
}

QCoro::Task<> BellDropdownCard::load()
{
    QPointer<BellDropdownCard> self(this);
    const int generation = m_loads.begin();
    m_body->setCurrentWidget(m_loadingPage);
    updateGeometry();
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    if (!self || !m_live->isLive() || !m_loads.isCurrent(generation))
        co_return;
    if (answer.ok) {
        showItems(answer.value);
        co_return;
    }
    // A failure is not an empty inbox.
    m_error->setMessage(app_messages::describeApiError(answer.error));
    m_body->setCurrentWidget(m_error);
    m_markAll->hide();
    updateGeometry();
}

QCoro::Task<> BellDropdownCard::markAll()
{
    QPointer<BellDropdownCard> self(this);
    QCoro::Task<bool> marking = notification_ui::markAllRead(m_markAllSend, kPortal);
    const bool done = co_await std::move(marking);
    if (done)
        NotificationStore::instance()->applyAllReadLocal();
    if (!self || !m_live->isLive() || !done)
        co_return;
    list()->notificationModel()->markRead();
    m_markAll->hide();
}
