#include "features/payroll/models/payslip_record.h"

#include "core/theme/theme_tokens.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace payslip_record {

QString status(const QJsonObject &slip)
{
    const QString value = slip.value(QLatin1String("status")).toString().trimmed();
    return value.isEmpty() ? QString::fromLatin1(kDraft) : value;
}

QString statusLabel(const QString &status)
{
    return payroll_common::payrollTitleCase(status);
}

QRgb statusColor(const QString &status)
{
    if (status == QLatin1String(kFinalized))
        return theme::success;
    if (status == QLatin1String(kPaid))
        return theme::primary;
    return theme::warning;
}

double amount(const QJsonObject &slip, const QString &key)
{
    return payroll_common::payrollNum(slip.value(key));
}

qint64 integer(const QJsonObject &slip, const QString &key)
{
    return static_cast<qint64>(std::trunc(payroll_common::payrollNum(slip.value(key))));
}

QString displayName(const QJsonObject &slip, const QString &fallback)
{
    return person_name::personName(slip, QStringLiteral("full_name"), QStringLiteral("username"),
                                   fallback);
}

QList<QJsonObject> deductions(const QJsonObject &slip)
{
    QList<QJsonObject> lines;
    for (const QJsonValue &v : slip.value(QLatin1String("deductions")).toArray())
        if (v.isObject())
            lines << v.toObject();
    return lines;
}

bool isManual(const QJsonObject &deduction)
{
    return deduction.value(QLatin1String("source")).toString() == QLatin1String("MANUAL");
}

} // namespace payslip_record
