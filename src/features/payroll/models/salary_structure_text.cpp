#include "features/payroll/models/salary_structure_text.h"

#include "core/utils/date_utils.h"

#include "features/hrms_client/models/payroll_common.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace salary_structure_text {

QString prettyDate(const QJsonValue &value)
{
    const QString text = value.isString() ? value.toString()
                         : value.isDouble() ? QString::number(value.toDouble())
                                            : QString();
    // A bare date is exactly yyyy-MM-dd; anything longer is read as a date and time.
    QDate date = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!date.isValid()) {
        const QDateTime at = date_utils::parseMoment(text);
        if (!at.isValid())
            return text;
        // A time with a zone is read in UTC; one without is taken as written.
        date = at.date();
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year());
}

QString fmtPct(const QJsonValue &value)
{
    const double n = payroll_common::payrollNum(value);
    if (std::isfinite(n) && n == std::trunc(n) && std::abs(n) < 1e15)
        return QString::number(static_cast<qint64>(n));
    return QString::number(n, 'g', QLocale::FloatingPointShortest);
}

QString compLabel(const QJsonValue &item)
{
    if (!item.isObject())
        return QStringLiteral("Component");
    const QJsonObject o = item.toObject();
    const QJsonValue label = o.value(QLatin1String("label"));
    QString text = label.isUndefined() || label.isNull()
                       ? QStringLiteral("Component")
                       : label.toVariant().toString();
    const QJsonValue pct = o.value(QLatin1String("pct"));
    if (!pct.isUndefined() && !pct.isNull())
        text += QStringLiteral(" (") + fmtPct(pct) + QStringLiteral("% of Basic)");
    return text;
}

std::optional<NetDelta> netDelta(const QJsonObject &structure,
                                 const std::optional<QJsonObject> &previous)
{
    if (!previous)
        return std::nullopt;
    const double before = payroll_common::payrollNum(previous->value(QLatin1String("net_pay")));
    const double now = payroll_common::payrollNum(structure.value(QLatin1String("net_pay")));
    if (before <= 0 || now == before)
        return std::nullopt;
    const double change = now - before;
    const double size = std::abs(change);
    NetDelta delta;
    delta.rising = change > 0;
    delta.text = QString(delta.rising ? QLatin1Char('+') : QLatin1Char('-')) +
                 payroll_common::payrollInr(size) + QStringLiteral(" · ") +
                 QString::number(size / before * 100, 'f', 1) + QLatin1Char('%');
    return delta;
}

QString validityLine(bool isCurrent, const std::optional<QString> &nextFrom)
{
    if (isCurrent)
        return QStringLiteral("Every payroll run prices the month off this.");
    const QString until = nextFrom ? prettyDate(QJsonValue(*nextFrom)) : QString();
    if (!until.isEmpty())
        return QStringLiteral("Until ") + until + QStringLiteral(", when the next structure took over.");
    return QStringLiteral("Replaced by a later structure.");
}

namespace {

struct Head
{
    const char *label;
    const char *key;
};

QList<BreakdownRow> rowsOf(const QJsonObject &s, std::initializer_list<Head> heads,
                           const char *extrasKey, bool suffixFirst)
{
    const QJsonObject pct = s.value(QLatin1String("standard_pct")).toObject();
    QList<BreakdownRow> rows;
    bool first = true;
    for (const Head &h : heads) {
        const QString key = QLatin1String(h.key);
        QString label = QLatin1String(h.label);
        const QJsonValue p = pct.value(key);
        if ((suffixFirst || !first) && !p.isUndefined() && !p.isNull())
            label += QStringLiteral(" (") + fmtPct(p) + QStringLiteral("% of Basic)");
        rows << BreakdownRow{label, payroll_common::payrollNum(s.value(key))};
        first = false;
    }
    for (const QJsonValue &item : s.value(QLatin1String(extrasKey)).toArray())
        rows << BreakdownRow{compLabel(item),
                             payroll_common::payrollNum(item.toObject().value(QLatin1String("amount")))};
    return rows;
}

} // namespace

QList<BreakdownRow> earningRows(const QJsonObject &structure)
{
    return rowsOf(structure,
                  {{"Basic", "basic"},
                   {"HRA", "hra"},
                   {"Dearness Allowance", "dearness_allowance"},
                   {"Conveyance", "conveyance_allowance"},
                   {"Medical", "medical_allowance"},
                   {"LTA", "lta"},
                   {"Special Allowance", "special_allowance"},
                   {"Other Allowance", "other_allowance"}},
                  "extra_earnings", false);
}

QList<BreakdownRow> deductionRows(const QJsonObject &structure)
{
    return rowsOf(structure,
                  {{"Provident Fund (PF)", "pf"},
                   {"Professional Tax", "professional_tax"},
                   {"ESI", "esi"},
                   {"Income Tax (TDS)", "income_tax"}},
                  "extra_deductions", true);
}

QList<BreakdownRow> keptRows(const QList<BreakdownRow> &rows, bool keepFirst)
{
    QList<BreakdownRow> kept;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).amount != 0 || (keepFirst && i == 0))
            kept << rows.at(i);
    return kept;
}

QString blockAmount(double amount, bool negative)
{
    if (negative && amount > 0)
        return QStringLiteral("- ") + payroll_common::payrollInr(amount);
    return payroll_common::payrollInr(amount);
}

} // namespace salary_structure_text
