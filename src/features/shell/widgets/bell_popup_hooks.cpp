#include "features/shell/widgets/bell_popup_hooks.h"

#include "core/async.h"

#include <QPointer>
#include <QWidget>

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

// Set while a follow-up attempt (its dialog included) is under way.
bool followUpRunning = false;

QCoro::Task<> dropOutcome(QCoro::Task<bool> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // A pop-up reports its own failures; the bell carries on.
    }
}

// One recovery pop-up at a time: the rejection pop-up starts only once the follow-up attempt
// has ended (its dialog closed). An offer that comes while a follow-up attempt runs leaves
// the rejection to the offers after it.
QCoro::Task<> offerInTurn(QPointer<QWidget> context, QList<QJsonObject> items)
{
    if (followUp()) {
        if (followUpRunning)
            co_return;
        followUpRunning = true;
        co_await dropOutcome(followUp()(context, items));
        followUpRunning = false;
    }
    if (rejection() && context)
        co_await dropOutcome(rejection()(context, items));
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
    detach(offerInTurn(QPointer<QWidget>(context), items));
}
