#pragma once

// The arithmetic of the share-sale form: net sale, stamp duty, gross total, TDS, the amount due
// from the client and, for a client who came through an associate, the associate's margin, TDS
// and due. Rates and percentages are held exactly as millionths (the purchase arithmetic's
// Micros), quantities as whole shares; every amount is worked out from the exact values and
// rounded once to paise. Also the form's validation texts and its number texts.

#include "features/deals/models/purchase_arithmetic.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace sale_arithmetic {

using Micros = purchase_arithmetic::Micros;

// Stamp duty: 0.015 % of the client value. Associate TDS: 2 % of the associate's margin.
inline constexpr Micros kStampDutyPercent = purchase_arithmetic::kStampDutyPercent;
inline constexpr Micros kAssociateTdsPercent = purchase_arithmetic::kAssociateTdsPercent;
// The TDS choices: 0 % and 0.1 %.
inline constexpr Micros kNoTdsPercent = 0;
inline constexpr Micros kTdsPercent = purchase_arithmetic::kApplyTdsPercent;

// One sale as the arithmetic sees it.
struct SaleDeal
{
    qint64 quantity = 0;
    Micros clientRate = 0;
    // The associate's rate when the client came through an associate; none otherwise.
    std::optional<Micros> associateRate;
    Micros tdsPercent = 0;
};

struct SaleFigures
{
    qint64 netSalePaise = 0;         // associate rate × quantity with an associate, else client
    qint64 stampDutyPaise = 0;       // 0.015 % of client rate × quantity
    qint64 grossTotalPaise = 0;      // client rate × quantity + stamp duty
    qint64 tdsPaise = 0;             // TDS percent of the gross total
    qint64 dueFromClientPaise = 0;   // gross total − TDS
    qint64 associateMarginPaise = 0; // (client rate − associate rate) × quantity, not below 0
    qint64 associateTdsPaise = 0;    // 2 % of the margin
    qint64 dueToAssociatePaise = 0;  // margin − associate TDS

    bool operator==(const SaleFigures &) const = default;
};

// The figures of deal, each rounded once from the exact value (half away from zero).
SaleFigures compute(const SaleDeal &deal);

// The lenient reading of the typed numbers: none for blank text or garbage (the arithmetic
// then counts 0).
std::optional<Micros> parseRate(const QString &text);
// A whole number of shares; none for blank text, garbage or a fraction.
std::optional<qint64> parseQuantity(const QString &text);

// The quantity's validation: "Min 1" below 1 (garbage counts as 0), "Only <n> in stock" above
// the available quantity; empty when fine.
QString quantityError(const QString &text, qint64 available);
// The associate rate's validation against the client rate: "Req", "Associate Rate must be
// greater than 0", "Associate Rate cannot be greater than Client Rate"; empty when fine.
QString associateRateError(const QString &associateText, const QString &clientText);

// A percentage or rate written as a decimal with at least one decimal: 0.015, 0.0, 0.1, 2.0,
// 1250.0.
QString decimalText(Micros value);

// The money of the review: "₹" and two decimals, no grouping (₹4995.75).
QString reviewMoney(qint64 paise);

} // namespace sale_arithmetic
