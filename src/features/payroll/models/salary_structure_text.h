#pragma once

// Texts of the salary structure screen and its history cards, worked out from the server's
// records (plain JSON objects read key by key).

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QJsonValue;

namespace salary_structure_text {

// A date text as "1 Apr 2025"; text that is not an ISO date (or date and time) unchanged.
QString prettyDate(const QJsonValue &value);
// A percentage without "%": 40 for 40, 40.0 and "40.00"; 12.5 and 33.33 as written.
QString fmtPct(const QJsonValue &value);
// The row label of an extra component: its "label" (else "Component"), then
// " (<pct>% of Basic)" when it has a "pct".
QString compLabel(const QJsonValue &item);

// The change of net pay against the version it replaced: "+₹5,000 · 12.5%" (rising) or
// "-₹1,500 · 3.0%"; none without a previous version, when its net pay is 0 or below, or
// when nothing changed.
struct NetDelta
{
    QString text;
    bool rising = false;
};
std::optional<NetDelta> netDelta(const QJsonObject &structure,
                                 const std::optional<QJsonObject> &previous);

// The caption under a version's dates.
QString validityLine(bool isCurrent, const std::optional<QString> &nextFrom);

// One row of a breakdown block.
struct BreakdownRow
{
    QString label;
    double amount = 0;
};
// Earnings: Basic, the seven allowances, then "extra_earnings"; a standard row carries
// " (N% of Basic)" when "standard_pct" has its key (never Basic).
QList<BreakdownRow> earningRows(const QJsonObject &structure);
// Deductions: PF, professional tax, ESI, income tax, then "extra_deductions".
QList<BreakdownRow> deductionRows(const QJsonObject &structure);
// The rows whose amount is not 0; with keepFirst the first row stays even at 0.
QList<BreakdownRow> keptRows(const QList<BreakdownRow> &rows, bool keepFirst);
// An amount as shown in a block: a deduction above 0 as "- ₹200"; otherwise payrollInr.
QString blockAmount(double amount, bool negative);

} // namespace salary_structure_text
