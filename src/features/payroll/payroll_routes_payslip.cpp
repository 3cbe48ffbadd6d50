#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/payroll/screens/payslip_detail_screen.h"
#include "features/payroll/screens/payslip_preview_screen.h"
#include "features/payroll/screens/payslip_view_screen.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariant payslipArg(const QVariantMap &args, const char *key)
{
    return args.value(QLatin1String(key));
}

QWidget *payslipDetailPage(const QVariantMap &args)
{
    bool ok = false;
    const qint64 id = payslipArg(args, payroll_routes::argPayslipId).toLongLong(&ok);
    if (!ok || id <= 0)
        return nullptr;
    const bool hrMode = payslipArg(args, payroll_routes::argHrMode).toBool();
    return new PayslipDetailScreen(id, hrMode);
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

QWidget *letterheadPreviewPage(const QVariantMap &args)
{
    const payroll_common::PayslipFormatOption &format = payroll_common::payslipFormatOrDefault(
        payslipArg(args, payroll_routes::argFormat).toString());
    const QDate today = date_utils::todayIst();
    bool okMonth = false;
    bool okYear = false;
    int month = payslipArg(args, payroll_routes::argMonth).toInt(&okMonth);
    int year = payslipArg(args, payroll_routes::argYear).toInt(&okYear);
    if (!okMonth || month < 1 || month > 12)
        month = today.month();
    if (!okYear || year <= 0)
        year = today.year();
    return new PayslipPreviewScreen(format.code, format.name, month, year);
}

} // namespace

void registerPayslipRoutes(Navigator &navigator)
{
    navigator.registerRoute(payroll_routes::payslipDetail(), payslipDetailPage);
    navigator.registerRoute(payroll_routes::payslipView(), payslipViewPage);
    navigator.registerRoute(payroll_routes::letterheadPreview(), letterheadPreviewPage);
}
