/*
 * Extends the shared portal bell with the work that follows each LMS poll: lead alerts first, then
 * pop-ups.
 */
#include "features/lms/widgets/lms_notification_bell.h"

#include "core/async.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "features/lms/lms_notification_routes.h"
#include "features/lms/widgets/lms_bell_popups.h"

#include <QPointer>

LmsNotificationBell::LmsNotificationBell(QWidget *parent, int pollMs)
    : PortalShellBell(QStringLiteral("LMS"), lms_notification_routes::notifications,
                      QStringLiteral("notifications_none_rounded"), parent, pollMs)
{
    setObjectName(QStringLiteral("lmsNotificationBell"));
    // Called in this body, when the base is complete, so that polls reach this class's afterPoll.
    startPolling();
}

QCoro::Task<> LmsNotificationBell::afterPoll(QList<QJsonObject> list)
{
    // The bell can be destroyed during any await, so it is tested again after each one before
    // members are used.
    QPointer<LmsNotificationBell> self(this);
    co_await WhatsAppLeadAlerts::update(list);
    if (!self || !isLive())
        co_return;
    bool shown = false;
    try {
        shown = co_await LmsBellPopups::maybeShowReminders(this, list);
    } catch (...) {
        // The pop-up reports its own failures.
    }
    if (!self || !isLive())
        co_return;
    if (shown) {
        // Polls afresh and ends this round; the departed-leads dialog waits for a round without
        // reminders.
        detach(poll());
        co_return;
    }
    try {
        co_await LmsBellPopups::maybeShowDepartedLeads(this);
    } catch (...) {
    }
}
