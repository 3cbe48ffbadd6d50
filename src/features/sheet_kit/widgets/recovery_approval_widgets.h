#pragma once

// What the recovery desks share around approval chains: the approver picker shown before a
// deal is sent for approval, the confirmation shown after sending, and readers of the approval
// fields of recovery records. An absent record reads as an empty object.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The picker's answer: "AND" (each approver approves) or "OR" (any one decides), and the id of
// the third approver. Sent as "approval_mode" and "third_approver".
struct RecoveryApprovalPick
{
    QString mode{};
    qint64 approverId = 0;

    bool operator==(const RecoveryApprovalPick &) const = default;
};

namespace recovery_approval_widgets {

// The picker over the options the desk fetched ("fixed", "others", "default_third",
// "missing"); nothing when the user cancels or closes it.
QCoro::Task<std::optional<RecoveryApprovalPick>> showRecoveryApprovalPicker(QWidget *context,
                                                                            QJsonObject options);

// The confirmation after sending: what (selectable), then "Sent to <approvers> for approval."
// or "Sent for approval.". Completes when the user presses "OK".
QCoro::Task<> showRecoverySentForApproval(QWidget *context, QString approvers, QString what,
                                          QString title);

QString recoveryApproversLabel(const QJsonObject &record);
bool recoveryHasApprovers(const QJsonObject &record);
// "deal_codes" joined by ", " when it is a non-empty list, else "deal_code" trimmed.
QString recoveryDealCodes(const QJsonObject &record);
// The first object of list whose "id" (as text) equals the approver's "id"; nothing when the
// approver has no id or none matches.
std::optional<QJsonObject> recoveryKeptApprover(const QJsonValue &approver, const QJsonArray &list);
// "rejected_deal_codes" trimmed, blanks left out.
QStringList recoveryRejectedCodes(const QJsonObject &record);
// "Deal Code D1 of agreement AGR00001", "Deal Codes D1, D2", "Agreement AGR00001", "This deal".
QString recoveryRejectedWhat(const QJsonObject &record);

// The text form of a JSON value as the records use it: strings as they are, numbers without a
// trailing ".0", true/false; empty for null, absent, lists and objects.
QString valueText(const QJsonValue &value);
// The value as a whole number when it is a JSON number without a fraction; nothing otherwise
// (a numeric text is not an id).
std::optional<qint64> integerId(const QJsonValue &value);

} // namespace recovery_approval_widgets
