#pragma once

// The notice card of an employee's record: serving notice or offboarded, the notice period,
// a shortfall, the reason, who recorded it, and the earlier dates of a revised exit.

#include <QJsonObject>
#include <QString>

#include <functional>

class QWidget;

namespace notice_card {

// "7 Mar 2024" for a date or date-time text (the date as written); any other text unchanged.
QString prettyIso(const QString &text);
QString title(const QJsonObject &record);
QString period(const QJsonObject &record);
// Empty when there is no shortfall.
QString shortfall(const QJsonObject &record);

// The card, or null when the record has no last working day.
QWidget *build(const QJsonObject &record, bool canRevise, std::function<void()> onRevise);

} // namespace notice_card
