#pragma once

// The application's date helper. Business times are shown in India Standard Time, which is
// always UTC+05:30 (no daylight saving); the machine's own zone is never used for display.
// Days are counted as calendar days, never as multiples of 86,400 s; dates travel as yyyy-MM-dd.
//
// Text is read as ISO 8601: a date, or a date and time with optional fraction and optional "Z"
// or offset. Text without a zone is India wall-clock time, and a date alone ("2026-12-02") is
// India midnight of that day, on any machine. An invalid QDateTime stands for "no date"
// throughout.
//
// Patterns use the common CLDR letters: y, M, d, E (weekday), h, H, m, s, a (AM/PM), 'text'.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDate;
class QDateTime;
class QDateTimeEdit;
class QTime;
class QJsonArray;
class QJsonObject;
class QJsonValue;
class QWidget;

namespace date_utils {

inline constexpr int kIstOffsetSeconds = 19800;

// Makes English (India) the locale of every widget: the default for those made from now on, and
// window's own, which the widgets already made under it and their children inherit.
void useIndiaLocale(QWidget *window);

// The moment in India time with `pattern`; empty text for null, blank or unreadable input.
QString formatIst(const QDateTime &value,
                  const QString &pattern = QStringLiteral("d MMM y, hh:mm a"));
QString formatIst(const QString &text, const QString &pattern = QStringLiteral("d MMM y, hh:mm a"));
QString formatIst(const QJsonValue &value,
                  const QString &pattern = QStringLiteral("d MMM y, hh:mm a"));

// "dd-MM-yy" of the India calendar day of a moment (whatever the machine's zone); a plain
// date ("2024-03-05", a QDate) is that day itself. Empty for null or blank; unreadable text
// comes back trimmed.
QString reportDate(const QDateTime &value);
QString reportDate(const QDate &date);
QString reportDate(const QString &text);
QString reportDate(const QJsonValue &value);

// The trimmed text read as a date-time; invalid for null, blank or unreadable input.
QDateTime reportDateValue(const QString &text);
QDateTime reportDateValue(const QJsonValue &value);

// The trimmed text read as a moment: with a zone in UTC, without one as India wall-clock time
// (offset +05:30), a date alone as India midnight. Invalid for null, blank or unreadable input.
QDateTime parseMoment(const QString &text);
QDateTime parseMoment(const QJsonValue &value);
// Milliseconds since the epoch as a UTC moment.
QDateTime fromEpochMs(qint64 ms);

// The India moment of a calendar day and a wall-clock time (offset +05:30): its date and time
// fields are the ones given on any machine, daylight-saving gaps of the machine's zone
// included. Invalid for an invalid date or time.
QDateTime istMoment(const QDate &date, const QTime &time);
// India midnight of the day; invalid for an invalid date.
QDateTime istDayStart(const QDate &date);

// "2024-03-05T09:05:00+05:30": the date's own year, month and day with the hour and minute in
// India time. Empty for an invalid date.
QString istIsoAt(const QDate &date, int hour, int minute);

// The first usable date-time under `keys` (a date text, or a number that reads as one);
// invalid when none. A value that is not an object has no timestamp.
QDateTime timestampOf(const QJsonObject &record, const QStringList &keys);
QDateTime timestampOf(const QJsonValue &record, const QStringList &keys);

// Stable sorts in place by timestampOf; records without a timestamp go after all dated ones,
// in the order they had.
void sortNewestFirst(QList<QJsonObject> &records,
                     const QStringList &keys = {QStringLiteral("created_at")});
void sortNewestFirst(QJsonArray &records, const QStringList &keys = {QStringLiteral("created_at")});
void sortOldestFirst(QList<QJsonObject> &records,
                     const QStringList &keys = {QStringLiteral("created_at")});
void sortOldestFirst(QJsonArray &records, const QStringList &keys = {QStringLiteral("created_at")});

// The moment as India wall-clock time (offset +05:30); invalid stays invalid.
QDateTime toIst(const QDateTime &moment);
// The calendar date in India of a moment; invalid for an invalid moment.
QDate istDate(const QDateTime &moment);
QDate todayIst();
// The clock behind todayIst(), nowIst() and istDayOffset(moment): the system's unless a test
// fixed it.
QDateTime nowUtc();
// Now as India wall-clock time (offset +05:30), and its time of day.
QDateTime nowIst();
QTime istTimeNow();
// Tests: a fixed clock; an empty function puts the system clock back.
void setClockForTesting(std::function<QDateTime()> clock);
// The India wall-clock fields of a value: a moment as India time, a value built from fields
// without a zone as it stands. Invalid stays invalid.
QDateTime istWallClock(const QDateTime &value);
// The business day of a value read by this helper: a wall-clock time without a zone is on its
// own date, a moment with a zone on its India date. For filters by whole days.
QDate calendarDay(const QDateTime &value);
// Calendar days from the India date of `now` to that of `moment`: 0 today, -1 yesterday,
// 1 tomorrow. None for an invalid moment.
std::optional<int> istDayOffset(const QDateTime &moment);
std::optional<int> istDayOffset(const QDateTime &moment, const QDateTime &now);

// A date-time field holding India wall-clock time on any machine: its fields are kept in UTC,
// so neither the machine's zone nor its daylight-saving gaps touch them.
void setIstEditValue(QDateTimeEdit *edit, const QDateTime &moment);
// The field's date and time as an India moment (offset +05:30).
QDateTime istEditValue(const QDateTimeEdit *edit);
// A new date-time field set to moment through setIstEditValue.
QDateTimeEdit *istDateTimeEdit(const QDateTime &moment, QWidget *parent = nullptr);

// "yyyy-MM-dd" for a request; empty for an invalid date.
QString apiDate(const QDate &date);

} // namespace date_utils
