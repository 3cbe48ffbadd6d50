#pragma once

// What HR's leave records screen reads and checks: numbers and dates of an employee's leave
// record, the allocation change and the corrections (status, revision, short-leave revision)
// with the checks that hold before anything is sent, and the texts of the record's history.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class QJsonValue;

namespace leave_records {

// A typed day count: trimmed, plain decimal, finite; none otherwise ("12,5", "", "abc").
std::optional<double> typedDays(const QString &text);
// True for a finite multiple of 0.5.
bool isHalfDayStep(double days);
// A date sent by the server (the text before any "T"); none when it does not read.
std::optional<QDate> dayOf(const QJsonValue &value);
// "5 Mar 2026" of a server date; the text unchanged when it is not a date.
QString shortDate(const QJsonValue &value);

// ---- Allocation change of one balance row.
struct AllocationChange
{
    double current = 0; // the row's "allocated"
    double used = 0;    // the row's "used"
};
// The grey or red line under the days field; isError when the total is below what is taken.
struct Outcome
{
    QString text;
    bool isError = false;
};
Outcome allocationOutcome(const AllocationChange &change, const QString &typed);
// Half a day more or less; none when the field holds no number or the sum is below 0.
std::optional<QString> stepAllocation(const QString &typed, double delta);
// The checks of Save. On success the error is empty and allocated is the text to send,
// written from the very value that was checked.
struct AllocationResult
{
    QString error;
    QString allocated;
    QString remarks;
};
AllocationResult checkAllocation(const AllocationChange &change, const QString &typed,
                                 const QString &reason);

// ---- Revision of a leave request.
// The most days a revision may charge: the calendar days of the range, 0.5 for a part day.
double revisionMaxDays(const QDate &from, const QDate &to, const QString &portion);
struct RevisionResult
{
    QString error;
    std::optional<QString> days; // none: the server recounts
};
// Blank charges nothing explicit; else 0 to revisionMaxDays in steps of 0.5.
RevisionResult checkRevisionDays(const QString &typed, const std::optional<QDate> &from,
                                 const std::optional<QDate> &to, const QString &portion);

// ---- Short leave revision.
inline constexpr int kMinShortMinutes = 15;
inline constexpr int kMaxShortMinutes = 120;
bool shortMinutesAllowed(int minutes);
// 15, 30, 45, 60, 90 and 120, with the record's own length when it is allowed and not one of
// them, ascending.
QList<int> minuteOptions(int current);

// ---- Status change.
// The line under a status option for a leave request or a short leave.
QString statusOptionLine(const QString &status, bool isShort);

// The taken, pending and free parts of a quota in thousandths (they sum to 1000), each held
// within the quota.
QList<int> balanceBarWeights(double allocated, double used, double pending);

// ---- History.
// "12 → 14 allocated · hr.admin, 5 Mar 2026 · Carry forward".
QString allocationHistoryLine(const QJsonObject &change);
// "2 → 1.5 day(s) · hr.admin, 4 Mar 2026 · reason"; "changed · ..." when nothing differs.
QString adjustmentLine(const QJsonObject &entry);

// ---- The period of the employee view.
// "2026", "March 2026" or "5 March 2026".
QString periodLabel(int year, std::optional<int> month, std::optional<int> day);
int daysInMonth(int year, std::optional<int> month);
// Requests whose status equals filter; every request for "ALL".
QList<QJsonObject> visibleRequests(const QList<QJsonObject> &requests, const QString &filter);
// The status chips of the request list: code and count, only counts above 0, "ALL" first.
QList<QPair<QString, int>> requestFilterCounts(const QList<QJsonObject> &requests);
// Search over full_name, username, employee_code, designation_name and department_name.
bool employeeMatches(const QJsonObject &employee, const QString &query);
// Trimmed full_name, else username as sent.
QString displayName(const QJsonObject &person);

// The page's side margin at a body width: centred at 1440 when wider than 1472, else 16.
int pageSideMargin(int bodyWidth);
// The register's table needs a content column of at least 820; narrower shows cards.
inline constexpr int kRegisterTableMinWidth = 820;
bool registerUsesTable(int bodyWidth);

} // namespace leave_records
