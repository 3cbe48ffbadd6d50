#pragma once

// What My Profile reads from the signed-in employee's record: the details HR lacks, the
// banners, the masked account number, dates as shown and the page's side margins.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace my_profile {

// The value's text form, trimmed; absent gives the empty text.
QString text(const QJsonObject &record, const QString &key);
// A date text as "d MMM yyyy" (the part before "T"); text that is no date is kept as it is.
QString dateText(const QJsonValue &value);
// The names of the details HR lacks, in the page's order.
QStringList gaps(const QJsonObject &record);
// "a", "a and b", "a, b and c".
QString joinNames(const QStringList &names);
// Bullets for every character but the last four; four or fewer are kept.
QString maskAccount(const QString &number);
// The elements of a list, trimmed, blanks dropped, one per line.
QString lines(const QJsonValue &list);

// The banners; empty when the record calls for none.
QString onboardingBanner(const QJsonObject &record);
QString noticeBanner(const QJsonObject &record);
QString gapBanner(const QStringList &gaps);

// The status pill's colour: amber while serving notice, green when "ACTIVE", else slate.
QColor statusColor(const QJsonObject &record);
// The content's side margin for an available width: centred at 1440 above 1472, else 16.
int sideMargin(int width);

} // namespace my_profile
