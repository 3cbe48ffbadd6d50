#pragma once

// The texts and tones of the edit approval desk, read from the server's edit request maps.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct DeskCard;
struct DeskTag;

namespace edit_approval {

// PENDING orange, APPROVED green, REJECTED red, anything else grey.
QColor statusColor(const QString &status);
// The party badge: the label in capitals and " EDIT"; teal for exactly "BA", else indigo.
DeskTag partyBadge(const QString &label);
// "No field changes", or "<n> change(s): " and the first six names, then " +<k> more".
QString changeSummary(const QStringList &names);
// "today", "1 day", "<n> days".
QString waitingText(qint64 days);
// The card of one summary.
DeskCard cardOf(const QJsonObject &summary);
// The value as shown: its text, or "—" when that is empty.
QString shown(const QJsonObject &map, const QString &key);
// date_utils::formatIst of the value with its default pattern, or "—".
QString shownTime(const QJsonObject &map, const QString &key);

} // namespace edit_approval
