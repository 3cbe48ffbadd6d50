#include "features/payroll/models/salary_calc_state.h"

#include "features/hrms_client/models/person_name.h"

#include <QJsonValue>
#include <QLocale>

namespace salary_calc {

namespace {

std::optional<QDate> readDate(const QString &text)
{
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QString monthLabel(int month, int year)
{
    return QLocale(QLocale::English).monthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(year);
}

QString shortDate(const QString &text)
{
    const std::optional<QDate> date = readDate(text);
    if (!date)
        return text;
    return QString::number(date->day()) + QLatin1Char(' ') +
           QLocale(QLocale::English).monthName(date->month(), QLocale::ShortFormat);
}

QString dayLabel(const QString &text)
{
    const std::optional<QDate> date = readDate(text);
    if (!date)
        return text;
    const QLocale english(QLocale::English);
    return english.dayName(date->dayOfWeek(), QLocale::ShortFormat) + QStringLiteral(", ") +
           QStringLiteral("%1").arg(date->day(), 2, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           english.monthName(date->month(), QLocale::ShortFormat);
}

QDate lastAskableDay(int month, int year, QDate today)
{
    const QDate first(year, month, 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    return last > today ? today : last;
}

int firstPickableYear(int year, QDate today)
{
    return year < today.year() - 2 ? year : today.year() - 2;
}

DateRange initialRange(const std::optional<DateRange> &range, int month, int year, QDate today)
{
    if (range)
        return *range;
    return DateRange{QDate(year, month, 1), lastAskableDay(month, year, today)};
}

QJsonObject SalaryCalcState::employee() const
{
    return answer ? answer->value(QStringLiteral("employee")).toObject() : QJsonObject();
}

bool SalaryCalcState::prorated() const
{
    return answer && answer->value(QStringLiteral("prorated")).toBool(false);
}

bool SalaryCalcState::monthInProgress() const
{
    return answer && answer->value(QStringLiteral("month_in_progress")).toBool(false);
}

QString SalaryCalcState::monthLabel() const
{
    return salary_calc::monthLabel(month, year);
}

QString SalaryCalcState::period() const
{
    const QJsonValue value = answer ? answer->value(QStringLiteral("period")) : QJsonValue();
    if (!value.isUndefined() && !value.isNull())
        return person_name::text(value);
    return isRange() ? QString() : monthLabel();
}

QString SalaryCalcState::periodLabel() const
{
    const QString p = period();
    return p.isEmpty() ? monthLabel() : p;
}

QString SalaryCalcState::coversTo() const
{
    return answer ? shortDate(person_name::text(answer->value(QStringLiteral("covers_to"))))
                  : QString();
}

bool SalaryCalcState::canSlip() const
{
    const QJsonObject e = employee();
    return !loading && !error && e.value(QStringLiteral("has_structure")).toBool(false) &&
           e.contains(QStringLiteral("net_pay")) && !e.value(QStringLiteral("net_pay")).isNull();
}

QString SalaryCalcState::slipStatus() const
{
    const QString status = person_name::text(employee().value(QStringLiteral("payslip_status")));
    if (isRange() || status.isEmpty())
        return QStringLiteral("Not generated");
    return status;
}

QString SalaryCalcState::displayName() const
{
    const QJsonObject e = employee();
    return person_name::personName(e, QStringLiteral("full_name"), QStringLiteral("username"),
                                   callerName);
}

QString SalaryCalcState::title() const
{
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("Salary calculation") : name;
}

QString SalaryCalcState::subtitle() const
{
    const QString p = period();
    return p.isEmpty() ? monthLabel() : p;
}

QString SalaryCalcState::slipHeading() const
{
    if (isRange())
        return QStringLiteral("Salary for ") + periodLabel();
    if (!prorated())
        return QStringLiteral("Payslip for the month ") + monthLabel();
    return QStringLiteral("Salary for ") + monthLabel() + QStringLiteral(" up to ") + coversTo();
}

QString SalaryCalcState::slipFootnote() const
{
    if (isRange())
        return QStringLiteral("Salary earned ") + periodLabel() +
               QStringLiteral(", worked out from attendance. A date range is not a payroll "
                              "period, so no payroll run generated this and no payslip exists "
                              "for it.");
    if (prorated())
        return monthLabel() + QStringLiteral(" up to ") + coversTo() +
               QStringLiteral(", worked out from attendance. The month is still running, so this "
                              "is what has been earned so far and not a full month's pay.");
    const QString status = person_name::text(employee().value(QStringLiteral("payslip_status")));
    if (status.isEmpty())
        return QStringLiteral("Worked out from attendance for ") + monthLabel() +
               QStringLiteral(". No payroll run has been made for this month yet; these are the "
                              "figures a run would write.");
    return QStringLiteral("Worked out from attendance for ") + monthLabel() +
           QStringLiteral(". A ") + status.toLower() +
           QStringLiteral(" payslip is on record for this month -- open it for the figures "
                          "payroll recorded.");
}

QJsonObject SalaryCalcState::slipData() const
{
    QJsonObject slip = employee();
    slip.insert(QStringLiteral("month"), month);
    slip.insert(QStringLiteral("year"), year);
    slip.insert(QStringLiteral("period_label"), periodLabel());
    slip.insert(QStringLiteral("heading"), slipHeading());
    slip.insert(QStringLiteral("footnote"), slipFootnote());
    slip.insert(QStringLiteral("show_tds"), !prorated());
    slip.insert(QStringLiteral("status"), slipStatus());
    return slip;
}

QString SalaryCalcState::slipSubtitle() const
{
    const QString name = displayName();
    return name.isEmpty() ? periodLabel() : name + QStringLiteral(" • ") + periodLabel();
}

} // namespace salary_calc
