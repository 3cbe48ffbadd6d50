#pragma once

// The company's leave of one month as one list: a row per leave request and per short leave,
// sorted by start date and name, with the totals of the page's stat strip and the texts of
// the register's heading and empty panel.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct LeaveRegisterRow
{
    std::optional<qint64> employeeId;
    QString status;
    QString name;
    QString sub;
    QString from;
    QString to;
    QString type;
    QString note;
    QString reason;
    QString comment;
    QString duration;
    QString unit; // "day", "days" or "minutes"

    bool isShortLeave() const { return unit == u"minutes"; }
};

namespace leave_register {

// Trimmed full_name, else username as sent, else empty.
QString personName(const QJsonObject &person);
// Trimmed employee_code and employee_department, the non-empty ones joined with " • ".
QString personSub(const QJsonObject &person);
// The approver's remarks and name on one line ("Rejected by Ravi" without remarks).
QString decisionComment(const QJsonObject &record);
// First character of the trimmed text, upper-cased; "?" when empty.
QString initial(const QString &text);

LeaveRegisterRow rowOfRequest(const QJsonObject &request);
LeaveRegisterRow rowOfShortLeave(const QJsonObject &shortLeave);
// Requests then short leaves, sorted by "from" then lower-cased name; non-objects skipped.
QList<LeaveRegisterRow> rows(const QJsonObject &registerAnswer);
// Whether "requests" and "short_leaves", each when present, are lists.
bool wellShaped(const QJsonObject &registerAnswer);
// Entries of the two lists that are not objects, which rows() leaves out.
int unreadable(const QJsonObject &registerAnswer);

struct Stats
{
    int entries = 0;
    int people = 0;
    double daysOff = 0; // leave days only; short leaves never count
};
Stats stats(const QList<LeaveRegisterRow> &rows);

// First and last day of the month of the given date, yyyy-MM-dd.
QPair<QString, QString> monthRange(const QDate &month);
// "Approved leave in March 2026" ("Leave in ..." for "ALL").
QString heading(const QString &status, const QDate &month);
// The empty panel's text for the status filter and the employee filter's name.
QString emptyText(const QString &status, const QString &employeeName, const QDate &month);

} // namespace leave_register
