#include "features/shell/widgets/portal_shell_bell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/badge_memory.h"
#include "core/session/live_state.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/notification_texts.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr QRgb kIcon = theme::onPrimary;
constexpr QRgb kBadge = theme::badge;
constexpr QRgb kRing = theme::primary;

QString memoryKey(const QString &portal)
{
    return QStringLiteral("bell.") + portal;
}
} // namespace

PortalShellBell::PortalShellBell(const QString &portal, const QString &route, const QString &icon,
                                 QWidget *parent, int pollMs)
    : HeaderIconButton(icon, QColor::fromRgba(kIcon), parent), m_portal(portal), m_route(route),
      m_live(new LiveState(this, this))
{
    setToolTip(tr("Notifications"));
    setBadgeColors(QColor::fromRgba(kBadge), QColor::fromRgba(kRing));
    // The bell of the page before this one read this count; it shows until this bell's own
    // poll answers, and stays when that poll fails.
    if (const std::optional<int> last = badge_memory::last(memoryKey(m_portal))) {
        m_unread = *last;
        m_counted = true;
        setBadgeCount(*last);
    }
    connect(this, &QAbstractButton::clicked, this, [this] { detach(open()); });

    m_timer = new QTimer(this);
    m_timer->setInterval(pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(poll()); });
}

void PortalShellBell::startPolling()
{
    detach(poll());
    m_timer->start();
}

bool PortalShellBell::isLive() const
{
    return m_live->isLive();
}

QCoro::Task<> PortalShellBell::afterPoll(QList<QJsonObject>)
{
    co_return;
}

QCoro::Task<> PortalShellBell::poll()
{
    QPointer<PortalShellBell> self(this);
    const CrmList answer = co_await CRMService::fetchNotifications(m_portal);
    if (!self || !isLive())
        co_return;
    if (!answer.ok) {
        // A failure is not an empty inbox: the badge and what follows a poll keep what they had,
        // a bell that never counted shows "!" (no badge reads as none), and the tooltip names it.
        m_error = app_messages::describeApiError(answer.error);
        if (!m_counted)
            setBadgeUnknown();
        if (isEnabled()) // a bell without its page keeps the tooltip that says so
            setToolTip(notification_ui::bellFailureTip(m_error));
        co_return;
    }
    if (!m_error.isEmpty() && isEnabled())
        setToolTip(tr("Notifications"));
    m_error.clear();
    const QList<QJsonObject> list = answer.value;
    showUnreadOf(list);
    co_await afterPoll(list);
}

void PortalShellBell::showUnreadOf(const QList<QJsonObject> &list)
{
    int unread = 0;
    for (const QJsonObject &item : list) {
        if (!NotificationStore::isRead(item))
            ++unread;
    }
    m_unread = unread;
    m_counted = true;
    setBadgeCount(unread);
    badge_memory::remember(memoryKey(m_portal), unread);
}

QCoro::Task<> PortalShellBell::open()
{
    QPointer<PortalShellBell> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(m_route))
        co_return;
    co_await nav->push(m_route);
    if (!self || !isLive())
        co_return;
    detach(poll());
}
