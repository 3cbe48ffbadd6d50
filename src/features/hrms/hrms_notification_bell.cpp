#include "features/hrms/hrms_notification_bell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/services/crm_service.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kPortal = QStringLiteral("HRMS");
constexpr QRgb kIcon = 0xFFFFFFFF;
constexpr QRgb kBadge = 0xFFE11D48;
constexpr QRgb kRing = 0xFF004B93;
} // namespace

HrmsNotificationBell::HrmsNotificationBell(QWidget *parent, int pollMs)
    : HeaderIconButton(QStringLiteral("notifications_none_outlined"), QColor::fromRgba(kIcon),
                       parent),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("hrmsNotificationBell"));
    setToolTip(tr("Notifications"));
    setBadgeColors(QColor::fromRgba(kBadge), QColor::fromRgba(kRing));
    connect(this, &QAbstractButton::clicked, this, [this] { detach(open()); });

    m_timer = new QTimer(this);
    m_timer->setInterval(pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(poll()); });
    detach(poll());
    m_timer->start();
}

void HrmsNotificationBell::showEvent(QShowEvent *event)
{
    HeaderIconButton::showEvent(event);
    // The notifications page belongs to the HRMS screens; without it the bell only counts.
    Navigator *nav = Navigator::of(this);
    setEnabled(nav && nav->hasRoute(hrms_routes::notifications));
}

QCoro::Task<> HrmsNotificationBell::poll()
{
    QPointer<HrmsNotificationBell> self(this);
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    if (!self || !m_live->isLive())
        co_return;
    if (!answer.ok) {
        // A failure is not an empty inbox: the badge keeps what it had.
        m_error = app_messages::describeApiError(answer.error);
        co_return;
    }
    m_error.clear();
    int unread = 0;
    for (const QJsonObject &item : answer.value) {
        if (!NotificationStore::isRead(item))
            ++unread;
    }
    m_unread = unread;
    setBadgeCount(unread);
}

QCoro::Task<> HrmsNotificationBell::open()
{
    QPointer<HrmsNotificationBell> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(hrms_routes::notifications))
        co_return;
    co_await nav->push(hrms_routes::notifications);
    if (!self || !m_live->isLive())
        co_return;
    detach(poll());
}
