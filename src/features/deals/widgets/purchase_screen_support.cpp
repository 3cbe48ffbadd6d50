#include "features/deals/widgets/purchase_screen_support.h"

#include "core/json.h"
#include "core/navigator.h"
#include "features/deals/purchase_list_look.h"

#include <QPushButton>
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

namespace purchase_screens {

send::CheckResult findSaved(const CrmList &records,
                            const std::function<bool(const QJsonObject &)> &isSame)
{
    if (!records.ok)
        return send::CheckResult::unknown(records.error);
    for (const QJsonObject &record : records.value) {
        if (isSame(record))
            return send::CheckResult::found(record);
    }
    return send::CheckResult::notFound();
}

QString savedText(const QString &saved, const QString &code)
{
    return saved + (code.isEmpty() ? QString() : QStringLiteral(" (") + code + QLatin1Char(')')) +
           QLatin1Char('.');
}

QPushButton *panelCancelButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"));
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(purchase_look::panelCancelSheet());
    return button;
}

} // namespace purchase_screens
