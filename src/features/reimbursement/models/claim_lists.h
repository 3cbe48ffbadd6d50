#pragma once

// Reading and summing the reimbursement screen's claim lists: the records of an answer, counts
// and sums by status, the years and financial years the claims fall in, month labels.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace claim_lists {

QList<QJsonObject> objects(const QJsonArray &array);
int countStatus(const QList<QJsonObject> &claims, const QString &status);
// The sum of key over the claims whose status is one of statuses.
double sumOf(const QList<QJsonObject> &claims, const QStringList &statuses, const char *key);
// "Jan" .. "Dec"; a month out of range is clamped.
QString shortMonth(int month);
// "yyyy-MM" as "Mon yyyy".
QString recordMonthLabel(const QString &key);
// The year of a "yyyy-MM" key; none when it has none.
std::optional<int> yearOfKey(const QString &key);
// Years of the claims' month keys, without repeats.
QList<int> claimYears(const QList<QJsonObject> &claims);
// Financial-year starts of the claims' expense dates, without repeats.
QList<int> claimFyStarts(const QList<QJsonObject> &claims);
// The claimant's name on the first claim of the employee id; empty when none is.
QString nameInList(const QList<QJsonObject> &claims, qint64 id);

} // namespace claim_lists
