#pragma once

// How notification types look and how notification times read: the one source of a type's
// label, icon and tone, of the day groups and of the relative times of every notification list.
// Pure functions over constant tables. Dates are counted in India time (see date_utils).

#include "core/theme/palette.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace notification_style {

// The tones of the notification types.
namespace tone {
inline constexpr QRgb sky = palette::sky500;
inline constexpr QRgb indigo = palette::indigo500; // also the fallback
inline constexpr QRgb emerald = palette::emerald500;
inline constexpr QRgb amber = palette::amber500;
inline constexpr QRgb violet = palette::violet600;
inline constexpr QRgb teal = palette::teal500;
inline constexpr QRgb rose = palette::rose500;
} // namespace tone

// The notice of the notification router (orange, white text).
inline constexpr QRgb noticeBackground = palette::orange500;
inline constexpr QRgb noticeForeground = palette::white;

// Shows text as the router's floating notice over anchor's window.
void showNotice(QWidget *anchor, const QString &text);

// The type of an item as the lists pass it: its "type" as text, a null QString when missing.
QString typeOf(const QJsonObject &item);

// A null type reads "Other"; a type outside the table reads as itself.
QString notifTypeLabel(const QString &type);
// Material icon name; "notifications_rounded" outside the table (null included).
QString notifTypeIcon(const QString &type);
// The type's tone; tone::indigo outside the table (null included).
QColor notifTypeColor(const QString &type);
// Every type that has a look, in table order.
QStringList styledTypes();

// A created_at value read as ISO 8601; invalid when it does not read.
QDateTime parse(const QJsonValue &value);

// "Today", "Yesterday", "This Week" (2 to 6 days ago) or "Earlier" (also for a value that does
// not read). A moment later than today counts as today.
QString dateGroupFor(const QJsonValue &createdAt);
QString dateGroupFor(const QJsonValue &createdAt, const QDateTime &now);

struct DayGroup
{
    QString label;
    QList<QJsonObject> items;
};
// The non-empty day groups in the order Today, Yesterday, This Week, Earlier; each sorted
// unread first, then by priority (HIGH, then MEDIUM or anything else, then LOW), then newest
// first (an unreadable time counts as the oldest).
QList<DayGroup> groupForDisplay(const QList<QJsonObject> &items);
QList<DayGroup> groupForDisplay(const QList<QJsonObject> &items, const QDateTime &now);

// "Just now" (under a minute, or in the future), "<n> min ago", "<n> hr ago", the weekday
// ("Mon") for 1 to 6 days, then "dd MMM yyyy"; empty when the value does not read.
QString relativeTime(const QJsonValue &createdAt);
QString relativeTime(const QJsonValue &createdAt, const QDateTime &now);
// The steps of an age that every rule shares: "Just now" under a minute (also for a time in the
// future), then minutes under an hour and hours under a day; none from a day on.
std::optional<QString> ageWithinDay(qint64 seconds);

} // namespace notification_style
