#include "features/attendance/models/attendance_day_look.h"

#include "core/utils/date_utils.h"
#include "features/attendance/models/attendance_status.h"
#include "features/hrms_client/models/person_name.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace attendance_look {

namespace {

// These are global objects built at start-up, so the functions here must not be called from
// another global's initialiser.
const QColor kDayLookGrey(0x64, 0x74, 0x8B);
const QColor kDayLookGreyText(0x47, 0x55, 0x69);
const QColor kDayLookBlue(0x00, 0x4B, 0x93);
const QColor kDayLookRed(0xDC, 0x26, 0x26);
const QColor kDayLookAmber(0xF5, 0x9E, 0x0B);
const QColor kDayLookIndigo(0x63, 0x66, 0xF1);
const QColor kDayLookInactive(0x94, 0xA3, 0xB8);
const QColor kDayLookDeepOrange(0xE6, 0x4A, 0x19);
const QString kDayLookSep = QStringLiteral("  •  ");

QString dayLookText(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

bool dayLookPresent(const QJsonValue &v)
{
    // Only null, undefined and blank text are absent. A number, boolean, object or array is
    // present, even 0 or false.
    return !(v.isNull() || v.isUndefined()) && !(v.isString() && v.toString().trimmed().isEmpty());
}

QString twoDecimals(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QString leaveText(const QJsonValue &leave, bool onPrefix)
{
    if (!leave.isObject())
        return {};
    const QJsonObject o = leave.toObject();
    const QString type = dayLookText(o, "leave_type");
    if (type.isEmpty())
        return {};
    const QJsonValue portionValue = o.value(QStringLiteral("day_portion"));
    // A missing or blank portion is taken as a full day, and the display text is then ignored.
    const QString portion =
        dayLookPresent(portionValue) ? person_name::text(portionValue) : QStringLiteral("FULL");
    const QString display = dayLookText(o, "day_portion_display");
    // Part of a day returns here, before onPrefix is looked at, so "Casual (First half)" has no
    // "On " in front. A portion without a display text falls through and reads like a full day.
    if (portion != QLatin1String("FULL") && !display.isEmpty())
        return type + QStringLiteral(" (") + display + u')';
    return onPrefix ? QStringLiteral("On ") + type : type;
}

bool hasRecord(const QJsonObject &day)
{
    const QJsonValue id = day.value(QStringLiteral("id"));
    // JSON numbers are doubles, so a whole one is found by comparing it with its floor: 12 passes,
    // 12.5 and the text "12" don't.
    return id.isDouble() && std::isfinite(id.toDouble()) &&
           id.toDouble() == std::floor(id.toDouble());
}

bool notInYet(const QJsonObject &day, const QDate &today)
{
    // The date is compared as text with the yyyy-MM-dd form of today, so a value that carries a
    // time doesn't match. The caller supplies today, which keeps the result independent of the
    // clock.
    return !hasRecord(day) && dayLookText(day, "status") == QLatin1String("ABSENT") &&
           dayLookText(day, "date") == today.toString(Qt::ISODate);
}

Look statusLook(const QJsonObject &day)
{
    const AttendanceStatus status = attendanceStatusOf(day.value(QStringLiteral("status")));
    return {status.color, status.label};
}

Look lookOf(const QJsonObject &day, const QDate &today)
{
    // Tested before the status, since such a day holds ABSENT and would otherwise get the look of
    // an absence.
    if (notInYet(day, today))
        return {kDayLookAmber, QStringLiteral("Not in yet")};
    return statusLook(day);
}

QString timeText(const QJsonValue &value)
{
    const QString text = date_utils::formatIst(value, QStringLiteral("h:mm a"));
    return text.isEmpty() ? QStringLiteral("--") : text;
}

QString dayLine(const QJsonObject &day)
{
    // A check-in decides the line by itself: leave and status are not read once it is there.
    if (dayLookPresent(day.value(QStringLiteral("check_in")))) {
        QString line = QStringLiteral("In ") + timeText(day.value(QStringLiteral("check_in")));
        if (dayLookPresent(day.value(QStringLiteral("check_out"))))
            line += kDayLookSep + QStringLiteral("Out ") +
                    timeText(day.value(QStringLiteral("check_out")));
        else
            line += kDayLookSep + QStringLiteral("still clocked in");
        return line;
    }
    // The leave comes before the status because it can name its type. An ON_LEAVE day without a
    // leave type falls through to the general text below.
    const QString leave = leaveText(day.value(QStringLiteral("leave")), true);
    if (!leave.isEmpty())
        return leave;
    const QString status = dayLookText(day, "status");
    if (status == QLatin1String("ON_LEAVE") || status == QLatin1String("HALF_DAY"))
        return QStringLiteral("On approved leave");
    if (status == QLatin1String("HOLIDAY"))
        return QStringLiteral("Company holiday");
    if (status == QLatin1String("WEEK_OFF"))
        return QStringLiteral("Weekly off");
    return QStringLiteral("No check-in");
}

QString lateText(const QJsonObject &day)
{
    const QJsonValue by = day.value(QStringLiteral("late_by_minutes"));
    // A missing, zero or negative figure leaves the plain word, as the day can be marked late
    // without minutes.
    if (!by.isDouble() || !(by.toDouble() > 0))
        return QStringLiteral("Late");
    // Rounding comes before the split, so 59.6 becomes 60 and reads "Late 1h", not "Late 60m". 75
    // splits into 1 and 15 and reads "Late 1h 15m".
    const qint64 minutes = qint64(std::round(by.toDouble()));
    const qint64 h = minutes / 60;
    const qint64 r = minutes % 60;
    if (h == 0)
        return QStringLiteral("Late %1m").arg(r);
    if (r == 0)
        return QStringLiteral("Late %1h").arg(h);
    return QStringLiteral("Late %1h %2m").arg(h).arg(r);
}

QList<Badge> rowBadges(const QJsonObject &day)
{
    QList<Badge> badges;
    const QJsonValue hours = day.value(QStringLiteral("work_hours"));
    // Recorded hours win over the check-in, so "In progress" appears only while work_hours is not
    // a number.
    if (hours.isDouble())
        badges.append(
            {twoDecimals(hours.toDouble()) + QStringLiteral("h worked"), kDayLookGreyText});
    else if (dayLookPresent(day.value(QStringLiteral("check_in"))))
        badges.append({QStringLiteral("In progress"), kDayLookBlue});

    if (day.value(QStringLiteral("is_late")).toBool())
        badges.append({lateText(day), kDayLookRed});

    const QJsonValue overtime = day.value(QStringLiteral("overtime_hours"));
    // Zero overtime gets no badge; 1.5 reads "OT 1.50h".
    if (overtime.isDouble() && overtime.toDouble() > 0)
        badges.append(
            {QStringLiteral("OT ") + twoDecimals(overtime.toDouble()) + u'h', kDayLookBlue});

    if (day.value(QStringLiteral("on_half_day_leave")).toBool()) {
        const QJsonValue shortfall = day.value(QStringLiteral("half_day_leave_shortfall_hours"));
        // A half-day leave adds exactly one badge: the shortfall when it is above 0, else the
        // leave itself.
        if (shortfall.isDouble() && shortfall.toDouble() > 0) {
            const double s = shortfall.toDouble();
            // Whole figures lose their decimals: 1 and 4 read "1h short of 4h", while 1.25 and 4.5
            // read "1.25h short of 4.5h". Without a numeric minimum the text ends at "short".
            const QString amount = s == std::floor(s) ? QString::number(qint64(s)) : twoDecimals(s);
            // The minimum is the one configured for the day, not a fixed figure.
            const QJsonValue minimum = day.value(QStringLiteral("half_day_leave_min_hours"));
            QString text = amount + QStringLiteral("h short");
            if (minimum.isDouble()) {
                const double m = minimum.toDouble();
                text +=
                    QStringLiteral(" of ") +
                    (m == std::floor(m) ? QString::number(qint64(m)) : QString::number(m, 'f', 1)) +
                    u'h';
            }
            badges.append({text, kDayLookAmber});
        } else {
            badges.append({QStringLiteral("Half-day leave"), kDayLookIndigo});
        }
    }

    const QString in = dayLookText(day, "check_in_source");
    const QString out = dayLookText(day, "check_out_source");
    // At most one source badge is added. BIOMETRIC at either end wins over MANUAL at the other,
    // and other sources add none.
    if (in == QLatin1String("BIOMETRIC") || out == QLatin1String("BIOMETRIC"))
        badges.append({QStringLiteral("Biometric"), kDayLookIndigo});
    else if (in == QLatin1String("MANUAL") || out == QLatin1String("MANUAL"))
        badges.append({QStringLiteral("Entered by HR"), kDayLookGreyText});
    return badges;
}

QString dayCountText(const QJsonValue &days)
{
    // The cast cuts fractions off, so 1.9 gives "1 day" and 0.5 gives an empty text.
    const qint64 n = days.isDouble() ? qint64(days.toDouble()) : 0;
    if (n <= 0)
        return {};
    return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

QString breakdownDayLine(const QJsonObject &day)
{
    QStringList parts;
    if (dayLookPresent(day.value(QStringLiteral("check_in")))) {
        const QString in =
            date_utils::formatIst(day.value(QStringLiteral("check_in")), QStringLiteral("h:mm a"));
        const QJsonValue outValue = day.value(QStringLiteral("check_out"));
        const QString out = dayLookPresent(outValue)
                                ? date_utils::formatIst(outValue, QStringLiteral("h:mm a"))
                                : QStringLiteral("still clocked in");
        // A finished late day can read "9:05 AM – 6:10 PM  •  9.08h  •  late"; each part goes in
        // separately so that the join places the separators.
        parts << in + QStringLiteral(" – ") + out;
        const QJsonValue hours = day.value(QStringLiteral("work_hours"));
        if (hours.isDouble())
            parts << twoDecimals(hours.toDouble()) + u'h';
    } else {
        const QString status = dayLookText(day, "status");
        // Unlike dayLine, this reads the leave only for these two statuses and doesn't show which
        // part of the day it covers.
        if (status == QLatin1String("ON_LEAVE") || status == QLatin1String("HALF_DAY")) {
            const QJsonValue leave = day.value(QStringLiteral("leave"));
            const QString type =
                leave.isObject() ? dayLookText(leave.toObject(), "leave_type") : QString();
            parts << (type.isEmpty() ? QStringLiteral("On approved leave")
                                     : QStringLiteral("On ") + type);
        } else if (status == QLatin1String("HOLIDAY")) {
            parts << QStringLiteral("Company holiday");
        } else if (status == QLatin1String("WEEK_OFF")) {
            parts << QStringLiteral("Weekly off");
        } else {
            parts << QStringLiteral("No check-in");
        }
    }
    // Added after either branch, so a line without a check-in can carry it too.
    if (day.value(QStringLiteral("is_late")).toBool())
        parts << QStringLiteral("late");
    return parts.join(kDayLookSep);
}

QList<Tile> statusTiles(const QJsonObject &row)
{
    const QJsonObject byStatus = row.value(QStringLiteral("by_status")).toObject();
    // Anything but a number counts as 0, so a missing status code needs no separate check.
    const auto countOf = [](const QJsonValue &v) -> qint64 {
        return v.isDouble() ? qint64(v.toDouble()) : 0;
    };
    const QStringList codes = attendance_status::codes();
    QList<Tile> tiles;
    // Walking the code list, not the object, gives the tiles the same order for each person.
    for (const QString &code : codes) {
        const qint64 count = countOf(byStatus.value(code));
        // These three stay in the list at 0, drawn as inactive, so the basic tiles don't come and
        // go between people. Other codes are dropped at 0.
        const bool fixed = code == QLatin1String("PRESENT") || code == QLatin1String("HALF_DAY") ||
                           code == QLatin1String("ABSENT");
        if (count == 0 && !fixed)
            continue;
        const AttendanceStatus status = attendanceStatusOf(code);
        tiles.append({QString::number(count), status.label, status.color, count > 0});
    }
    for (auto it = byStatus.begin(); it != byStatus.end(); ++it) {
        // Codes outside the known list still get a tile, so their days aren't lost. The code
        // itself is the caption, with underscores as spaces, and the known ones are skipped
        // because they were added above.
        if (codes.contains(it.key()))
            continue;
        const qint64 count = countOf(it.value());
        if (count == 0)
            continue;
        tiles.append({QString::number(count), QString(it.key()).replace(u'_', u' '),
                      kDayLookInactive, true});
    }
    // Late has its own key beside by_status, so it is read from the row and placed last.
    const qint64 late = countOf(row.value(QStringLiteral("late")));
    if (late > 0)
        tiles.append({QString::number(late), QStringLiteral("Late"), kDayLookRed, true});
    return tiles;
}

QList<Tile> totalTiles(const QJsonObject &row)
{
    QList<Tile> tiles;
    const QJsonValue hours = row.value(QStringLiteral("work_hours"));
    // Zero or missing hours show a plain "0" instead of "0.00", and the tile is then inactive.
    const bool someHours = hours.isDouble() && hours.toDouble() != 0;
    tiles.append({someHours ? twoDecimals(hours.toDouble()) : QStringLiteral("0"),
                  QStringLiteral("Total hours"), kDayLookBlue,
                  hours.isDouble() && hours.toDouble() > 0});
    const QJsonValue avg = row.value(QStringLiteral("avg_work_hours"));
    // A null average shows "--" and is inactive, while a numeric 0 shows "0.00" and is active: no
    // average differs from an average of nothing.
    tiles.append({avg.isDouble() ? twoDecimals(avg.toDouble()) : QStringLiteral("--"),
                  QStringLiteral("Avg hours / day"), kDayLookBlue, avg.isDouble()});
    const QJsonValue leave = row.value(QStringLiteral("leave_days"));
    QString leaveText = QStringLiteral("0");
    if (leave.isDouble()) {
        const double v = leave.toDouble();
        // 2 reads "2" and 1.5 reads "1.5".
        leaveText = v == std::floor(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 1);
    }
    tiles.append({leaveText, QStringLiteral("Leave taken"), kDayLookIndigo,
                  leave.isDouble() && leave.toDouble() > 0});
    const QJsonValue overtime = row.value(QStringLiteral("overtime_hours"));
    // The three tiles above are there for any row; this one makes a fourth only when there is
    // overtime.
    if (overtime.isDouble() && overtime.toDouble() > 0)
        tiles.append({twoDecimals(overtime.toDouble()), QStringLiteral("Overtime"),
                      kDayLookDeepOrange, true});
    return tiles;
}

QJsonObject zeroRow(const QJsonObject &row)
{
    // The average is null, not 0, so totalTiles shows "--" for it. overtime_hours is left out,
    // which drops that tile, and the empty by_status leaves statusTiles with its three fixed tiles
    // at 0. An identity key missing from row stays missing, since QJsonObject doesn't store
    // undefined values.
    return QJsonObject{
        {QStringLiteral("employee"), row.value(QStringLiteral("employee"))},
        {QStringLiteral("username"), row.value(QStringLiteral("username"))},
        {QStringLiteral("full_name"), row.value(QStringLiteral("full_name"))},
        {QStringLiteral("employee_code"), row.value(QStringLiteral("employee_code"))},
        {QStringLiteral("days"), 0},
        {QStringLiteral("by_status"), QJsonObject{}},
        {QStringLiteral("late"), 0},
        {QStringLiteral("leave_days"), 0},
        {QStringLiteral("work_hours"), 0},
        {QStringLiteral("avg_work_hours"), QJsonValue::Null}};
}

} // namespace attendance_look
