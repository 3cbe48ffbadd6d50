#pragma once

// Rows of the recovery approval queue and of the sale report: a deal record expanded into one
// row per case, the on-screen search of each list, the decider cell, and the report's totals.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace recovery_approval_rows {

// One row per object item of the deal's "cases" (the case's keys over the deal's), or the deal
// itself when it has none.
QList<QJsonObject> caseRows(const QJsonObject &deal);
// The same; items of "cases" that are not objects or have no whole-number "id" are left out and
// counted in skipped.
QList<QJsonObject> caseRows(const QJsonObject &deal, int &skipped);

// The submitter's name: "created_by", else "submitted_by".
QString submitterName(const QJsonObject &row);
// Rows of the queue whose codes, client, company or submitter contain the query.
QList<QJsonObject> visibleApprovals(const QList<QJsonObject> &rows, const QString &query);
// Names in "waiting_on" (blanks left out), joined with ", ".
QString waitingNames(const QJsonObject &row);

// What opening a queue row passes to the detail; no dealId when the row cannot open.
struct OpenTarget
{
    std::optional<qint64> dealId{};
    std::optional<qint64> caseId{};
    std::optional<qint64> attachmentId{};
};
OpenTarget openTarget(const QJsonObject &row, bool documents);

// Report rows whose codes, client, associate, PAN, company or managers contain the query.
QList<QJsonObject> visibleReport(const QList<QJsonObject> &rows, const QString &query);

// A money total over rows: readable amounts are added in paise; a present value that does not
// read as an amount is counted in unreadable and left out of the sum.
struct MoneyTotal
{
    qint64 paise = 0;
    int unreadable = 0;
};
MoneyTotal sumOf(const QList<QJsonObject> &rows, const QString &key);
// The total as shown on its tile: the amount, and how many amounts could not be read.
QString totalText(const MoneyTotal &total);

} // namespace recovery_approval_rows
