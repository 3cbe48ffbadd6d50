#pragma once

// The employee's released payslips grouped by year, newest first, with each year's net pay and
// the count of slips not yet paid out.

#include <QJsonObject>
#include <QList>

class QJsonValue;

namespace my_payslips {

// An integer unchanged, else its text read as a whole number, else 0.
int wholeNumber(const QJsonValue &value);
// By "year" then "month", both descending.
QList<QJsonObject> sorted(const QList<QJsonObject> &slips);
// The distinct years of sorted slips, in their order.
QList<int> years(const QList<QJsonObject> &sortedSlips);
QList<QJsonObject> slipsIn(const QList<QJsonObject> &sortedSlips, int year);
// The sum of "net_pay" over the year's slips, whatever their status.
double netIn(const QList<QJsonObject> &slips, int year);
// Slips whose "status" is exactly "FINALIZED".
int unpaid(const QList<QJsonObject> &slips);
// Cards per row for a content width: 3 from 1260, 2 from 840, else 1.
int cardsPerRow(int contentWidth);

} // namespace my_payslips
