#include "features/hrms/widgets/hrms_notification_bell.h"

#include "core/widgets/route_gate.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/tasks/forms/form_request_popup.h"

#include <QPointer>

HrmsNotificationBell::HrmsNotificationBell(QWidget *parent, int pollMs)
    : PortalShellBell(QStringLiteral("HRMS"), hrms_routes::notifications,
                      QStringLiteral("notifications_none_outlined"), parent, pollMs)
{
    setObjectName(QStringLiteral("hrmsNotificationBell"));
    startPolling();
}

void HrmsNotificationBell::showEvent(QShowEvent *event)
{
    PortalShellBell::showEvent(event);
    // The notifications page belongs to the HRMS screens; without it the bell only counts.
    if (route_gate::bind(this, hrms_routes::notifications,
                         QStringLiteral("The notifications page is not in this version.")))
        setEnabled(true);
}

QCoro::Task<> HrmsNotificationBell::afterPoll(QList<QJsonObject> list)
{
    QPointer<HrmsNotificationBell> self(this);
    bool shown = false;
    // The pop-up marks what it puts in front of the user read in this list.
    auto items = std::make_shared<QList<QJsonObject>>(std::move(list));
    try {
        auto popup = FormRequestPopup::maybeShow(this, items);
        shown = co_await std::move(popup);
    } catch (...) {
        async::reportError(std::current_exception());
    }
    if (self && shown && isLive())
        showUnreadOf(*items);
    if (self && shown && isLive())
        detach(poll());
}
