#pragma once

// The asset vocabulary: labels made from the codes, icons and tints of categories and
// statuses, and the date texts of the asset screens.

#include <QColor>
#include <QJsonArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace asset_common {

// Category codes in the order every category list shows them.
const QStringList &categoryCodes();
// Status codes in the order every status list shows them.
const QStringList &statusCodes();
// NEW, GOOD, FAIR, DAMAGED.
const QStringList &conditionCodes();

// "UNDER_REPAIR" -> "Under Repair"; the first letter of a piece is kept as it is.
QString assetLabel(const QString &code);
// The fixed labels of NEW, RETURN and REPAIR; any other code by assetLabel.
QString assetRequestTypeLabel(const QString &code);

QString assetCategoryIcon(const QString &code);
QString assetStatusIcon(const QString &code);
// The one status tint table of every asset screen.
QColor assetStatusTint(const QString &code);

// True only when the record's photos is a list and it is empty.
bool assetHasNoPhoto(const QJsonObject &asset);
// The date part (before "T") as "d MMM yyyy"; an unreadable part unchanged; none gives "".
QString assetDate(const QJsonValue &value);
// India calendar days from the moment's day to today (0 today, negative ahead); none when
// unreadable.
std::optional<int> assetWaitingDays(const QJsonValue &value);

// A record value as text: none and null give "", numbers their digits.
QString text(const QJsonValue &value);
// A value read as a decimal (number or numeric text); 0 when unreadable.
double decimal(const QJsonValue &value);
// The objects of a list answer, in order; each other item adds one to *skipped.
QList<QJsonObject> objectsOf(const QJsonArray &items, int *skipped);

} // namespace asset_common
