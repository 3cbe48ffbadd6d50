#pragma once

// How the approver's queue reads a leave request or a short leave: which notes and pay
// choices apply, the title, subtitle and figure of a card, the chip texts, the paid-days
// chooser, and the texts that report a decision.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace leave_approval {

// The key that marks a short leave copied into the queue; never sent back.
inline constexpr char kShortLeaveKey[] = "__short_leave";

// Leave requests in server order, then short leaves (each marked), oldest applied_on first;
// entries without a readable applied_on go last.
QList<QJsonObject> mergeQueue(const QJsonArray &requests, const QJsonArray &shortLeaves);

bool isShort(const QJsonObject &entry);
bool isBackdated(const QJsonObject &entry);
bool waitingOnPayDecision(const QJsonObject &entry);
bool splitsOnApproval(const QJsonObject &entry);

struct Ask
{
    QString title;
    QString subtitle;
    QString figure;
};
Ask ask(const QJsonObject &entry);

// "Applied <d MMM y, hh:mm a>" in India time, "Applied —" without a time.
QString appliedLabel(const QJsonObject &entry);
// "waiting 2 days" from whole UTC days since applied_on; none below one day.
std::optional<QString> waitingLabel(const QJsonObject &entry, const QDateTime &now);
// The short leave's minutes as "1h 30m".
QString minutesLabel(const QJsonValue &minutes);

// The paid-days chooser of a request that splits on approval.
struct PaidDays
{
    double total = 0;
    double step = 1;
    double paid = 0;

    bool canLower() const { return paid - step >= 0; }
    bool canRaise() const { return paid + step <= total; }
    void lower();
    void raise();
    QString paidText() const;   // "1 paid"
    QString unpaidText() const; // "2 unpaid (LWP)"
};
PaidDays paidDaysFor(const QJsonObject &entry);
// "3 days of Annual Leave for Asha Rao. Paid days come out of ..."
QString paidDaysText(const QJsonObject &entry, const PaidDays &chooser);

// The name in the pay texts: the person's name, else employee_code, else fallback.
QString payName(const QJsonObject &entry, const QString &fallback);
QString approveAsPaidMessage(const QJsonObject &entry);
QString makePaidMessage(const QJsonObject &entry);

// The snack bar after a decision; a non-empty server message follows after ". ".
QString decisionText(bool isShort, bool approve, bool pay, std::optional<double> paidDays,
                     const QString &serverMessage);

} // namespace leave_approval
