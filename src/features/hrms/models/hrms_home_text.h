#pragma once

// The texts and layout numbers of the HRMS home, kept apart from the widgets so they can be
// checked on their own.

#include <QJsonValue>
#include <QString>

class QDate;
class QDateTime;
class QJsonObject;

namespace hrms_home {

// "yyyy-MM-dd": the day sent to the server and the replay key of the entrances.
QString dayKey(const QDate &day);
// "Good morning" before 12, "Good evening" from 17, else "Good afternoon".
QString greeting(int hour);
// The greeting of moment's hour in India time, whatever the machine's zone.
QString greetingAt(const QDateTime &moment);
// The user name with its first letter upper-cased, or "there".
QString greetingName(const QString &name);
// "Today, 5 Mar" for today, else "Thu, 5 Mar 2026".
QString dayText(const QDate &day, const QDate &today);

// A number of the dashboard: 0 when missing or not a number.
double num(const QJsonValue &value);
// A whole number without decimals, any other with one decimal.
QString fmtNum(double value);

// "5 days left", "1 day left".
QString daysLeft(int days);
// "5 Mar 2026" when the text parses as a date, else the text as it came.
QString noticeDate(const QJsonValue &value);

// Hours as "7h 30m", "45m", "8h", "0m".
QString workedLabel(double hours);
// "Late", "5 min late", "1h late", "1h 15m late".
QString lateLabel(const QJsonValue &minutes);
// "15m overtime", "full 9h day", "1h 30m short of 9h"; empty when there is nothing to say.
QString hoursNote(const QJsonValue &worked, const QJsonValue &standard, const QJsonValue &overtime);

// Columns of the overview grid for a width and a number of cards (2 or 7).
int kpiColumns(int width, int cards);
// Columns of the quick action tiles for a width and a number of tiles.
int quickActionColumns(int width, int tiles);
// The width of one item of a row of columns, 12 apart.
int itemWidth(int width, int columns);

// The attendance status chip of the clock card.
struct StatusChip
{
    QString text;
    unsigned dot;
};
StatusChip statusChip(const QJsonObject &attendance, bool today);

// A break kind of the clock card's menu.
struct BreakKind
{
    const char *code;
    const char *label;
};
inline constexpr BreakKind kBreakKinds[] = {{"LUNCH", "Lunch Break"},
                                            {"SHORT", "Short Break"},
                                            {"PERSONAL", "Personal Break"},
                                            {"OTHER", "Other"}};
// The label of a break code; "Break" for an unknown one.
QString breakLabel(const QString &code);
// "On Lunch Break · note · resume work before clocking out".
QString resumeBanner(const QJsonObject &attendance);
// Whether a lunch break is among the day's breaks.
bool lunchTaken(const QJsonObject &attendance);

} // namespace hrms_home
