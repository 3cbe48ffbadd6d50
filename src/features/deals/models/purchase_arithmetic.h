#pragma once

// The one purchase arithmetic of the share-purchase form and the purchase approval detail:
// stamp duty, vendor TDS, the associate's margin and TDS, the total purchase payment and the
// dues. Rates and percentages are held exactly as millionths, quantities as whole shares, and
// every amount is worked out from the exact values and rounded once to paise (half away from
// zero).

#include <QString>
#include <QtGlobal>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace purchase_arithmetic {

// A rate (rupees per share) or a percentage in millionths: 50.125 is 50125000.
using Micros = qint64;
inline constexpr Micros kMicrosPerUnit = 1000000;

// Stamp duty: 0.015 % of the vendor's value, shown as "0.015".
inline constexpr Micros kStampDutyPercent = 15000;
// Associate TDS: 2 % of the associate's margin.
inline constexpr Micros kAssociateTdsPercent = 2000000;
// Vendor TDS under section 194Q when applied: 0.1 %.
inline constexpr Micros kApplyTdsPercent = 100000;

// Who bears the stamp duty, as the server spells it.
inline constexpr char kPaidByVendor[] = "VENDOR";
inline constexpr char kPaidBySelf[] = "SELF";
// Vendor TDS modes.
inline constexpr char kTdsAuto[] = "AUTO";
inline constexpr char kTdsApply[] = "APPLY";
inline constexpr char kTdsNone[] = "NONE";

// A number typed or sent as text ("1,234.50", " 50 ") to millionths; none when blank or not
// a number.
std::optional<Micros> parseMicros(const QString &text);
// A JSON number or numeric text to millionths; none otherwise.
std::optional<Micros> microsFromJson(const QJsonValue &value);
// A finite double to millionths, rounded on its shortest decimal form; 0 for NaN or infinity.
Micros toMicros(double value);
double fromMicros(Micros value);
// The value with up to six decimals and no trailing zeros ("50.125", "100").
QString microsText(Micros value);

// Whole shares: a number without a fraction ("1,000" and "100.0" read as 1000 and 100); none
// for blank text, garbage or a fraction.
std::optional<qint64> parseQuantity(const QString &text);
std::optional<qint64> quantityFromJson(const QJsonValue &value);

// rate × quantity in paise, worked out exactly and rounded once (saturated beyond qint64).
qint64 amountPaise(Micros rate, qint64 quantity);

// The percentage a vendor TDS mode sets: 0.1 for "APPLY", 0 for "NONE"; none for "AUTO" (the
// server's preview decides) and any other text.
std::optional<Micros> tdsPercentForMode(const QString &mode);

// One purchase as the arithmetic sees it.
struct PurchaseDeal
{
    qint64 quantity = 0;
    Micros landingRate = 0;
    // The rate paid to the vendor when the deal runs through an associate; none otherwise.
    std::optional<Micros> rateToAssociate;
    bool companyPaysStampDuty = false; // stamp duty paid by "SELF"
    Micros vendorTdsPercent = 0;
    // A vendor TDS fixed by the server (its preview, or the stored purchase), used instead of
    // the percentage.
    std::optional<qint64> vendorTdsPaise;
    // A stored stamp duty, used instead of working it out.
    std::optional<qint64> stampDutyPaise;
};

struct PurchaseFigures
{
    bool viaAssociate = false;   // a rate to the associate above 0 is part of the deal
    qint64 grossPaise = 0;       // landing rate × quantity
    qint64 vendorValuePaise = 0; // the vendor's rate × quantity: the base of stamp duty and TDS
    qint64 stampDutyPaise = 0;
    qint64 vendorTdsPaise = 0;
    qint64 associateMarginPaise = 0; // (landing rate − rate to associate) × quantity
    qint64 associateTdsPaise = 0;
    qint64 dueAssociatePaise = 0; // margin − associate TDS
    qint64 totalPaise = 0;        // total purchase payment: gross, plus stamp duty for "SELF"
    qint64 dueVendorPaise = 0;    // vendor value, plus stamp duty for "SELF", less vendor TDS

    bool operator==(const PurchaseFigures &) const = default;
};

// Why the deal's numbers cannot be used, or an empty text: a quantity that is not a whole
// number of at least 1, a landing rate not above 0, a rate to the associate not above 0 or
// above the landing rate.
QString refusal(const PurchaseDeal &deal);

// The figures of deal. The vendor is paid at the rate to the associate when there is one
// (above 0), else at the landing rate. Works for any numbers; callers check refusal() first.
PurchaseFigures compute(const PurchaseDeal &deal);

// A stored purchase (the server's object, or a body the form posts): quantity, landing_rate,
// landing_rate_to_ba (used when above 0), stamp_duty_paid_by, stamp_duty_value and
// vendor_tds_amount (missing or unreadable counts as 0), vendor_tds_percent.
PurchaseDeal dealFromRecord(const QJsonObject &record);

} // namespace purchase_arithmetic
