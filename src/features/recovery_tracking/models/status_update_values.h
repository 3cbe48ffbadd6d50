#pragma once

// Lenient readers of the status update answers and the deal rows they carry: a value as text,
// as an optional choice, as a date, as objects or texts; the deal key and name of a row, and
// the row a given deal starts on.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace status_update_values {

// The value's text (numbers without a trailing ".0"); empty for null, missing or objects.
QString text(const QJsonValue &value);
// The text, or nothing when it is empty.
std::optional<QString> choice(const QJsonValue &value);
// An ISO date or date-time; invalid when absent or unreadable.
QDate date(const QJsonValue &value);
// date() as dd-MM-yyyy; empty when it is no date.
QString shownDate(const QJsonValue &value);
QString shownDate(const QDate &date);
// The items of a list as texts; empty for anything but a list.
QStringList strings(const QJsonValue &value);

// "<id>/<deal_code>"; the empty text for no row.
QString dealKey(const std::optional<QJsonObject> &row);
// The trimmed deal code, else the trimmed agreement code.
QString dealName(const QJsonObject &row);
// What the deal picker shows for a row: "<name> - <client_name>".
QString dealChoiceText(const QJsonObject &row);
// The third line of a picker row: "No status recorded yet" or "Last: <status> on <dd-MM-yy>".
QString dealLastLine(const QJsonObject &row);

// The row a screen given dealId starts on: among the rows of that deal, the one whose last
// update has the earliest follow-up date (the first row when none has one; the first of equal
// dates), unless dealCode names one of them exactly. Nothing when the deal has no row.
std::optional<QJsonObject> startRow(const QList<QJsonObject> &deals, qint64 dealId,
                                    const QString &dealCode);

// "(<code>) <name>", or the name alone when the code is empty; empty for no staff member.
QString staffName(const QJsonValue &staff);

} // namespace status_update_values
