#pragma once

// The rules of a draft payslip's arrear, incentive and extra deductions: reading the typed
// amounts and labels, the names printed for the adjustments, and which deduction lines HR may
// change.

#include <QJsonObject>
#include <QString>

#include <optional>

namespace payslip_adjustments {

// One adjustment as typed: its amount (0 when unusable) and the errors of its two fields.
struct Reading
{
    qint64 paise = 0;
    double amount = 0;
    QString amountError; // empty: none
    QString labelError;

    bool ok() const { return amountError.isEmpty() && labelError.isEmpty(); }
};

// Empty amount: 0, nothing checked; not a number: "Enter a number"; more than two decimals:
// "At most two decimals"; below zero: "Can't be negative"; above zero with a blank label: "Name
// it for the slip". Grouping commas read as the value ("1,000").
Reading readAdjustment(const QString &label, const QString &amountText);

// What the deduction dialog gives back, or the message that refuses it.
struct DeductionEntry
{
    qint64 paise = 0;
    double amount = 0;
    QString label;
    QString refusal; // empty when accepted
};
// An amount of more than two decimals is not valid.
DeductionEntry readDeduction(const QString &label, const QString &amountText);

// An amount as a field starts with it: zero gives "", else two decimals without a trailing
// ".00" (1500, 1500.50).
QString plainAmount(double amount);

// The trimmed "<key>_label", or fallback when it is blank.
QString extraLabel(const QJsonObject &record, const QString &key, const QString &fallback);
// The label field of the adjustments dialog: the printed name while the amount is above zero,
// else empty.
QString labelField(const QJsonObject &record, const QString &key, const QString &fallback);

// "status" is exactly "DRAFT".
bool isDraft(const QJsonObject &record);
// A deduction line HR may change: HR's view of a draft, with the edit right, and the line was
// added by hand ("source" MANUAL).
bool mayEditLine(bool manage, bool draft, bool canEdit, const QJsonObject &line);

// The month's English name for a whole "month" of 1 to 12 (a value with a decimal point does
// not count); empty otherwise.
QString monthName(const QJsonValue &month);

} // namespace payslip_adjustments
