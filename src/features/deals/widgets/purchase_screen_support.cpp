#include "features/deals/widgets/purchase_screen_support.h"

#include "core/navigator.h"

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

QString unknownOutcomeText(const QString &what, const QString &done)
{
    return QStringLiteral("No answer from the server in time: ") + what +
           QStringLiteral(" may or may not have been ") + done +
           QStringLiteral(". Check before trying again.");
}

} // namespace purchase_screens
