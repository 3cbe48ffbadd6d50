/*
 * Runs a chain of coroutine steps: fetch the list, count what is unread, pass the list to the lead
 * alerts, then offer the pop-ups in turn. The constructor, the timer, a return from the
 * notifications page and a reminder that was shown all start the same poll(), detached. A co_await
 * may outlast the button, so a QPointer and LiveState are tested before members are used again.
 */
#include "features/dashboard/lms_notification_bell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/notifications/ui/notification_look.h"
#include "features/crm/services/crm_service.h"
#include "features/dashboard/lms_bell_popups.h"
#include "features/dashboard/lms_notification_routes.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kPortal = QStringLiteral("LMS");
} // namespace

LmsNotificationBell::LmsNotificationBell(QWidget *parent, int pollMs)
    : HeaderIconButton(QStringLiteral("notifications_none_rounded"),
                       notif_look::color(notif_look::white), parent),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsNotificationBell"));
    setToolTip(tr("Notifications"));
    setBadgeColors(notif_look::color(notif_look::badge), notif_look::color(notif_look::blue));
    connect(this, &QAbstractButton::clicked, this, [this] { detach(open()); });

    m_timer = new QTimer(this);
    m_timer->setInterval(pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(poll()); });
    // The timer first fires after a whole interval, so this call gives the badge its first count
    // without that wait.
    detach(poll());
    m_timer->start();
}

QCoro::Task<> LmsNotificationBell::poll()
{
    QPointer<LmsNotificationBell> self(this);
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    // The QPointer is tested first: if the button was destroyed during the wait, || stops before
    // m_live is read through a dangling this.
    if (!self || !m_live->isLive())
        co_return;
    if (!answer.ok) {
        // A failure is not an empty inbox: the badge and the reminders keep what they had.
        m_error = app_messages::describeApiError(answer.error);
        co_return;
    }
    m_error.clear();
    const QList<QJsonObject> list = answer.value;
    int unread = 0;
    for (const QJsonObject &item : list) {
        if (!NotificationStore::isRead(item))
            ++unread;
    }
    m_unread = unread;
    setBadgeCount(unread);

    co_await WhatsAppLeadAlerts::update(list);
    if (!self || !m_live->isLive())
        co_return;
    bool shown = false;
    try {
        shown = co_await LmsBellPopups::maybeShowReminders(this, list);
    } catch (...) {
        // The pop-up reports its own failures.
    }
    if (!self || !m_live->isLive())
        co_return;
    // A shown reminder ends this run and starts a new one, which counts the badge from a fresh
    // list. The restarts stop at the first run whose reminder step shows nothing or throws, and
    // that run goes on to the departed leads.
    if (shown) {
        detach(poll());
        co_return;
    }
    try {
        co_await LmsBellPopups::maybeShowDepartedLeads(this);
    } catch (...) {
    }
}

QCoro::Task<> LmsNotificationBell::open()
{
    QPointer<LmsNotificationBell> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(lms_notification_routes::notifications))
        co_return;
    co_await nav->push(lms_notification_routes::notifications);
    if (!self || !m_live->isLive())
        co_return;
    detach(poll());
}
