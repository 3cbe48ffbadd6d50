#include "features/deals/widgets/purchase_screen_support.h"

#include "core/navigator.h"

#include <QWidget>

namespace purchase_screens {

bool closeScreen(QWidget *screen, const QVariant &result)
{
    Navigator *navigator = screen ? Navigator::of(screen) : nullptr;
    return navigator && navigator->closeRoute(screen, result);
}

QString unknownOutcomeText(const QString &what, const QString &done)
{
    return QStringLiteral("No answer from the server in time: ") + what +
           QStringLiteral(" may or may not have been ") + done +
           QStringLiteral(". Check before trying again.");
}

} // namespace purchase_screens
