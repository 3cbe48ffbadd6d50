/*
 * Turns raw dashboard values into the wording, status colours and column counts of the HRMS home,
 * keeping no state between calls. JSON values of a wrong type or missing altogether fall back to
 * 0, empty text or a plain label instead of failing. Hours and minutes meet in hoursMinutes, which
 * workedLabel and lateLabel share, and hoursNote builds its sentences from workedLabel. Grid
 * widths go the other way round: a column count is chosen first, then itemWidth divides the space.
 */
#include "features/hrms/models/hrms_home_text.h"

#include "core/utils/date_utils.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace hrms_home {

QString dayKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString greeting(int hour)
{
    if (hour < 12)
        return QStringLiteral("Good morning");
    if (hour >= 17)
        return QStringLiteral("Good evening");
    return QStringLiteral("Good afternoon");
}

QString greetingAt(const QDateTime &moment)
{
    // The hour is taken after the move to India time: 11:45 UTC is 17:15 there, so the text is
    // "Good evening" on a machine in any zone.
    return greeting(date_utils::toIst(moment).time().hour());
}

QString greetingName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("there");
    return name.left(1).toUpper() + name.mid(1);
}

QString dayText(const QDate &day, const QDate &today)
{
    // The C locale keeps day and month names English whatever the system language.
    const QLocale c = QLocale::c();
    if (day == today)
        return QStringLiteral("Today, ") + c.toString(day, QStringLiteral("d MMM"));
    return c.toString(day, QStringLiteral("ddd, d MMM yyyy"));
}

double num(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString fmtNum(double value)
{
    // 12.0 gives "12" and 7.5 gives "7.5".
    if (value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 1);
}

QString daysLeft(int days)
{
    return QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
           + QStringLiteral(" left");
}

QString noticeDate(const QJsonValue &value)
{
    // Ten characters is the length of "2026-03-05"; any other length goes straight to the moment
    // parser.
    const QString text = value.toString();
    // A date alone is that day; a moment is dated by its India day.
    QDate date = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!date.isValid())
        date = date_utils::istDate(date_utils::parseMoment(text));
    if (!date.isValid())
        return text;
    return QLocale::c().toString(date, QStringLiteral("d MMM yyyy"));
}

namespace {

// h and r minutes joined as "1h 15m", "1h" or r + shortUnit.
QString hoursMinutes(qint64 m, const QString &shortUnit)
{
    // 75 minutes split into 1 and 15, "1h 15m". The unit passed in is used only below one hour, so
    // " min" never shows up beside an "h".
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    if (h == 0)
        return QString::number(r) + shortUnit;
    if (r == 0)
        return QString::number(h) + QStringLiteral("h");
    return QStringLiteral("%1h %2m").arg(h).arg(r);
}

} // namespace

QString workedLabel(double hours)
{
    // Rounding to minutes comes before the split: 7.999 hours is 480 minutes, "8h". Negative hours
    // count as 0.
    const qint64 m = std::max<qint64>(0, std::llround(hours * 60));
    if (m < 1)
        return QStringLiteral("0m");
    return hoursMinutes(m, QStringLiteral("m"));
}

QString lateLabel(const QJsonValue &minutes)
{
    const qint64 m = minutes.isDouble() ? std::llround(minutes.toDouble()) : 0;
    if (m < 1)
        return QStringLiteral("Late");
    return hoursMinutes(m, QStringLiteral(" min")) + QStringLiteral(" late");
}

QString hoursNote(const QJsonValue &worked, const QJsonValue &standard, const QJsonValue &overtime)
{
    // Overtime wins over any comparison with the standard day.
    if (overtime.isDouble() && overtime.toDouble() > 0)
        return workedLabel(overtime.toDouble()) + QStringLiteral(" overtime");
    if (standard.isDouble() && standard.toDouble() > 0) {
        const double full = standard.toDouble();
        // 7.5 worked of 9 leaves 1.5, "1h 30m short of 9h". Less than a minute short, or more than
        // the full day, reads as a full day.
        const double shortfall = full - num(worked);
        if (shortfall * 60 < 1)
            return QStringLiteral("full ") + workedLabel(full) + QStringLiteral(" day");
        return workedLabel(shortfall) + QStringLiteral(" short of ") + workedLabel(full);
    }
    return {};
}

int kpiColumns(int width, int cards)
{
    // Seven cards narrower than 760 fall through to the common steps and get 3 or 2 columns.
    if (cards == 7) {
        if (width >= 1180)
            return 7;
        if (width >= 760)
            return 4;
    }
    if (width >= 900)
        return 6;
    if (width >= 560)
        return 3;
    return 2;
}

int quickActionColumns(int width, int tiles)
{
    const int columns = width >= 820 ? 3 : width >= 520 ? 2 : 1;
    // Two tiles at width 1000 get 2 columns, not 3. The floor of 1 keeps itemWidth from dividing
    // by zero.
    return std::max(1, std::min(columns, tiles));
}

int itemWidth(int width, int columns)
{
    // Width 1000 in 3 columns gives (1000 - 24) / 3 = 325.
    return std::max(0, (width - (columns - 1) * 12) / columns);
}

namespace {

bool present(const QJsonObject &o, const char *key)
{
    // Null, missing and "" count as absent; any other value, even 0 or false, is present.
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isNull() && !v.isUndefined() && !(v.isString() && v.toString().isEmpty());
}

} // namespace

StatusChip statusChip(const QJsonObject &attendance, bool today)
{
    const bool in = present(attendance, "check_in");
    const bool out = present(attendance, "check_out");
    if (!today)
        return {QStringLiteral("Past day"), 0xFFCBD5E1};
    // Asked before the check-in, because a record on a break can also have a check_in and no
    // check_out, which would read "Working".
    if (attendance.value(QStringLiteral("on_break")).toBool())
        return {QStringLiteral("On break"), 0xFFFFD08A};
    if (in && !out)
        return {QStringLiteral("Working"), 0xFF4ADE80};
    if (out)
        return {QStringLiteral("Signed out"), 0xFFCBD5E1};
    return {QStringLiteral("Not clocked in"), 0xFFFCA5A5};
}

QString breakLabel(const QString &code)
{
    for (const BreakKind &kind : kBreakKinds)
        if (code == QLatin1String(kind.code))
            return QString::fromLatin1(kind.label);
    return QStringLiteral("Break");
}

QString resumeBanner(const QJsonObject &attendance)
{
    QString text = QStringLiteral("On ")
                   + breakLabel(attendance.value(QStringLiteral("active_break_type")).toString());
    const QString note = attendance.value(QStringLiteral("active_break_note")).toString().trimmed();
    if (!note.isEmpty())
        text += QStringLiteral(" · ") + note;
    return text + QStringLiteral(" · resume work before clocking out");
}

bool lunchTaken(const QJsonObject &attendance)
{
    for (const QJsonValue &b : attendance.value(QStringLiteral("breaks")).toArray())
        if (b.toObject().value(QStringLiteral("break_type")).toString() == u"LUNCH")
            return true;
    return false;
}

} // namespace hrms_home
