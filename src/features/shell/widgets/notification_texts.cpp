/*
 * Turns raw notification and briefing values into the short texts and colours the controls show.
 * The functions keep no state, and missing or wrongly typed JSON fields lead to an empty or
 * general text instead of an error.
 */
#include "features/shell/widgets/notification_texts.h"

#include "core/utils/date_utils.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"

namespace notification_ui {

QString dropdownAge(const QJsonValue &createdAt)
{
    return dropdownAge(createdAt, QDateTime::currentDateTimeUtc());
}

// Taking now as a parameter makes the result depend on the arguments alone; the other overload
// passes the current UTC time.
QString dropdownAge(const QJsonValue &createdAt, const QDateTime &now)
{
    const QDateTime at = notification_style::parse(createdAt);
    if (!at.isValid())
        return {};
    // The division drops part seconds, so 59,999 ms counts as 59 seconds.
    if (const std::optional<QString> age = notification_style::ageWithinDay(at.msecsTo(now) / 1000))
        return *age;
    // Older than a day: calendar days in India time.
    const int daysAgo = -date_utils::istDayOffset(at, now).value_or(0);
    if (daysAgo < 7)
        return QStringLiteral("%1 day ago").arg(daysAgo);
    return date_utils::formatIst(at, QStringLiteral("dd MMM"));
}

QColor priorityColor(const QString &priority)
{
    if (priority == QLatin1String("HIGH"))
        return notif_look::color(notif_look::priorityHigh);
    if (priority == QLatin1String("LOW"))
        return notif_look::color(notif_look::priorityLow);
    return notif_look::color(notif_look::priorityOther);
}

QString textOf(const QJsonObject &item, const QString &key)
{
    const QJsonValue v = item.value(key);
    return v.isString() ? v.toString() : QString();
}

QString aiTeaser(const QJsonObject *briefing, bool loading)
{
    // Once a briefing exists, loading no longer matters: an old text stays visible during a
    // reload.
    if (!briefing)
        return loading ? QStringLiteral("Reading your inbox…") : QStringLiteral("AI Insight");
    const QString text = textOf(*briefing, QStringLiteral("text"));
    if (text.isEmpty())
        return QStringLiteral("AI Insight");
    if (text.size() <= notif_look::aiTeaserMax)
        return text;
    // The ellipsis is added after the cut, so a shortened text is one character longer than the
    // limit.
    return text.left(notif_look::aiTeaserMax) + QStringLiteral("…");
}

QString unreadCountLine(const QJsonObject &briefing)
{
    const QJsonValue v = briefing.value(QStringLiteral("unread_count"));
    if (!v.isDouble())
        return {};
    const qint64 n = v.toInteger();
    return QString::number(n) + QStringLiteral(" unread notification") +
           (n == 1 ? QString() : QStringLiteral("s"));
}

QString bellFailureTip(QString why)
{
    // The template adds its own full stop, so "Timed out..." is cut to "Timed out" first. An empty
    // reason ends the loop at once.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral("Notifications could not be loaded: %1. Open them to try again.")
        .arg(why);
}

} // namespace notification_ui
