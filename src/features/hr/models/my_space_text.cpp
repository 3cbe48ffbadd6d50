#include "features/hr/models/my_space_text.h"

#include "features/hr/models/performance_common.h"

#include <QStringList>

#include <cmath>

namespace {

// The JSON value's text form, as the server's value would print.
QString textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 9.0e15 ? QString::number(qint64(d))
                                                          : QString::number(d);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QStringLiteral("null");
    }
}

} // namespace

namespace my_space_ui {

QString msTenure(const QJsonValue &joiningDate, const QDateTime &now)
{
    const QString text = joiningDate.isString() ? joiningDate.toString() : QString();
    const QDateTime joined = performance_common::readDateTime(text);
    if (!joined.isValid() || joined > now)
        return {};
    const QDate j = joined.date();
    const QDate t = now.date();
    int months = (t.year() - j.year()) * 12 + (t.month() - j.month());
    if (t.day() < j.day())
        --months;
    if (months < 1) {
        const qint64 days = joined.msecsTo(now) / (24LL * 3600 * 1000);
        return days > 1 ? QStringLiteral("%1 days").arg(days) : QStringLiteral("Joined today");
    }
    const int years = months / 12;
    const int rest = months % 12;
    const QString monthWord = rest == 1 ? QStringLiteral("mo") : QStringLiteral("mos");
    const QString yearWord = years == 1 ? QStringLiteral("yr") : QStringLiteral("yrs");
    if (years == 0)
        return QStringLiteral("%1 %2").arg(rest).arg(monthWord);
    if (rest == 0)
        return QStringLiteral("%1 %2").arg(years).arg(yearWord);
    return QStringLiteral("%1 %2 %3 %4").arg(years).arg(yearWord).arg(rest).arg(monthWord);
}

QString msMonthName(const QJsonValue &month)
{
    static const QStringList names = {
        QStringLiteral("January"),   QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),     QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),      QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"),   QStringLiteral("November"), QStringLiteral("December")};
    bool ok = false;
    int n = 0;
    if (month.isDouble()) {
        const double d = month.toDouble();
        ok = d == std::floor(d);
        n = ok ? int(d) : 0;
    } else if (month.isString()) {
        n = month.toString().toInt(&ok);
    }
    if (ok && n >= 1 && n <= 12)
        return names[n - 1];
    return textForm(month);
}

} // namespace my_space_ui
