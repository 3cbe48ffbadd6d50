#include "features/lms_dashboards/models/dashboard_rules.h"

#include "core/json.h"
#include "core/net/record_path.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace dashboard_rules {

EntryFlags entryFlags(const QJsonObject &entry)
{
    const QString type = json::text(entry.value(QStringLiteral("type"))).trimmed().toLower();
    EntryFlags flags;
    flags.meeting = type == u"meeting";
    flags.followUp = type == u"followup" || type == u"follow_up";
    return flags;
}

std::optional<qint64> entryLeadId(const QJsonObject &entry)
{
    return net::readRecordId(entry.value(QStringLiteral("lead_id")));
}

DayIndex dayIndex(const QJsonObject &calendarData)
{
    DayIndex index;
    for (const QJsonValue &v : calendarData.value(QStringLiteral("calendar")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        const QDate day = QDate::fromString(json::text(entry.value(QStringLiteral("date"))).left(10),
                                            Qt::ISODate);
        if (!day.isValid())
            continue;
        index[day.toString(Qt::ISODate)].append(entry);
    }
    return index;
}

DayCounts dayCounts(const DayIndex &index, const QDate &day)
{
    DayCounts counts;
    const auto it = index.constFind(day.toString(Qt::ISODate));
    if (it == index.constEnd())
        return counts;
    for (const QJsonObject &entry : *it) {
        counts.followUps += std::max<qint64>(0, json::integer(entry, QStringLiteral("followups")));
        counts.meetings += std::max<qint64>(0, json::integer(entry, QStringLiteral("meetings")));
    }
    return counts;
}

Advice pipelineAdvice(const QJsonObject &pipeline, double conversionRate)
{
    if (json::decimal(pipeline, QStringLiteral("follow_up")) > json::decimal(pipeline, QStringLiteral("new")))
        return Advice::FollowUpQueue;
    if (conversionRate < 30)
        return Advice::Audit;
    return Advice::Momentum;
}

QString adviceText(Advice advice)
{
    switch (advice) {
    case Advice::FollowUpQueue:
        return QStringLiteral("Your follow-up queue is growing faster than new leads. Prioritize "
                              "re-engaging your existing prospects today.");
    case Advice::Audit:
        return QStringLiteral("Conversion rates are currently below average. Consider auditing "
                              "your lead qualification process or pitch materials.");
    case Advice::Momentum:
        break;
    }
    return QStringLiteral("Maintain the current momentum. Your pipeline flow is balanced and the "
                          "conversion rate is staying strong.");
}

QColor adviceColor(Advice advice)
{
    switch (advice) {
    case Advice::FollowUpQueue:
        return QColor(0xFF, 0x98, 0x00);
    case Advice::Audit:
        return QColor(0xFF, 0x52, 0x52);
    case Advice::Momentum:
        break;
    }
    return QColor(0x00, 0xB8, 0x53);
}

double chartTop(const QList<double> &values)
{
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, v);
    return std::max(10.0, 1.25 * largest);
}

qint64 funnelMax(qint64 open, qint64 won, qint64 lost)
{
    return std::max<qint64>({open, won, lost, 1});
}

double fillFraction(qint64 value, qint64 max)
{
    if (max <= 0 || value <= 0)
        return 0;
    return std::min(1.0, double(value) / double(max));
}

QColor scoreColor(int score)
{
    if (score >= 70)
        return QColor(0xDC, 0x26, 0x26);
    if (score >= 40)
        return QColor(0xB4, 0x53, 0x09);
    return QColor(0x03, 0x69, 0xA1);
}

QString typedPrefix(const QString &text, double t)
{
    const double clamped = std::clamp(t, 0.0, 1.0);
    return text.left(int(std::lround(clamped * text.size())));
}

QString greetingName(const QString &displayName)
{
    if (displayName.isEmpty())
        return QStringLiteral("there");
    return displayName.left(1).toUpper() + displayName.mid(1);
}

QString figureText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 12);
    }
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return QStringLiteral("0");
}

} // namespace dashboard_rules
