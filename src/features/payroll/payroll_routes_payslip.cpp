#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "features/hr/models/payroll_common.h"
#include "features/payroll/screens/payslip_view_screen.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariant payslipArg(const QVariantMap &args, const char *key)
{
    return args.value(QLatin1String(key));
}

QWidget *payslipViewPage(const QVariantMap &args)
{
    const QVariant value = payslipArg(args, payroll_routes::argPayslip);
    QJsonObject payslip;
    if (value.canConvert<QJsonObject>() && value.metaType() == QMetaType::fromType<QJsonObject>())
        payslip = value.toJsonObject();
    else if (value.canConvert<QVariantMap>())
        payslip = QJsonObject::fromVariantMap(value.toMap());
    if (payslip.isEmpty())
        return nullptr;
    QString title = payslipArg(args, payroll_routes::argTitle).toString();
    if (title.isEmpty())
        title = QStringLiteral("Payslip");
    return new PayslipViewScreen(payslip, title,
                                 payslipArg(args, payroll_routes::argSubtitle).toString());
}

} // namespace

void registerPayslipRoutes(Navigator &navigator)
{
    navigator.registerRoute(payroll_routes::payslipView(), payslipViewPage);
}
