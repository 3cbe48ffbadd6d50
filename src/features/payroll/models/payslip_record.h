#pragma once

// Reading the server's payslip object: every payroll screen keeps the JSON as it came and reads
// it through these helpers (amounts and counts by the payroll number rule).

#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>

namespace payslip_record {

inline const char *const kDraft = "DRAFT";
inline const char *const kFinalized = "FINALIZED";
inline const char *const kPaid = "PAID";

// "status" as sent, "DRAFT" where missing or blank.
QString status(const QJsonObject &slip);
// The status as named on screen: "Draft", "Finalized", "Paid".
QString statusLabel(const QString &status);
// DRAFT amber, FINALIZED green, PAID brand blue, anything else amber.
QRgb statusColor(const QString &status);

// An amount or day count of the slip ("net_pay", "lop_days", ...): 0 when missing or unreadable.
double amount(const QJsonObject &slip, const QString &key);
// "id", "month" or "year" as an integer (numeric text accepted); 0 when missing.
qint64 integer(const QJsonObject &slip, const QString &key);
// The trimmed "full_name", else the trimmed "username", else fallback.
QString displayName(const QJsonObject &slip, const QString &fallback = {});

// The deduction lines (objects only; none when "deductions" is missing).
QList<QJsonObject> deductions(const QJsonObject &slip);
// A deduction HR added on this slip by hand ("source" "MANUAL").
bool isManual(const QJsonObject &deduction);

} // namespace payslip_record
