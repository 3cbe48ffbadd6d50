/*
 * Prices a share purchase's stamp duty and vendor TDS and answers with the figures without storing
 * them. Both entry points fill a Deal, one from query text and the other from a listed purchase,
 * then run checkRates before tdsFor, which relies on a positive quantity and rate. Any step may
 * throw a Refusal, and the two public functions turn it into an error answer. Arithmetic stays in
 * whole paise and millionths, widened to 128 bits for products, and becomes floating point only
 * when the answer is written.
 */
#include "purchase_charges.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace norvane::devserver::purchase_charges {

namespace {

// Rates and percentages in millionths; amounts in paise.
using Micros = qint64;
using Wide = __int128;

constexpr Micros kMicrosPerUnit = 1000000;
// Percentages are held in millionths of a percent, not of a whole, so the helpers below divide by
// a further 100.
constexpr Micros kStampDutyPercent = 15000; // 0.015 %

const QString kAuto = QStringLiteral("AUTO");
const QString kApply = QStringLiteral("APPLY");
const QString kNone = QStringLiteral("NONE");
const QString kPaidByVendor = QStringLiteral("VENDOR");
const QString kPaidBySelf = QStringLiteral("SELF");

// A request the backend refuses: answered with its status and {"error": message}.
struct Refusal
{
    int status;
    QString message;
};

stub::Response refused(const Refusal &r)
{
    return stub::Response::json(r.status, QJsonObject{{QStringLiteral("error"), r.message}});
}

// num / den rounded half away from zero.
qint64 divRound(Wide num, Wide den)
{
    // The sign is set aside so that the rounding works on magnitudes: -25 / 10 gives -3, just as
    // 25 / 10 gives 3. The denominator must not be zero and the quotient must fit 64 bits.
    const bool negative = (num < 0) != (den < 0);
    const Wide n = num < 0 ? -num : num;
    const Wide d = den < 0 ? -den : den;
    Wide q = n / d;
    // Twice the remainder is compared with the divisor, which finds the half exactly without
    // fractions: 25 / 10 leaves 5, and 10 >= 10 rounds 2 up to 3.
    if ((n % d) * 2 >= d)
        ++q;
    return static_cast<qint64>(negative ? -q : q);
}

// rate × quantity in paise.
qint64 valuePaise(Micros rate, qint64 quantity)
{
    // Millionths of a rupee become paise on division by 10000. A rate of 1050.5 is 1050500000, so
    // 3 shares give 3151500000 / 10000 = 315150 paise.
    return divRound(Wide(rate) * quantity, 10000);
}

// percent of (rate × quantity) in paise, from the exact value.
qint64 percentPaise(Micros rate, qint64 quantity, Micros percent)
{
    // One division at the end keeps the rounding to a single step. For 1000 shares at 100 and
    // 0.015 %, 100000000 × 1000 × 15000 over 10^12 gives 1500 paise. The three-way product can
    // outgrow 64 bits, hence Wide.
    return divRound(Wide(rate) * quantity * percent, Wide(100) * kMicrosPerUnit * 10000);
}

// Works from an amount already rounded to paise, as AUTO needs for the part of a deal above the
// threshold.
qint64 percentOfPaise(qint64 paise, Micros percent)
{
    return divRound(Wide(paise) * percent, Wide(100) * kMicrosPerUnit);
}

// "1,050.5" and " 12 " to millionths; none for anything else, negatives included.
std::optional<Micros> parseMicros(QString text)
{
    // Commas go wherever they stand, so Indian and Western grouping both read.
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    // Twelve whole digits keep the result below 10^18, which fits qint64. A seventh decimal makes
    // the text unreadable instead of being rounded.
    static const QRegularExpression decimal(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch m = decimal.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Padding on the right gives the digits their place value: "5" becomes 500000 millionths.
    // Unpadded it would count as 5 millionths. A missing fraction pads to zero.
    const QString fraction = m.captured(2).leftJustified(6, QLatin1Char('0'));
    return m.captured(1).toLongLong() * kMicrosPerUnit + fraction.toLongLong();
}

// A JSON number goes through six-decimal text, so 0.1 becomes exactly 100000 and not a truncated
// binary neighbour. Any type other than number or text gives none.
std::optional<Micros> microsOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble() < 0 ? std::nullopt
                                    : parseMicros(QString::number(value.toDouble(), 'f', 6));
    if (value.isString())
        return parseMicros(value.toString());
    return std::nullopt;
}

// A missing, negative or unreadable amount counts as 0, so callers can add and subtract optional
// fields without checking them.
qint64 paiseOf(const QJsonValue &value)
{
    const auto micros = microsOf(value);
    return micros ? divRound(*micros, 10000) : 0;
}

// Whole rupees are sent as integers and the rest with their paise: 315100 gives 3151 and 315150
// gives 3151.5.
QJsonValue rupees(qint64 paise)
{
    if (paise % 100 == 0)
        return QJsonValue(paise / 100);
    return QJsonValue(double(paise) / 100.0);
}

QJsonValue percentValue(Micros percent)
{
    return QJsonValue(double(percent) / double(kMicrosPerUnit));
}

struct Deal
{
    qint64 supplier = 0;
    qint64 quantity = 0;
    Micros landingRate = 0;
    // Empty means the deal has no associate rate, and vendorRate() then falls back to the landing
    // rate.
    std::optional<Micros> rateToAssociate;

    Micros vendorRate() const { return rateToAssociate.value_or(landingRate); }
};

// The limit flag, taxable part and deal value are filled in whatever the mode; the percent, the
// amount and whether TDS applies depend on it.
struct Tds
{
    bool overLimit = false;
    bool applies = false;
    Micros percent = 0;
    qint64 amountPaise = 0;
    qint64 taxablePaise = 0;
    qint64 dealValuePaise = 0;
};

void checkRates(const Deal &deal)
{
    // Callers turn an unreadable or fractional quantity into 0, so this check refuses those as
    // well. The landing rate works the same way.
    if (deal.quantity < 1)
        throw Refusal{400, QStringLiteral("Quantity must be a whole number of shares, at least 1")};
    if (deal.landingRate <= 0)
        throw Refusal{400, QStringLiteral("Landing Rate must be above 0")};
    if (deal.rateToAssociate && *deal.rateToAssociate > deal.landingRate)
        throw Refusal{400, QStringLiteral("Rate to Associate cannot be above the Landing Rate")};
}

Tds tdsFor(const QJsonObject &rules, const Deal &deal, const QString &mode)
{
    const QJsonObject purchased = rules.value(QStringLiteral("purchased_this_year")).toObject();
    // The vendor is known by having an entry here, so one with no purchases this year still needs
    // an entry of 0.
    const QJsonValue prior = purchased.value(QString::number(deal.supplier));
    if (prior.isUndefined())
        throw Refusal{404, QStringLiteral("Unknown vendor")};
    const qint64 thresholdPaise = paiseOf(rules.value(QStringLiteral("threshold")));
    const Micros rate = microsOf(rules.value(QStringLiteral("tds_percent"))).value_or(0);

    Tds tds;
    tds.dealValuePaise = valuePaise(deal.vendorRate(), deal.quantity);
    // With a threshold of 5000000 and 4968460 already bought, 400 shares at 100 bring the year to
    // 5008460, which is 8460 above. At 0.1 %, AUTO takes 8.46 on that part and APPLY takes 40 on
    // the full 40000.
    const qint64 above = paiseOf(prior) + tds.dealValuePaise - thresholdPaise;
    // A year that lands exactly on the threshold is not over it.
    tds.overLimit = above > 0;
    // The lower bound covers a vendor still under the threshold. The upper bound covers one
    // already past it, so earlier purchases are not taxed again with this deal.
    tds.taxablePaise = std::clamp<qint64>(above, 0, tds.dealValuePaise);
    if (mode == kAuto) {
        tds.applies = tds.taxablePaise > 0;
        tds.percent = tds.applies ? rate : 0;
        tds.amountPaise = percentOfPaise(tds.taxablePaise, rate);
    } else if (mode == kApply) {
        // Applies even below the threshold, while the taxable value still reports just the part
        // above it.
        tds.applies = true;
        tds.percent = rate;
        tds.amountPaise = percentPaise(deal.vendorRate(), deal.quantity, rate);
    } else if (mode != kNone) {
        throw Refusal{400, QStringLiteral("Vendor TDS mode must be AUTO, APPLY or NONE")};
    }
    return tds;
}

QString queryText(const stub::Request &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

stub::Response previewOf(const stub::Request &request, const DataFiles &data)
{
    Deal deal;
    bool ok = false;
    deal.supplier = queryText(request, QStringLiteral("supplier")).toLongLong(&ok);
    if (!ok)
        throw Refusal{400, QStringLiteral("supplier must be a vendor id")};
    // The date has to be valid but does not enter the sums; the year's purchases come from the
    // data file.
    const QDate date =
        QDate::fromString(queryText(request, QStringLiteral("deal_date")), Qt::ISODate);
    if (!date.isValid())
        throw Refusal{400, QStringLiteral("deal_date must be a date (yyyy-MM-dd)")};
    const auto quantity = parseMicros(queryText(request, QStringLiteral("quantity")));
    // "400" gives 400. "10.5" is 10500000 millionths, not a whole number of units, so it becomes 0
    // and checkRates refuses it.
    deal.quantity = quantity && *quantity % kMicrosPerUnit == 0 ? *quantity / kMicrosPerUnit : 0;
    deal.landingRate = parseMicros(queryText(request, QStringLiteral("landing_rate"))).value_or(0);
    const QString toAssociate = queryText(request, QStringLiteral("landing_rate_to_ba"));
    // Blank means no associate rate, but a typed 0 or unreadable text is refused instead of being
    // taken as blank.
    if (!toAssociate.trimmed().isEmpty()) {
        const auto rate = parseMicros(toAssociate);
        if (!rate || *rate <= 0)
            throw Refusal{400, QStringLiteral("Rate to Associate must be above 0")};
        deal.rateToAssociate = rate;
    }
    checkRates(deal);
    const Tds tds = tdsFor(data.value(QStringLiteral("tds")).toObject(), deal,
                           queryText(request, QStringLiteral("tds_mode")));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("tds_percent"), percentValue(tds.percent)},
                         {QStringLiteral("tds_amount"), rupees(tds.amountPaise)},
                         {QStringLiteral("over_limit"), tds.overLimit},
                         {QStringLiteral("tds_applies"), tds.applies},
                         {QStringLiteral("taxable_value"), rupees(tds.taxablePaise)},
                         {QStringLiteral("deal_value"), rupees(tds.dealValuePaise)}});
}

QJsonObject purchaseById(const DataFiles &data, qint64 id)
{
    for (const QJsonValue &row : data.value(QStringLiteral("purchases")).toArray()) {
        const QJsonObject record = row.toObject();
        // The default of -1 keeps rows without a whole id from matching, since ids taken from the
        // path have no sign.
        if (record.value(QStringLiteral("id")).toInteger(-1) == id)
            return record;
    }
    throw Refusal{404, QStringLiteral("No purchase with this id")};
}

stub::Response chargesOf(const stub::Request &request, const DataFiles &data)
{
    // Fifteen digits at most, so the id converts to 64 bits without overflow.
    static const QRegularExpression path(
        QStringLiteral("^/api/crm/share-purchases/(\\d{1,15})/edit-charges/$"));
    const QRegularExpressionMatch m = path.match(request.path);
    if (!m.hasMatch())
        throw Refusal{404, QStringLiteral("Not found")};
    const qint64 id = m.captured(1).toLongLong();
    const QJsonObject record = purchaseById(data, id);
    if (record.value(QStringLiteral("status")).toString() != QLatin1String("PENDING"))
        throw Refusal{400, QStringLiteral("Only a pending purchase can have its charges changed")};

    // A body that is not an object reads as an empty one and is refused at the payer check.
    const QJsonObject body = request.json().toObject();
    const QString payer = body.value(QStringLiteral("stamp_duty_paid_by")).toString();
    if (payer != kPaidByVendor && payer != kPaidBySelf)
        throw Refusal{400, QStringLiteral("Stamp duty is paid by VENDOR or SELF")};
    const QString mode = body.value(QStringLiteral("vendor_tds_mode")).toString();

    Deal deal;
    deal.supplier = record.value(QStringLiteral("supplier")).toInteger();
    const auto quantity = microsOf(record.value(QStringLiteral("quantity")));
    deal.quantity = quantity && *quantity % kMicrosPerUnit == 0 ? *quantity / kMicrosPerUnit : 0;
    deal.landingRate = microsOf(record.value(QStringLiteral("landing_rate"))).value_or(0);
    const auto toAssociate = microsOf(record.value(QStringLiteral("landing_rate_to_ba")));
    // Unlike in the preview, a stored 0 means the deal has no associate rate and is not an error.
    if (toAssociate && *toAssociate > 0)
        deal.rateToAssociate = toAssociate;
    checkRates(deal);
    const Tds tds = tdsFor(data.value(QStringLiteral("tds")).toObject(), deal, mode);

    const qint64 stamp = percentPaise(deal.vendorRate(), deal.quantity, kStampDutyPercent);
    // The duty is reported whoever pays it, but it enters the totals only when the payer is SELF.
    const qint64 companyStamp = payer == kPaidBySelf ? stamp : 0;
    const qint64 total = valuePaise(deal.landingRate, deal.quantity) + companyStamp;
    // For 400 shares at 100 with SELF paying, 40000 + 6 duty - 8.46 TDS leaves 39997.54 due. The
    // total above uses the landing rate instead, so the two differ further when an associate rate
    // is set.
    const qint64 dueVendor = tds.dealValuePaise + companyStamp - tds.amountPaise;
    // Goes negative when more has been paid than is due; missing dues count as 0.
    const qint64 netPayable = dueVendor + paiseOf(record.value(QStringLiteral("due_payment_ba"))) +
                              paiseOf(record.value(QStringLiteral("due_payment_introducer"))) -
                              paiseOf(record.value(QStringLiteral("already_paid")));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("id"), id},
                         {QStringLiteral("message"), QStringLiteral("Charges updated")},
                         {QStringLiteral("stamp_duty_paid_by"), payer},
                         {QStringLiteral("vendor_tds_mode"), mode},
                         {QStringLiteral("stamp_duty_percent"), percentValue(kStampDutyPercent)},
                         {QStringLiteral("stamp_duty_value"), rupees(stamp)},
                         {QStringLiteral("vendor_tds_percent"), percentValue(tds.percent)},
                         {QStringLiteral("vendor_tds_amount"), rupees(tds.amountPaise)},
                         {QStringLiteral("total_buy_payment"), rupees(total)},
                         {QStringLiteral("due_payment_vendor"), rupees(dueVendor)},
                         {QStringLiteral("net_payable"), rupees(netPayable)}});
}

} // namespace

// Refusals thrown at any depth of the calculation end here, so the helpers can stop at once
// without passing errors back.
stub::Response vendorTdsPreview(const stub::Request &request, const DataFiles &data)
{
    try {
        return previewOf(request, data);
    } catch (const Refusal &r) {
        return refused(r);
    }
}

stub::Response editCharges(const stub::Request &request, const DataFiles &data)
{
    try {
        return chargesOf(request, data);
    } catch (const Refusal &r) {
        return refused(r);
    }
}

} // namespace norvane::devserver::purchase_charges
