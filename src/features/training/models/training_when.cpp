/*
 * Holds a programme's schedule while it is edited, as India clock values: a first and last day,
 * one common pair of times and, in by-day mode, one slot per day. The function of fills it from a
 * record, the pick methods change it, blocker tells what stands in the way of saving, and toJson
 * writes it out. start and end choose between the slots and the common times, and summary and
 * toJson rely on them. Slots have no date of their own: slot i belongs to startDay plus i, so
 * after a change of days fit must bring their number back in line.
 */
#include "features/training/models/training_when.h"

#include "core/utils/date_utils.h"
#include "features/training/models/training_ui.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// The UTC tag only marks a plain clock value, which lets days and seconds be added without
// daylight-saving jumps. Seconds are cut off.
QDateTime plain(QDate d, QTime t)
{
    return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
}

QString hhmm(QTime t)
{
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

} // namespace

int training_when::minutes(QTime t)
{
    return t.hour() * 60 + t.minute();
}

QTime training_when::ofMinutes(int m)
{
    // Minute 1440 would give the invalid time 24:00, so the range ends at 1439, which is 23:59.
    m = std::clamp(m, 0, 1439);
    return QTime(m / 60, m % 60);
}

TrainingWhen::TrainingWhen(QDate startDay_, QTime startTime_, QDate endDay_, QTime endTime_)
    : startDay(startDay_), startTime(startTime_), endDay(endDay_), endTime(endTime_)
{
}

TrainingWhen TrainingWhen::of(const QJsonObject &record)
{
    const std::optional<QDateTime> s = training_ui::istWallClock(record.value(QStringLiteral("start_at")));
    const std::optional<QDateTime> e = training_ui::istWallClock(record.value(QStringLiteral("end_at")));
    // Stand-ins only for drawing; the flags keep the form from saving them.
    const QDateTime fallbackStart(date_utils::todayIst().addDays(1), QTime(10, 0), Qt::UTC);
    const QDateTime start = s.value_or(fallbackStart);
    const QDateTime end = e.value_or(start.addSecs(2 * 3600));
    TrainingWhen w(start.date(), QTime(start.time().hour(), start.time().minute()), end.date(),
                   QTime(end.time().hour(), end.time().minute()));
    w.startUnread = !s.has_value();
    w.endUnread = !e.has_value();
    const QList<training_ui::DayTime> entries = training_ui::trainingDayTimes(record);
    // A single entry says no more than the common times, so by-day mode needs at least two. Only
    // the times are taken over; the position gives the day.
    if (entries.size() >= 2) {
        w.byDay = true;
        for (const training_ui::DayTime &d : entries)
            w.daySlots << Slot(d.start, d.end);
        w.startTime = entries.first().start;
        w.endTime = entries.first().end;
    }
    return w;
}

int TrainingWhen::dayCount() const
{
    // Both days count, so the same day gives 1. An end day before the start day gives 0 or less.
    return int(startDay.daysTo(endDay)) + 1;
}

bool TrainingWhen::perDay() const
{
    // The mode can be on while only one day is left; the common times apply then.
    return byDay && dayCount() > 1;
}

QDate TrainingWhen::day(int index) const
{
    return startDay.addDays(index);
}

QDateTime TrainingWhen::start() const
{
    if (perDay() && !daySlots.isEmpty())
        return plain(startDay, daySlots.first().first);
    return plain(startDay, startTime);
}

QDateTime TrainingWhen::end() const
{
    if (perDay() && !daySlots.isEmpty())
        return plain(endDay, daySlots.last().second);
    return plain(endDay, endTime);
}

std::optional<QString> TrainingWhen::blocker() const
{
    if (startUnread)
        return QStringLiteral("The saved start could not be read — pick the start day and time.");
    if (endUnread)
        return QStringLiteral("The saved end could not be read — pick the end day and time.");
    if (perDay()) {
        for (int i = 0; i < daySlots.size(); ++i) {
            // Each slot must end later on its own day; 10:00 to 10:00 is refused.
            if (training_when::minutes(daySlots.at(i).first) >= training_when::minutes(daySlots.at(i).second))
                return QStringLiteral("On %1 the session must end after it starts.")
                    .arg(QLocale(QLocale::English).toString(day(i), QStringLiteral("ddd, d MMM")));
        }
        return std::nullopt;
    }
    // Full date-times are compared, so 22:00 to 06:00 on the next day is accepted.
    if (end() <= start())
        return QStringLiteral("The program must end after it starts.");
    return std::nullopt;
}

QString TrainingWhen::summary() const
{
    const int n = dayCount();
    if (perDay())
        return QStringLiteral("Meets on %1 days, at the time set for each.").arg(n);
    if (n > 1 && training_when::minutes(startTime) < training_when::minutes(endTime))
        return QStringLiteral("Meets every day for %1 days, %2 – %3 each day.")
            .arg(n)
            .arg(training_ui::trainingTimeLabel(startTime), training_ui::trainingTimeLabel(endTime));
    const qint64 secs = start().secsTo(end());
    const qint64 hours = secs / 3600;
    // From 10:00 on 1 May to 10:00 on 3 May is 172800 seconds, and 172800 / 86400 + 1 gives 3
    // days.
    if (hours > 23)
        return QStringLiteral("Runs over %1 days.").arg(secs / 86400 + 1);
    QStringList parts{QStringLiteral("Lasts")};
    if (hours > 0)
        parts << QStringLiteral("%1 h").arg(hours);
    // Minutes left over after the full hours: 5400 seconds are 90 minutes, which gives "Lasts 1 h
    // 30 min".
    const qint64 mins = (secs / 60) % 60;
    if (mins > 0)
        parts << QStringLiteral("%1 min").arg(mins);
    return parts.join(QLatin1Char(' '));
}

QJsonObject TrainingWhen::toJson() const
{
    const QDateTime s = start();
    const QDateTime e = end();
    QJsonArray dayTimes;
    if (perDay()) {
        for (int i = 0; i < daySlots.size(); ++i)
            dayTimes.append(QJsonObject{{QStringLiteral("date"), day(i).toString(Qt::ISODate)},
                                        {QStringLiteral("start"), hhmm(daySlots.at(i).first)},
                                        {QStringLiteral("end"), hhmm(daySlots.at(i).second)}});
    }
    QJsonObject o;
    // The clock fields are passed one by one because s and e hold India time under a UTC tag;
    // converting them as instants would shift them.
    o.insert(QStringLiteral("start_at"), date_utils::istIsoAt(s.date(), s.time().hour(), s.time().minute()));
    o.insert(QStringLiteral("end_at"), date_utils::istIsoAt(e.date(), e.time().hour(), e.time().minute()));
    // Written even when empty, so leaving by-day mode also shows in the output.
    o.insert(QStringLiteral("day_times"), dayTimes);
    return o;
}

bool TrainingWhen::sameAs(const TrainingWhen &other) const
{
    // Compares what would be written out, so the unread flags and slots that are not in use make
    // no difference.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact)
           == QJsonDocument(other.toJson()).toJson(QJsonDocument::Compact);
}

TrainingWhen::Slot TrainingWhen::seed() const
{
    const int from = training_when::minutes(startTime);
    int to = training_when::minutes(endTime);
    // A slot has to end on its own day. Common times of 22:00 to 06:00 give 22:00 to 23:00, and a
    // start at 23:30 ends at 23:59.
    if (to <= from)
        to = std::min(from + 60, 1439);
    return Slot(startTime, training_when::ofMinutes(to));
}

void TrainingWhen::setByDay(bool on)
{
    // Without this, switching on twice would overwrite times already set for single days.
    if (on == byDay)
        return;
    if (on) {
        const Slot s = seed();
        daySlots.clear();
        // Every day starts with the same slot, and at least one is made even if the end day lies
        // before the start day.
        for (int i = 0; i < std::max(1, dayCount()); ++i)
            daySlots << s;
        byDay = true;
        return;
    }
    // The first day's slot becomes the common time; the times of the other days are lost.
    if (!daySlots.isEmpty()) {
        startTime = daySlots.first().first;
        endTime = daySlots.first().second;
        daySlots.clear();
    }
    byDay = false;
}

void TrainingWhen::fit()
{
    if (!byDay)
        return;
    if (dayCount() <= 1) {
        setByDay(false);
        return;
    }
    // Days are dropped and added at the end, so earlier days keep their times; an added day copies
    // the last slot.
    while (daySlots.size() > dayCount())
        daySlots.removeLast();
    while (daySlots.size() < dayCount())
        daySlots << (daySlots.isEmpty() ? seed() : daySlots.last());
}

void TrainingWhen::pickDay(Edge edge, QDate picked)
{
    if (!picked.isValid())
        return;
    if (edge == Edge::Start) {
        // Read before startDay changes, because the span moves along with the start: for 3 to 5
        // May, picking 10 May gives 3 days and a new end on 12 May.
        const int before = dayCount();
        startDay = picked;
        endDay = picked.addDays(before - 1);
        startUnread = false;
    } else {
        endDay = picked;
        endUnread = false;
    }
    fit();
}

void TrainingWhen::pickTime(Edge edge, QTime picked)
{
    if (!picked.isValid())
        return;
    picked = QTime(picked.hour(), picked.minute());
    if (edge == Edge::Start) {
        // The length is taken before the start changes and is then kept. With 10:00 to 12:00,
        // picking 23:00 moves the end to 01:00 and endDay to the next day.
        const qint64 d = start().secsTo(end());
        startTime = picked;
        const QDateTime newEnd = plain(startDay, picked).addSecs(d);
        endDay = newEnd.date();
        endTime = newEnd.time();
        startUnread = false;
    } else {
        endTime = picked;
        endUnread = false;
    }
}

void TrainingWhen::pickSlot(int index, Edge edge, QTime picked)
{
    if (index < 0 || index >= daySlots.size() || !picked.isValid())
        return;
    Slot s = daySlots.at(index);
    if (edge == Edge::Start) {
        // The slot keeps its length: 10:00 to 11:30 moved to 14:00 ends at 15:30. A slot without a
        // positive length gets 60 minutes, and ofMinutes stops the end at 23:59.
        int g = training_when::minutes(s.second) - training_when::minutes(s.first);
        if (g <= 0)
            g = 60;
        s = Slot(picked, training_when::ofMinutes(training_when::minutes(picked) + g));
    } else {
        // An end before the start is stored as picked; blocker reports it later.
        s.second = picked;
    }
    daySlots[index] = s;
}
