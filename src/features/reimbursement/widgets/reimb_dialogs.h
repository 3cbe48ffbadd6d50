#pragma once

// The reimbursement screen's prompts: a reason, an amount with remarks, paying one claim,
// paying a batch, picking one of a claim's receipts, and the per-kilometre rate policy. Each
// collects what it needs (a red snack bar keeps it open while something required is missing)
// and returns it, or nothing when cancelled; none of them sends anything except the policy
// dialog's save.

#include "features/reimbursement/models/claim_rules.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QLineEdit;
class QWidget;

namespace reimb_dialogs {

QCoro::Task<std::optional<QString>> promptReason(QWidget *context, QString title,
                                                 QString fieldLabel, QString actionLabel,
                                                 QColor tint);

struct AmountPrompt
{
    QString title;
    QString actionLabel;
    QString remarksLabel;
    QColor tint;
    double opening = 0;
    bool mayExceedClaim = false; // an approve-all user on someone else's claim
    bool reasonAlways = false;
};
// (amount, trimmed remarks).
QCoro::Task<std::optional<std::pair<double, QString>>> promptAmount(QWidget *context,
                                                                    QJsonObject claim,
                                                                    AmountPrompt prompt);

struct Payment
{
    QString reference;
    QDate paidOn;
    QString mode;
};
QString referenceLabel(const QString &mode, bool batch);
QCoro::Task<std::optional<Payment>> payDialog(QWidget *context, QJsonObject claim);

struct BatchPayment
{
    QList<std::pair<qint64, QString>> references; // in the dialog's order
    QDate paidOn;
};
QCoro::Task<std::optional<BatchPayment>> batchPayDialog(QWidget *context, QList<QJsonObject> claims);

// The sheet listing a claim's receipts: the path of the one tapped, none when dismissed.
QCoro::Task<std::optional<QString>> pickReceipt(QWidget *context, QList<reimb::ReceiptEntry> entries);

// Shows the rates of the FUEL and CLIENT_MEETING rows and saves them; true after a save.
QCoro::Task<bool> policyDialog(QWidget *context, QJsonArray rows);

} // namespace reimb_dialogs
