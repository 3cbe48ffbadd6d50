#include "features/payroll/models/my_payslips.h"

#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace my_payslips {

int wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d == std::floor(d) ? int(d) : 0;
    }
    bool ok = false;
    const int n = person_name::str(value).toInt(&ok);
    return ok ? n : 0;
}

QList<QJsonObject> sorted(const QList<QJsonObject> &slips)
{
    QList<QJsonObject> out = slips;
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int ya = wholeNumber(a.value(QStringLiteral("year")));
        const int yb = wholeNumber(b.value(QStringLiteral("year")));
        if (ya != yb)
            return ya > yb;
        return wholeNumber(a.value(QStringLiteral("month"))) >
               wholeNumber(b.value(QStringLiteral("month")));
    });
    return out;
}

QList<int> years(const QList<QJsonObject> &sortedSlips)
{
    QList<int> out;
    for (const QJsonObject &slip : sortedSlips) {
        const int year = wholeNumber(slip.value(QStringLiteral("year")));
        if (!out.contains(year))
            out << year;
    }
    return out;
}

QList<QJsonObject> slipsIn(const QList<QJsonObject> &sortedSlips, int year)
{
    QList<QJsonObject> out;
    for (const QJsonObject &slip : sortedSlips)
        if (wholeNumber(slip.value(QStringLiteral("year"))) == year)
            out << slip;
    return out;
}

double netIn(const QList<QJsonObject> &slips, int year)
{
    double sum = 0;
    for (const QJsonObject &slip : slips)
        if (wholeNumber(slip.value(QStringLiteral("year"))) == year)
            sum += payroll_common::payrollNum(slip.value(QStringLiteral("net_pay")));
    return sum;
}

int unpaid(const QList<QJsonObject> &slips)
{
    return int(std::count_if(slips.begin(), slips.end(), [](const QJsonObject &slip) {
        return person_name::text(slip.value(QStringLiteral("status"))) ==
               QLatin1String("FINALIZED");
    }));
}

int cardsPerRow(int contentWidth)
{
    return contentWidth >= 1260 ? 3 : contentWidth >= 840 ? 2 : 1;
}

} // namespace my_payslips
