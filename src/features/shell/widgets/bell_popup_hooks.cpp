#include "features/shell/widgets/bell_popup_hooks.h"

#include "core/async.h"

namespace {

CrmBellPopups::Popup &followUp()
{
    static CrmBellPopups::Popup popup;
    return popup;
}

CrmBellPopups::Popup &rejection()
{
    static CrmBellPopups::Popup popup;
    return popup;
}

QCoro::Task<> dropOutcome(QCoro::Task<bool> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // A pop-up reports its own failures; the bell carries on.
    }
}

} // namespace

void CrmBellPopups::setRecoveryFollowUp(Popup popup)
{
    followUp() = std::move(popup);
}

void CrmBellPopups::setRecoveryRejection(Popup popup)
{
    rejection() = std::move(popup);
}

void CrmBellPopups::offer(QWidget *context, const QList<QJsonObject> &items)
{
    if (followUp())
        detach(dropOutcome(followUp()(context, items)));
    if (rejection())
        detach(dropOutcome(rejection()(context, items)));
}
