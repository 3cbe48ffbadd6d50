#include "features/deals/widgets/purchase_screen_support.h"

#include "core/navigator.h"
#include "features/crm_client/services/crm_service.h"

#include <QWidget>

namespace purchase_screens {

bool closeScreen(QWidget *screen, const QVariant &result)
{
    if (!screen || Navigator::routeName(screen).isEmpty())
        return false;
    Navigator *navigator = Navigator::of(screen);
    if (!navigator || !navigator->canPop())
        return false;
    return navigator->pop(result);
}

bool isTimeout(const CrmOutcome &outcome)
{
    return !outcome.ok && outcome.status == 0 && outcome.message == CRMService::timeoutMessage();
}

bool isTimeout(const CrmObject &reply)
{
    return !reply.ok && reply.status == 0 && reply.error == CRMService::timeoutMessage();
}

QString unknownOutcomeText(const QString &what, const QString &done)
{
    return QStringLiteral("No answer from the server in time: ") + what +
           QStringLiteral(" may or may not have been ") + done +
           QStringLiteral(". Check before trying again.");
}

} // namespace purchase_screens
