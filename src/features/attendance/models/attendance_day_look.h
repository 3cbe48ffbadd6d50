#pragma once

// How the register draws an employee-day and a tally: the look (status or "Not in yet"), the
// one-line summary of the day, the badges, and the breakdown's day line and tiles. Pure
// functions of the records the server sends; times are shown in India time.

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace attendance_look {

struct Look
{
    QColor color;
    QString label;
};

struct Badge
{
    QString text;
    QColor color;
};

// A figure tile of the breakdown.
struct Tile
{
    QString figure;
    QString caption;
    QColor color;
    bool active = false;
};

// "Casual (First half)" for part of a day, else the type ("On " and the type with onPrefix);
// empty without a leave type.
QString leaveText(const QJsonValue &leave, bool onPrefix);
// A whole-number "id": the day is stored; anything else is a placeholder.
bool hasRecord(const QJsonObject &day);
// A placeholder whose status is ABSENT and whose date is today.
bool notInYet(const QJsonObject &day, const QDate &today);
// The look of the day's status.
Look statusLook(const QJsonObject &day);
// "Not in yet" in amber, else the status look.
Look lookOf(const QJsonObject &day, const QDate &today);
// A check-in/out time in India time ("h:mm a"); "--" when absent or unreadable.
QString timeText(const QJsonValue &value);
// "In 9:05 AM  •  Out 6:10 PM", the leave, or what the status says.
QString dayLine(const QJsonObject &day);
// "Late 1h 15m", "Late 45m", "Late 2h" or "Late".
QString lateText(const QJsonObject &day);
// The badges of a day card, in order.
QList<Badge> rowBadges(const QJsonObject &day);
// "1 day" / "n days" of the row's "days" taken whole; empty when not above 0.
QString dayCountText(const QJsonValue &days);

// The breakdown's day line: times, hours, leave or status, then "late".
QString breakdownDayLine(const QJsonObject &day);
// The status tiles of a tally row, then "Late" when any.
QList<Tile> statusTiles(const QJsonObject &row);
// Total hours, average, leave and (when above 0) overtime.
QList<Tile> totalTiles(const QJsonObject &row);
// A tally row with nothing counted for the person of `row`.
QJsonObject zeroRow(const QJsonObject &row);

} // namespace attendance_look
