#include "features/leave/models/leave_request.h"

#include "core/json.h"

#include <QDate>
#include <QJsonValue>
#include <cmath>

namespace leave_record {

std::optional<double> optNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (value.isString())
        return json::parsePlainNumber(value.toString().trimmed());
    return std::nullopt;
}

double number(const QJsonValue &value)
{
    return optNumber(value).value_or(0.0);
}

QString dateText(const QJsonValue &value)
{
    const QString text = json::text(value);
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    return t >= 0 ? text.left(t) : text;
}

QDate date(const QJsonValue &value)
{
    return QDate::fromString(dateText(value).trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QString status(const QJsonObject &record)
{
    return json::text(record, QStringLiteral("status"));
}

QString trimmed(const QJsonObject &record, const QString &key)
{
    return json::text(record, key).trimmed();
}

bool isHalfDay(const LeaveRequest &request)
{
    const QString portion = json::text(request, QStringLiteral("day_portion"));
    return !portion.isEmpty() && portion != QStringLiteral("FULL");
}

double days(const LeaveRequest &request)
{
    return number(request.value(QStringLiteral("days")));
}

QString typeName(const LeaveRequest &request)
{
    const QString name = json::text(request, QStringLiteral("leave_type_name"));
    return name.isEmpty() ? QStringLiteral("Leave") : name;
}

QString halfDayLabel(const LeaveRequest &request, const QString &fallback)
{
    const QString label = json::text(request, QStringLiteral("day_portion_display"));
    return label.isEmpty() ? fallback : label;
}

int minutes(const ShortLeave &shortLeave)
{
    const QJsonValue v = shortLeave.value(QStringLiteral("minutes"));
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? static_cast<int>(std::lround(v.toDouble())) : 0;
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

} // namespace leave_record
