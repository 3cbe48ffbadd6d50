/*
 * Turns attendance records held as JSON into the texts, colours and figures that a day view, a
 * clock card and a month calendar show. The small readers numberOf and hasValue decide what counts
 * as a usable value, and the larger functions build on them. paintedStatus settles which status
 * code a record has; dayPaint and monthFigures both go through it, so a calendar cell and the
 * month totals agree on paid and unpaid leave. Nothing here keeps state between calls apart from
 * constant lookup tables built on first use, so the functions can be called in any order.
 */
#include "features/attendance/models/attendance_day_rules.h"

#include "core/utils/date_utils.h"
#include "features/attendance/models/attendance_status.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace {

struct BreakRow
{
    const char *code;
    const char *label;
    const char *icon;
};

// The one table behind breakLabel, breakIcon and breakCodes, so a new break type needs only a row
// here. Row order is the order breakCodes returns. The texts are read as Latin-1, so keep them
// within that range.
constexpr BreakRow kBreakRows[] = {
    {"LUNCH", "Lunch Break", "restaurant"},
    {"SHORT", "Short Break", "coffee"},
    {"PERSONAL", "Personal Break", "person_outline"},
    {"OTHER", "Other", "notes"},
};

// The top byte is the alpha. The colours are built with QColor::fromRgba, which keeps it, so a
// value written without the leading FF would come out transparent.
constexpr QRgb kDayAmber = 0xFFF59E0B;
constexpr QRgb kDayGreen = 0xFF00B853;
constexpr QRgb kDayIndigo = 0xFF6366F1;
constexpr QRgb kDaySlate = 0xFF94A3B8;
constexpr QRgb kDayBlue = 0xFF004B93;

// Fixed to English so that day and month names do not change with the system's language, matching
// the English texts around them.
QLocale dayLocale()
{
    return QLocale(QLocale::English);
}

} // namespace

namespace attendance_day {

QString minutesText(const QJsonValue &value)
{
    // Rounds to whole minutes before splitting into hours, so 59.6 becomes 60 and reads "1h"
    // rather than "60 min". Text, null and non-finite numbers count as 0.
    const long n =
        value.isDouble() && std::isfinite(value.toDouble()) ? std::lround(value.toDouble()) : 0;
    // Negative amounts also end here and read "0 min". Past this point n is at least 1, so h and m
    // cannot both be 0.
    if (n < 1)
        return QStringLiteral("0 min");
    const long h = n / 60;
    const long m = n % 60;
    if (h == 0)
        return QStringLiteral("%1 min").arg(m);
    if (m == 0)
        return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

QString istTime(const QJsonValue &value)
{
    return date_utils::formatIst(value, QStringLiteral("hh:mm a"));
}

QString hm12(const QJsonValue &value)
{
    // Seconds may be present or not, since only the first two parts are read. A null or missing
    // value gives an empty text, which splits into a single part and so returns "--".
    const QStringList parts = value.toVariant().toString().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return QStringLiteral("--");
    bool okH = false;
    bool okM = false;
    const int hour = parts.at(0).trimmed().toInt(&okH);
    const int minute = parts.at(1).trimmed().toInt(&okM);
    if (!okH || !okM)
        return QStringLiteral("--");
    // Hours 0 and 12 both leave remainder 0 and must show as 12: "00:05" gives "12:05 AM", "12:05"
    // gives "12:05 PM" and "13:30" gives "1:30 PM".
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

int taps(const QJsonValue &count, bool punched)
{
    int n = 0;
    if (const auto v = numberOf(count))
        n = static_cast<int>(std::trunc(*v));
    // A missing or unreadable count arrives here as 0. If the end was punched, there must have
    // been one press at least, so 1 is reported; a nonzero count is kept as it is.
    if (n == 0 && punched)
        return 1;
    return n;
}

QString prettyStatus(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("-");
    QStringList words;
    for (const QString &part : code.split(QLatin1Char('_'))) {
        // An empty part comes from a doubled, leading or trailing underscore. It is kept, so each
        // underscore of the code still becomes one space.
        if (part.isEmpty()) {
            words << part;
            continue;
        }
        words << part.left(1).toUpper() + part.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

QString hoursNumber(double value, int decimals)
{
    // Whole values skip the decimals: 8.0 gives "8", while 7.5 with one decimal gives "7.5". The
    // test is on the unrounded value, so 7.96 with one decimal gives "8.0", not "8".
    if (value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', decimals);
}

QString sourceLabel(const QJsonValue &source)
{
    // A source that is not a text is treated like a missing one and ends as "Not recorded".
    const QString code = source.isString() ? source.toString() : QString();
    static const QHash<QString, QString> labels = {
        {QStringLiteral("GPS"), QStringLiteral("GPS (mobile app)")},
        {QStringLiteral("NETWORK"), QStringLiteral("Network / Wi-Fi")},
        {QStringLiteral("BROWSER"), QStringLiteral("Browser (laptop)")},
        {QStringLiteral("LAST_KNOWN"), QStringLiteral("Last known fix")},
        {QStringLiteral("IP"), QStringLiteral("IP address only")},
        {QStringLiteral("DENIED"), QStringLiteral("Permission denied")},
        {QStringLiteral("UNAVAILABLE"), QStringLiteral("Unavailable")},
        {QStringLiteral("MANUAL"), QStringLiteral("Entered by HR")},
        {QStringLiteral("BIOMETRIC"), QStringLiteral("Biometric device")},
    };
    if (code.isEmpty())
        return QStringLiteral("Not recorded");
    return labels.value(code, code);
}

// An unknown code gives an empty text rather than a default, which lets dayState notice it and put
// its own word "Break" there.
QString breakLabel(const QString &code)
{
    for (const BreakRow &row : kBreakRows) {
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.label);
    }
    return {};
}

QString breakIcon(const QString &code)
{
    for (const BreakRow &row : kBreakRows) {
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.icon);
    }
    // Unlike breakLabel, an unknown code still gets an icon, the same one as the OTHER row.
    return QStringLiteral("notes");
}

const QStringList &breakCodes()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QStringList codes = [] {
        QStringList out;
        for (const BreakRow &row : kBreakRows)
            out << QString::fromLatin1(row.code);
        return out;
    }();
    return codes;
}

QString paintedStatus(const QJsonObject &record)
{
    const QString status = record.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("ON_LEAVE")) {
        const QJsonValue paid =
            record.value(QStringLiteral("leave")).toObject().value(QStringLiteral("is_paid"));
        // Only an explicit false turns the leave into unpaid. When is_paid is missing, null or not
        // a boolean, the status stays ON_LEAVE, which calendarLabel shows as "Paid Leave".
        if (paid.isBool() && !paid.toBool())
            return QStringLiteral("UNPAID_LEAVE");
    }
    return status;
}

QColor pageStatusColor(const QString &code)
{
    // Checked before the table lookup so that an unknown or empty code gets this page's own
    // neutral colour instead of whatever attendanceStatusOf gives for it.
    if (!attendance_status::isKnown(code))
        return QColor::fromRgba(kPageUnknownStatus);
    return attendanceStatusOf(code).color;
}

QString calendarLabel(const QString &code)
{
    // Keys are the codes after paintedStatus has run, which is why UNPAID_LEAVE is listed and
    // ON_LEAVE can be labelled as paid.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("PRESENT"), QStringLiteral("Present")},
        {QStringLiteral("ABSENT"), QStringLiteral("Absent")},
        {QStringLiteral("HALF_DAY"), QStringLiteral("Half Day")},
        {QStringLiteral("ON_LEAVE"), QStringLiteral("Paid Leave")},
        {QStringLiteral("UNPAID_LEAVE"), QStringLiteral("Unpaid Leave")},
        {QStringLiteral("HOLIDAY"), QStringLiteral("Holiday")},
        {QStringLiteral("WEEK_OFF"), QStringLiteral("Week Off")},
    };
    return labels.value(code, QStringLiteral("-"));
}

std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    return std::nullopt;
}

bool hasValue(const QJsonObject &record, const QString &key)
{
    // A missing key comes back from QJsonObject as undefined, so it is tested along with null.
    // Values such as 0 or false do count as present.
    const QJsonValue v = record.value(key);
    if (v.isNull() || v.isUndefined())
        return false;
    return !(v.isString() && v.toString().isEmpty());
}

std::optional<int> weekOffDayFrom(const QJsonValue &value)
{
    // The result is not limited to 0 to 6. isWeekOff matches no weekday for a number outside that
    // range, which leaves only the second and fourth Saturdays off.
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return static_cast<int>(std::trunc(value.toDouble()));
    if (value.isString()) {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

bool isWeekOff(const QDate &date, std::optional<int> weekOffDay)
{
    if (!date.isValid())
        return false;
    // Qt counts weekdays from Monday = 1 to Sunday = 7 while weekOffDay starts at 0, hence the +
    // 1. With no setting, 6 + 1 = 7 makes Sunday the day off.
    if (date.dayOfWeek() == weekOffDay.value_or(6) + 1)
        return true;
    // The second Saturday of a month always falls on day 8 to 14 and the fourth on 22 to 28, so no
    // counting is needed. Saturday the 13th is off; Saturday the 20th, the third, is not.
    const int d = date.day();
    return date.dayOfWeek() == 6 && ((d >= 8 && d <= 14) || (d >= 22 && d <= 28));
}

DayState dayState(const std::optional<QJsonObject> &today, const QDate &todayDate)
{
    // No record for today is read as an empty one, so each lookup below finds nothing and the
    // result is "Not clocked in yet".
    const QJsonObject r = today.value_or(QJsonObject());
    const bool in = hasValue(r, QStringLiteral("check_in"));
    const bool out = hasValue(r, QStringLiteral("check_out"));
    const QString inTime = istTime(r.value(QStringLiteral("check_in")));
    // Tested before the clock times because someone on a break has also clocked in, and would
    // otherwise be shown as "Clocked in". The break's note, if not blank, takes the place of the
    // clock-in time.
    if (r.value(QStringLiteral("on_break")).toBool()) {
        QString label = breakLabel(r.value(QStringLiteral("active_break_type")).toString());
        if (label.isEmpty())
            label = QStringLiteral("Break");
        QString sub = r.value(QStringLiteral("active_break_note")).toString().trimmed();
        if (sub.isEmpty())
            sub = QStringLiteral("Clocked in at ") + inTime;
        return {QStringLiteral("On ") + label, sub, QColor::fromRgba(kDayAmber),
                QStringLiteral("pause")};
    }
    if (in && !out)
        return {QStringLiteral("Clocked in"), QStringLiteral("Since ") + inTime,
                QColor::fromRgba(kDayGreen), QStringLiteral("play_arrow")};
    if (!in && !out) {
        // Leave is looked at only when neither end was punched, so somebody on leave who clocks in
        // is shown by their punches. Paid and unpaid leave look the same here, as the raw status
        // is used.
        if (r.value(QStringLiteral("status")).toString() == QLatin1String("ON_LEAVE")) {
            QString type = r.value(QStringLiteral("leave"))
                               .toObject()
                               .value(QStringLiteral("leave_type"))
                               .toString();
            if (type.isEmpty())
                type = QStringLiteral("leave");
            return {QStringLiteral("On leave today"), type, QColor::fromRgba(kDayIndigo),
                    QStringLiteral("event_busy")};
        }
        return {QStringLiteral("Not clocked in yet"),
                dayLocale().toString(todayDate, QStringLiteral("dddd, d MMM")),
                QColor::fromRgba(kDaySlate), QStringLiteral("schedule")};
    }
    // Reached whenever there is a check-out and no running break. Hours are appended with two
    // decimals only if work_hours is a finite number, so 8 reads "8.00 h".
    QString sub = inTime + QStringLiteral(" → ") + istTime(r.value(QStringLiteral("check_out")));
    if (const auto hours = numberOf(r.value(QStringLiteral("work_hours"))))
        sub += QStringLiteral("  •  ") + QString::number(*hours, 'f', 2) + QStringLiteral(" h");
    return {QStringLiteral("Day closed"), sub, QColor::fromRgba(kDayBlue),
            QStringLiteral("check_circle")};
}

DayPaint dayPaint(const QDate &date, const std::optional<QJsonObject> &record,
                  const std::optional<QJsonObject> &holiday, std::optional<int> weekOffDay)
{
    DayPaint p;
    const bool weekOff = isWeekOff(date, weekOffDay);
    // A check-in is what decides between the day's own status and the day off. A record without
    // one, such as leave, does not count as worked and gives way to a holiday or weekly off.
    const bool worked = record && hasValue(*record, QStringLiteral("check_in"));
    p.holidayWins = holiday.has_value() && !worked;
    // At most one of holidayWins and weekOffShows is true: a holiday on a weekly off is painted as
    // the holiday. An unworked second Saturday gives WEEK_OFF, while the same day with a check-in
    // and status PRESENT gives PRESENT.
    p.weekOffShows = weekOff && !worked && !p.holidayWins;
    if (p.holidayWins)
        p.code = QStringLiteral("HOLIDAY");
    else if (p.weekOffShows)
        p.code = QStringLiteral("WEEK_OFF");
    else if (record)
        p.code = paintedStatus(*record);
    // A day that is not blank always gets a colour. If its record has no status, the code is empty
    // and pageStatusColor returns the neutral one.
    p.blank = !record && !holiday && !weekOff;
    if (!p.blank)
        p.color = pageStatusColor(p.code);

    p.tooltip << dayLocale().toString(date, QStringLiteral("ddd, d MMM yyyy"));
    if (holiday) {
        p.tooltip << QStringLiteral("Holiday: ") +
                         holiday->value(QStringLiteral("name")).toString();
        const QString description =
            holiday->value(QStringLiteral("description")).toString().trimmed();
        if (!description.isEmpty())
            p.tooltip << description;
    }
    if (p.weekOffShows)
        p.tooltip << QStringLiteral("Weekly off");
    // Skipped when the day off is painted, since p.code then holds HOLIDAY or WEEK_OFF and not the
    // record's status.
    if (record && !p.holidayWins && !p.weekOffShows)
        p.tooltip << QStringLiteral("Status: ") + calendarLabel(p.code);
    if (holiday && !p.holidayWins)
        p.tooltip << QStringLiteral("Worked on a holiday");
    // Tests worked directly, so a worked day that is both a holiday and a weekly off gets both
    // remarks.
    if (weekOff && worked)
        p.tooltip << QStringLiteral("Worked on a weekly off");
    return p;
}

QList<MonthFigure> monthFigures(const QHash<QString, QJsonObject> &recordsByDate)
{
    QHash<QString, int> counts;
    double worked = 0;
    for (const QJsonObject &r : recordsByDate) {
        ++counts[paintedStatus(r)];
        // Hours are added whatever the status is, and a record without a finite number adds
        // nothing.
        if (const auto h = numberOf(r.value(QStringLiteral("work_hours"))))
            worked += *h;
    }
    const int present = counts.value(QStringLiteral("PRESENT"));
    const int half = counts.value(QStringLiteral("HALF_DAY"));
    const int absent = counts.value(QStringLiteral("ABSENT"));
    const int paid = counts.value(QStringLiteral("ON_LEAVE"));
    const int unpaid = counts.value(QStringLiteral("UNPAID_LEAVE"));
    QList<MonthFigure> out;
    // Half days count as full days in this figure and are listed again on their own: 18 PRESENT
    // and 2 HALF_DAY give "20" days in and "2" half. This figure and the worked hours are always
    // shown, even at 0; those between appear only above 0.
    out << MonthFigure{QStringLiteral("days in"), QString::number(present + half), {}};
    if (half > 0)
        out << MonthFigure{QStringLiteral("half"), QString::number(half), QColor(0xFFE0A3)};
    if (absent > 0)
        out << MonthFigure{QStringLiteral("absent"), QString::number(absent), QColor(0xFFC9C9)};
    if (paid > 0)
        out << MonthFigure{QStringLiteral("paid leave"), QString::number(paid), {}};
    if (unpaid > 0)
        out << MonthFigure{QStringLiteral("unpaid leave"), QString::number(unpaid),
                           QColor(0xF5C2FA)};
    out << MonthFigure{QStringLiteral("worked"), hoursNumber(worked, 1) + QStringLiteral("h"), {}};
    return out;
}

QJsonObject dayFromLocationRow(const QJsonObject &row)
{
    QJsonObject day = row;
    // A row that already has a location object keeps it untouched. Otherwise one is put together
    // from the flat fields, with manual_entry renamed to manual.
    if (!day.value(QStringLiteral("location")).isObject()) {
        // QJsonObject drops a key when given an undefined value, so fields the row lacks stay
        // absent instead of turning into null.
        QJsonObject location{{QStringLiteral("flag"), row.value(QStringLiteral("flag"))},
                             {QStringLiteral("manual"), row.value(QStringLiteral("manual_entry"))},
                             {QStringLiteral("check_in"),
                              row.value(QStringLiteral("check_in_location"))},
                             {QStringLiteral("check_out"),
                              row.value(QStringLiteral("check_out_location"))}};
        if (row.contains(QStringLiteral("distance_km")))
            location.insert(QStringLiteral("distance_km"), row.value(QStringLiteral("distance_km")));
        day.insert(QStringLiteral("location"), location);
    }
    for (const char *end : {"check_in", "check_out"}) {
        const QString sourceKey = QLatin1String(end) + QStringLiteral("_source");
        // A source the row states itself wins over the one inside the location of that end. The
        // loop runs even when the location object was already there, because the source keys sit
        // beside it.
        if (day.value(sourceKey).isString() && !day.value(sourceKey).toString().isEmpty())
            continue;
        const QJsonValue source = row.value(QLatin1String(end) + QStringLiteral("_location"))
                                      .toObject()
                                      .value(QStringLiteral("source"));
        if (source.isString() && !source.toString().isEmpty())
            day.insert(sourceKey, source);
    }
    return day;
}

} // namespace attendance_day
