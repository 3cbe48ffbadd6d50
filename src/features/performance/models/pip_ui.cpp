#include "features/performance/models/pip_ui.h"

#include <QJsonArray>

#include <cmath>

namespace pip_ui {

namespace {

std::optional<qint64> daysLeft(const QJsonObject &plan)
{
    const QJsonValue v = plan.value(QStringLiteral("days_left"));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d))
        return std::nullopt;
    return qint64(d);
}

bool active(const QJsonObject &plan)
{
    return plan.value(QStringLiteral("status")).toString() == u"ACTIVE";
}

} // namespace

bool pipOverdue(const QJsonObject &plan)
{
    const auto left = daysLeft(plan);
    return active(plan) && left && *left < 0;
}

PipState pipState(const QJsonObject &plan)
{
    const QString status = plan.value(QStringLiteral("status")).toString();
    if (status == u"DRAFT")
        return {QStringLiteral("Draft"), QColor::fromRgba(0xFF94A3B8)};
    if (status == u"ACTIVE")
        return pipOverdue(plan) ? PipState{QStringLiteral("Overdue"), QColor::fromRgba(0xFFDC2626)}
                                : PipState{QStringLiteral("Active"), QColor::fromRgba(0xFFEA580C)};
    const QString outcome = plan.value(QStringLiteral("outcome")).toString();
    if (outcome == u"SUCCESSFUL")
        return {QStringLiteral("Completed"), QColor::fromRgba(0xFF0E9F6E)};
    if (outcome == u"UNSUCCESSFUL")
        return {QStringLiteral("Not met"), QColor::fromRgba(0xFFDC2626)};
    return {QStringLiteral("Withdrawn"), QColor::fromRgba(0xFF64748B)};
}

QString pipDaysLine(const QJsonObject &plan)
{
    const auto left = daysLeft(plan);
    if (!active(plan) || !left)
        return {};
    const auto days = [](qint64 n) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    };
    if (*left < 0)
        return days(-*left) + QStringLiteral(" past the end date");
    if (*left == 0)
        return QStringLiteral("Ends today");
    return days(*left) + QStringLiteral(" left");
}

QColor pipItemTint(const QString &status)
{
    if (status == u"MET")
        return QColor::fromRgba(0xFF0E9F6E);
    if (status == u"NOT_MET")
        return QColor::fromRgba(0xFFDC2626);
    return QColor::fromRgba(0xFF004B93);
}

std::optional<QString> pipLastProgress(const QJsonObject &plan)
{
    for (const QJsonValue &v : plan.value(QStringLiteral("check_ins")).toArray()) {
        const QJsonObject c = v.toObject();
        const QString progress = c.value(QStringLiteral("progress")).toString();
        if (c.value(QStringLiteral("kind")).toString() == u"REVIEW" && !progress.isEmpty())
            return progress;
    }
    return std::nullopt;
}

} // namespace pip_ui

namespace pip_ui {

QColor pipProgressTint(const QString &progress)
{
    if (progress == u"ON_TRACK")
        return QColor::fromRgba(0xFF0E9F6E);
    if (progress == u"AT_RISK")
        return QColor::fromRgba(0xFFB45309);
    if (progress == u"OFF_TRACK")
        return QColor::fromRgba(0xFFDC2626);
    return QColor::fromRgba(0xFF94A3B8);
}

QString progressLabel(const QString &progress)
{
    if (progress == u"ON_TRACK")
        return QStringLiteral("On track");
    if (progress == u"AT_RISK")
        return QStringLiteral("At risk");
    if (progress == u"OFF_TRACK")
        return QStringLiteral("Off track");
    return progress;
}

QJsonObject pipPerson(const QJsonObject &plan)
{
    return {{"username", plan.value(QStringLiteral("username"))},
            {"full_name", plan.value(QStringLiteral("employee_name"))}};
}

} // namespace pip_ui
