/*
 * Works out the payment side of a set of cases in exact hundredths, using integers parsed from
 * typed text. CaseForm turns quantity, price, charges and GST into one case's figures, and
 * CasePaymentSheet adds them up and spreads a total over the instalments by percentage shares.
 * Values enter through takeOptions(), then fill() for a stored record or fillFromAgreement() for a
 * read one, and leave through payload(). Options must come first, because loading a record looks
 * up GST rates and case types in them. perCaseMode() decides whether the sheet's own payment
 * fields or those of each case count.
 */
#include "features/recovery/models/case_payment_sheet.h"

#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

using recovery_approval_widgets::valueText;

// An exact decimal: mantissa / 10^scale.
struct CaseDecimal
{
    // The digits as one signed integer with the point removed: "12.50" is held as 1250 with scale
    // 2, so no binary fraction is involved.
    __int128 mantissa = 0;
    int scale = 0;
};

// Accepts an optional sign, digits and one point, so "5.", ".5" and "+5" parse while "1e3",
// "1,000" and text without a digit give none. Callers rely on none to tell unreadable or blank
// input from a real zero.
std::optional<CaseDecimal> readDecimal(const QString &raw)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QString text = raw.trimmed();
    const auto m = pattern.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    const int scale = int(m.captured(3).size());
    // Digits on both sides of the point count, leading zeros included. Thirty digits stay below
    // 10^30, well inside a 128-bit integer, so the loop below can't overflow.
    if (digits.size() > 30)
        return std::nullopt;
    CaseDecimal d;
    for (QChar c : digits)
        d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
    if (m.captured(1) == QLatin1String("-"))
        d.mantissa = -d.mantissa;
    d.scale = scale;
    return d;
}

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// numerator / denominator rounded half-up (half away from zero); denominator > 0.
qint64 roundedDivide(__int128 numerator, __int128 denominator)
{
    // The sign is taken off first because adding half the denominator rounds up only for positive
    // values. Doubling both sides avoids halving an odd denominator: 12345 / 10 becomes (24690 +
    // 10) / 20 = 1235, and -12345 / 10 gives -1235.
    const bool negative = numerator < 0;
    if (negative)
        numerator = -numerator;
    __int128 q = (numerator * 2 + denominator) / (denominator * 2);
    return qint64(negative ? -q : q);
}

// The agreement carries an instalment's share beside its amount, under the amount's key with this
// suffix: "kyc_amount" has its share in "kyc_amount_percent".
QString percentKey(const QString &key)
{
    return key + QStringLiteral("_percent");
}

QStringList listTexts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out.append(valueText(v));
    return out;
}

// Entries that aren't objects are dropped, so an index counts the objects kept, not the positions
// in the array. fillFromAgreement() and mergeSchedule() both read cases through here, which keeps
// their case indexes in step. A value that is no array gives an empty list.
QList<QJsonObject> listMaps(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : value.toArray()) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

// The trimmed text of a key, none when it is blank.
std::optional<QString> filledText(const QJsonObject &o, const QString &key)
{
    const QString t = valueText(o.value(key)).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Unlike filledText() the text comes back untrimmed, and the fallback applies only when it is
// completely empty, not when it holds just spaces.
QString textOr(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    const QString t = valueText(o.value(key));
    return t.isEmpty() ? fallback : t;
}

// A stored decimal as its field takes it (the server writes "100.000000", "10.000000"): the
// zeros that end its fraction are dropped beyond places digits, the point with them when no
// other digit is left. Text that is no plain decimal stays as stored.
QString storedDecimal(const QString &stored, int places)
{
    // The lazy middle group leaves the closing zeros to the last group. With two places
    // "12.500000" splits into 12, 5 and 00000 and becomes "12.50", "12.345000" becomes "12.345",
    // and "100.000000" becomes "100". A number without a point doesn't match and is returned as it
    // is.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)\\.(\\d*?)(0*)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(stored);
    if (!m.hasMatch())
        return stored;
    QString fraction = m.captured(2);
    if (fraction.isEmpty())
        return m.captured(1);
    if (fraction.size() < places)
        fraction += m.captured(3).left(places - fraction.size());
    return m.captured(1) + QLatin1Char('.') + fraction;
}

double scheduleSum(const CaseShareSchedule &schedule)
{
    double sum = 0;
    for (const auto &share : schedule)
        sum += share.second;
    return sum;
}

// Shares are doubles, so a set such as 33.3, 33.3 and 33.4 may miss 100 by a tiny binary error.
// The tolerance absorbs that without accepting a real gap such as 99.99.
bool addsToHundred(const CaseShareSchedule &schedule)
{
    return std::abs(scheduleSum(schedule) - 100.0) < 1e-9;
}

// Each instalment's amount of total by the schedule; the last takes the remainder when the
// shares add up to 100 %.
QMap<QString, QString> spreadValues(qint64 total, const CaseShareSchedule &schedule)
{
    QMap<QString, QString> out;
    qint64 given = 0;
    // The remainder rule applies only to a full schedule. For 1.01 split 50/50 the first share is
    // 50.5 paise, rounded to 51, and the last gets 101 - 51 = 50, where rounding both would give
    // 1.02. A schedule of 50 and 40 leaves its missing tenth unassigned.
    const bool whole = addsToHundred(schedule);
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        qint64 amount;
        if (whole && i == schedule.size() - 1) {
            amount = total - given;
        } else {
            // Fifteen significant digits turn the double back into the share as written, such as
            // "33.33", so percentOf() can go on with exact decimal arithmetic.
            amount = case_money::percentOf(total, QString::number(schedule[i].second, 'g', 15));
            given += amount;
        }
        out.insert(schedule[i].first, case_money::money(amount));
    }
    return out;
}

// Overwrites the instalments named in the schedule, typed amounts included. Instalments without a
// share keep their value, and an empty schedule changes nothing. fillFromAgreement() uses its own
// variant that respects filled fields.
void spreadInto(QMap<QString, QString> &fields, qint64 total, const CaseShareSchedule &schedule)
{
    const auto values = spreadValues(total, schedule);
    for (auto it = values.begin(); it != values.end(); ++it)
        fields.insert(it.key(), it.value());
}

// A share in from replaces the one with the same key, and keys only in into survive. The list is
// rebuilt in instalment order because spreadValues() gives the rounding remainder to the last
// entry; appending new shares at the end could hand it to the wrong instalment.
void mergeShares(CaseShareSchedule &into, const CaseShareSchedule &from)
{
    QMap<QString, double> merged;
    for (const auto &s : into)
        merged.insert(s.first, s.second);
    for (const auto &s : from)
        merged.insert(s.first, s.second);
    into.clear();
    for (const QString &key : caseInstalmentKeys()) {
        if (merged.contains(key))
            into.append({key, merged.value(key)});
    }
}

// The result follows the order of the options, not the order of picking, so the same picks give
// the same array. Picks that aren't among the options are left out, which is why snapshot()
// records the held picks separately.
QJsonArray pickedOthers(const QStringList &options, const QStringList &picked)
{
    QJsonArray out;
    for (const QString &name : options) {
        if (picked.contains(name))
            out.append(name);
    }
    return out;
}

// Blank values are left out of the body altogether, so a cleared text field shows up as a missing
// key and not as an empty string.
void collect(QJsonObject &body, const QString &key, const QString &value)
{
    const QString t = value.trimmed();
    if (!t.isEmpty())
        body.insert(key, t);
}

} // namespace

// ---- money

std::optional<double> case_money::number(const QString &text)
{
    if (!readDecimal(text))
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Blank or unreadable text counts as 0, so callers that must tell the two apart use number(). Up
// to two decimals convert exactly ("12.5" is 125 × 10 = 1250); longer fractions are rounded half
// away from zero, so "1.005" becomes 101.
qint64 case_money::paise(const QString &text)
{
    const auto d = readDecimal(text);
    if (!d)
        return 0;
    if (d->scale <= 2)
        return qint64(d->mantissa * pow10(2 - d->scale));
    return roundedDivide(d->mantissa, pow10(d->scale - 2));
}

// The percentage stays a decimal throughout, and the single rounding comes at the end: 12.5 % of
// 2000 paise is 2000 × 125 / (10 × 100) = 250. An unreadable percentage gives 0, so a blank rate
// adds nothing.
qint64 case_money::percentOf(qint64 amount, const QString &percent)
{
    const auto d = readDecimal(percent);
    if (!d)
        return 0;
    return roundedDivide(__int128(amount) * d->mantissa, pow10(d->scale) * 100);
}

// Writes plain text without grouping, so paise() reads the same amount back. The sign is handled
// apart because integer division loses it for small amounts: -5 / 100 is 0, yet the result must be
// "-0.05".
QString case_money::money(qint64 paise)
{
    const bool negative = paise < 0;
    const qint64 a = negative ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString case_money::percentText(double value)
{
    if (value == std::round(value))
        return QString::number(qint64(std::round(value)));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Text that can't be parsed as a whole number gives 0, which CaseForm::ready() rejects through its
// minimum of 1.
qint64 case_money::wholeNumber(const QString &text)
{
    return json::parseWholeNumber(text).value_or(0);
}

// The order matters: schedules are built in it, and the last scheduled instalment takes the
// rounding remainder. The same strings serve as keys of the payments maps, as keys in stored
// records and payloads, and as stems of the share keys, so changing one touches all of these.
const QStringList &caseInstalmentKeys()
{
    static const QStringList keys{QStringLiteral("agreement_amount"), QStringLiteral("kyc_amount"),
                                  QStringLiteral("el_loc_amount"), QStringLiteral("iepf_approval_amount"),
                                  QStringLiteral("final_payment")};
    return keys;
}

QString caseInstalmentLabel(const QString &key)
{
    static const QMap<QString, QString> labels{
        {QStringLiteral("agreement_amount"), QStringLiteral("Agreement Amount")},
        {QStringLiteral("kyc_amount"), QStringLiteral("KYC Amount")},
        {QStringLiteral("el_loc_amount"), QStringLiteral("EL/LOC")},
        {QStringLiteral("iepf_approval_amount"), QStringLiteral("IEPF Approval")},
        {QStringLiteral("final_payment"), QStringLiteral("Final Payment")}};
    return labels.value(key, key);
}

// ---- one case

CaseForm::CaseForm(const QString &gst)
    : gstPercent(gst)
{
    for (const QString &key : caseInstalmentKeys())
        payments.insert(key, QString());
}

// Multiplies the two decimals exactly and rounds once, after the product. Ten at 12.345 is 123450
// with scale 3, or 12345 paise; rounding the price to 12.35 first would give 12350. If either text
// is unreadable the value is 0.
qint64 CaseForm::caseValue() const
{
    const auto q = readDecimal(quantity);
    const auto p = readDecimal(price);
    if (!q || !p)
        return 0;
    const int scale = q->scale + p->scale;
    const __int128 product = q->mantissa * p->mantissa;
    if (scale <= 2)
        return qint64(product * pow10(2 - scale));
    return roundedDivide(product, pow10(scale - 2));
}

qint64 CaseForm::charges() const
{
    return case_money::percentOf(caseValue(), chargesPercent) + case_money::paise(chargesAmount);
}

// GST is taken on the charges, not on the case value, and at the case's own rate. The sheet uses
// this figure only in per-case mode.
qint64 CaseForm::gstAmount() const
{
    return case_money::percentOf(charges(), gstPercent);
}

// Quantity must parse as a whole number of at least 1, whereas price only has to be a readable
// decimal. Charges and payment aren't looked at here; paymentReady() covers the totals.
bool CaseForm::ready() const
{
    return !currentCompanyName.trimmed().isEmpty() && !registeredAddress.trimmed().isEmpty() &&
           case_money::wholeNumber(quantity) >= 1 && case_money::number(price).has_value();
}

void CaseForm::pick(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    // A record without an id still supplies its name but isn't kept as the company, so payload()
    // then sends the name alone with no company id.
    company = id.isUndefined() || id.isNull() ? std::nullopt : std::optional<QJsonObject>(record);
    pickedName = nameOf(record);
    currentCompanyName = *pickedName;
}

QString CaseForm::nameOf(const std::optional<QJsonObject> &record)
{
    if (!record)
        return {};
    QString name = valueText(record->value(QStringLiteral("long_name"))).trimmed();
    if (name.isEmpty())
        name = valueText(record->value(QStringLiteral("short_name"))).trimmed();
    return name;
}

// Listed companies are described by their exchange codes, others by short name and ISIN. Blank
// parts are skipped, so the separator appears only between parts that exist.
QString CaseForm::detailsOf(const QJsonObject &record)
{
    QStringList parts;
    auto add = [&](const QString &prefix, const QString &key) {
        const QString v = valueText(record.value(key)).trimmed();
        if (!v.isEmpty())
            parts.append(prefix + v);
    };
    if (valueText(record.value(QStringLiteral("source"))) == QLatin1String("listed")) {
        add(QStringLiteral("NSE "), QStringLiteral("nse_symbol"));
        add(QStringLiteral("BSE "), QStringLiteral("bse_code"));
    } else {
        add(QString(), QStringLiteral("short_name"));
        add(QString(), QStringLiteral("isin_no"));
    }
    return parts.join(QStringLiteral("  \u00B7  "));
}

// ---- the sheet

CasePaymentSheet::CasePaymentSheet()
{
    for (const QString &key : caseInstalmentKeys())
        payments.insert(key, QString());
    // The sheet starts with one case, and removeCase() and fill() both make sure that at least one
    // remains.
    cases.append(newCase(gst));
}

// Cases are created through here so that each gets its own uid from the running counter. The
// counter isn't reset when a record is loaded, so a uid from a removed case doesn't come back.
std::shared_ptr<CaseForm> CasePaymentSheet::newCase(const QString &rate)
{
    auto form = std::make_shared<CaseForm>(rate);
    form->uid = m_nextUid++;
    return form;
}

// Resets the GST rate of the sheet and of every case to the default, so it has to run before
// fill(); running it afterwards would replace the stored rates. The default is the server's choice
// if it is among the rates, else the last rate listed, or "0" when there are none.
void CasePaymentSheet::takeOptions(const QJsonObject &options)
{
    deals = listMaps(options.value(QStringLiteral("deals")));
    caseTypes = listMaps(options.value(QStringLiteral("case_types")));
    rtaNames = listTexts(options.value(QStringLiteral("rta_names")));
    otherPaymentOptions = listTexts(options.value(QStringLiteral("other_payments")));
    expensesOptions = listMaps(options.value(QStringLiteral("expenses_borne_by")));
    gstRates = listTexts(options.value(QStringLiteral("gst_rates")));
    const QString wanted = valueText(options.value(QStringLiteral("default_gst_rate")));
    if (gstRates.contains(wanted))
        defaultGst = wanted;
    else
        defaultGst = gstRates.isEmpty() ? QStringLiteral("0") : gstRates.last();
    gst = defaultGst;
    for (const auto &form : std::as_const(cases))
        form->gstPercent = defaultGst;
}

// PER_CASE with a single case counts as combined, so the sheet's own payment fields apply even
// though paymentMode says otherwise. Code that picks between the two sets of fields must ask this
// method and not compare paymentMode.
bool CasePaymentSheet::perCaseMode() const
{
    return paymentMode == QLatin1String("PER_CASE") && cases.size() > 1;
}

bool CasePaymentSheet::dealHasAssociate() const
{
    return deal && deal->value(QStringLiteral("has_associate")).toBool(false);
}

std::optional<double> CasePaymentSheet::baPctValue() const
{
    if (!dealHasAssociate())
        return std::nullopt;
    return case_money::number(baCommissionPercent);
}

qint64 CasePaymentSheet::caseValue() const
{
    qint64 sum = 0;
    for (const auto &form : cases)
        sum += form->caseValue();
    return sum;
}

qint64 CasePaymentSheet::charges() const
{
    qint64 sum = 0;
    for (const auto &form : cases)
        sum += form->charges();
    return sum;
}

qint64 CasePaymentSheet::gstAmount() const
{
    // Combined mode rounds once on the summed charges, per-case mode rounds each case, and the
    // results can differ. Two cases with charges of 3 paise each at 18 % give 1 + 1 = 2 per case,
    // but 6 paise give 1.08, so 1, when combined.
    if (!perCaseMode())
        return case_money::percentOf(charges(), gst);
    qint64 sum = 0;
    for (const auto &form : cases)
        sum += form->gstAmount();
    return sum;
}

// Adds the totals as they stand in the fields, which may have been typed or read from an
// agreement. They need not equal charges plus GST.
qint64 CasePaymentSheet::grandTotal() const
{
    if (!perCaseMode())
        return case_money::paise(totalPayment);
    qint64 sum = 0;
    for (const auto &form : cases)
        sum += case_money::paise(form->totalPayment);
    return sum;
}

qint64 CasePaymentSheet::baCommissionAt(const QString &percent) const
{
    return case_money::percentOf(charges(), percent);
}

// A case's own schedule replaces the deal's as a whole; the two aren't mixed key by key.
CaseShareSchedule CasePaymentSheet::sharesFor(const CaseForm &form) const
{
    return form.shares.isEmpty() ? dealShares : form.shares;
}

void CasePaymentSheet::spreadCase(CaseForm &form)
{
    spreadInto(form.payments, case_money::paise(form.totalPayment), sharesFor(form));
}

void CasePaymentSheet::spreadDeal()
{
    spreadInto(payments, case_money::paise(totalPayment), dealShares);
}

void CasePaymentSheet::spreadAll()
{
    if (!perCaseMode()) {
        spreadDeal();
        return;
    }
    for (const auto &form : std::as_const(cases))
        spreadCase(*form);
}

// Call this after a change to the figures: it replaces the total, even a typed one, with charges
// plus GST and spreads it again. In per-case mode only the given case is touched, and null leaves
// the totals alone and refreshes just the commission. In combined mode the argument doesn't
// matter.
void CasePaymentSheet::recalculate(CaseForm *form)
{
    if (perCaseMode()) {
        if (form) {
            form->totalPayment = case_money::money(form->charges() + form->gstAmount());
            spreadCase(*form);
        }
    } else {
        totalPayment = case_money::money(charges() + gstAmount());
        spreadDeal();
    }
    applyBaCommission();
}

void CasePaymentSheet::applyBaCommission()
{
    // The amount is overwritten only if the deal has an associate and the percentage is readable.
    // With a blank percentage a typed amount stays.
    if (baPctValue())
        dueToBa = case_money::money(baCommissionAt(baCommissionPercent));
}

void CasePaymentSheet::addCase()
{
    auto form = newCase(gst);
    // The new case takes over address, holders and who bears the expenses from the first case.
    // Company, quantity, price and charges are not copied.
    if (!cases.isEmpty()) {
        const CaseForm &first = *cases.first();
        form->registeredAddress = first.registeredAddress;
        form->firstHolder = first.firstHolder;
        form->secondHolder = first.secondHolder;
        form->thirdHolder = first.thirdHolder;
        form->expensesBorneBy = first.expensesBorneBy;
    }
    cases.append(form);
    ++generation;
}

// Moves a case's payment data up to the sheet. A case without its own shares was using the deal's
// through sharesFor(), so leaving dealShares alone keeps the same schedule in force.
void CasePaymentSheet::takePaymentFrom(const CaseForm &form)
{
    gst = form.gstPercent;
    totalPayment = form.totalPayment;
    payments = form.payments;
    otherPayments = form.otherPayments;
    if (!form.shares.isEmpty())
        dealShares = form.shares;
}

void CasePaymentSheet::removeCase(int index)
{
    // An index out of range is ignored, and so is removing the last remaining case.
    if (index < 0 || index >= cases.size() || cases.size() < 2)
        return;
    cases.removeAt(index);
    if (cases.size() == 1 && paymentMode == QLatin1String("PER_CASE")) {
        // The single case left hands its payment data to the sheet, because combined mode reads
        // the sheet's fields from here on. This has to come before the total below, which is
        // worked out with the sheet's GST rate.
        takePaymentFrom(*cases.first());
        paymentMode = QStringLiteral("COMBINED");
    }
    if (!perCaseMode())
        totalPayment = case_money::money(charges() + gstAmount());
    spreadAll();
    applyBaCommission();
    ++generation;
}

void CasePaymentSheet::setPaymentMode(const QString &mode)
{
    // Choosing the current mode again must do nothing, or typed totals and instalments would be
    // recalculated.
    if (mode == paymentMode)
        return;
    paymentMode = mode;
    if (mode == QLatin1String("PER_CASE")) {
        for (const auto &form : std::as_const(cases)) {
            // The rate is set first because gstAmount() uses it. A case that already has a total
            // other than zero keeps it; the others get charges plus GST. Going back to combined
            // always recalculates the sheet's total.
            form->gstPercent = gst;
            if (case_money::paise(form->totalPayment) == 0)
                form->totalPayment = case_money::money(form->charges() + form->gstAmount());
        }
    } else {
        totalPayment = case_money::money(charges() + gstAmount());
    }
    spreadAll();
    ++generation;
}

// Compares by number and returns the rate in the spelling of the options, so a stored "18.00"
// finds an offered "18". None means the rate is unreadable or not offered.
std::optional<QString> CasePaymentSheet::gstOf(const QString &value) const
{
    const auto n = case_money::number(value);
    if (!n)
        return std::nullopt;
    for (const QString &rate : gstRates) {
        const auto r = case_money::number(rate);
        if (r && *r == *n)
            return rate;
    }
    return std::nullopt;
}

// No choice counts as offered, so an empty field isn't reported as an outdated one.
// expensesOffered() follows the same rule.
bool CasePaymentSheet::rtaOffered(const std::optional<QString> &name) const
{
    return !name || rtaNames.contains(*name);
}

bool CasePaymentSheet::expensesOffered(const std::optional<QString> &value) const
{
    if (!value)
        return true;
    for (const QJsonObject &o : expensesOptions) {
        if (valueText(o.value(QStringLiteral("value"))) == *value)
            return true;
    }
    return false;
}

QStringList CasePaymentSheet::notOffered(const QStringList &names) const
{
    QStringList out;
    for (const QString &name : names) {
        if (!otherPaymentOptions.contains(name))
            out.append(name);
    }
    return out;
}

// ---- the stored record

std::shared_ptr<CaseForm> CasePaymentSheet::caseFrom(const QJsonObject &stored)
{
    // A stored rate stays as stored; one no longer offered must be chosen again on the sheet.
    const QString storedGst = valueText(stored.value(QStringLiteral("gst_percent"))).trimmed();
    auto form = newCase(storedGst.isEmpty() ? defaultGst : gstOf(storedGst).value_or(storedGst));
    const QJsonValue code = stored.value(QStringLiteral("deal_code"));
    if (!code.isUndefined() && !code.isNull())
        form->dealCode = valueText(code);
    form->firstHolder = textOr(stored, QStringLiteral("first_holder_name"));
    form->secondHolder = textOr(stored, QStringLiteral("second_holder_name"));
    form->thirdHolder = textOr(stored, QStringLiteral("third_holder_name"));
    form->oldCompany = textOr(stored, QStringLiteral("old_company_name"));
    form->registeredAddress = textOr(stored, QStringLiteral("registered_address_rta"));
    form->price = storedDecimal(textOr(stored, QStringLiteral("price")), 2);
    form->chargesPercent = storedDecimal(textOr(stored, QStringLiteral("charges_percent")), 2);
    form->chargesAmount = storedDecimal(textOr(stored, QStringLiteral("charges_amount")), 2);
    for (const QString &key : caseInstalmentKeys())
        form->payments.insert(key, storedDecimal(textOr(stored, key), 2));
    form->currentCompanyName = textOr(stored, QStringLiteral("current_company_name"));
    form->quantity =
        storedDecimal(textOr(stored, QStringLiteral("quantity"), QStringLiteral("1")), 0);
    const QString type = valueText(stored.value(QStringLiteral("case_type")));
    if (!type.isEmpty()) {
        // The stored type is kept in any case, while caseType is set only when the options still
        // offer it. payload() prefers the stored type, so one no longer offered is sent back
        // unchanged.
        form->storedCaseType = type;
        for (const QJsonObject &o : std::as_const(caseTypes)) {
            if (valueText(o.value(QStringLiteral("value"))) == type)
                form->caseType = type;
        }
    }
    // Registrar and who bears the expenses stay as stored, offered or not.
    if (filledText(stored, QStringLiteral("rta_name")))
        form->rtaName = valueText(stored.value(QStringLiteral("rta_name")));
    if (filledText(stored, QStringLiteral("expenses_borne_by")))
        form->expensesBorneBy = valueText(stored.value(QStringLiteral("expenses_borne_by")));
    const QJsonValue company = stored.value(QStringLiteral("current_company"));
    if (company.isObject())
        form->company = company.toObject();
    form->otherPayments = listTexts(stored.value(QStringLiteral("other_payments")));
    form->totalPayment = storedDecimal(textOr(stored, QStringLiteral("total_payment")), 2);
    // This must stay last: charges() and gstAmount() read the quantity, price, charges and rate
    // set above.
    if (form->totalPayment.isEmpty())
        form->totalPayment = case_money::money(form->charges() + form->gstAmount());
    return form;
}

// Replaces the contents from a stored record and expects takeOptions() to have run, since the
// cases are built with its rates and case types. A record without cases still yields one blank
// case. The chosen deal itself is not changed here.
void CasePaymentSheet::fill(const QJsonObject &record)
{
    oldArCode = textOr(record, QStringLiteral("old_ar_code"));
    oldDealCode = textOr(record, QStringLiteral("old_deal_code"));
    const QList<QJsonObject> saved = listMaps(record.value(QStringLiteral("cases")));
    savedCaseCount = int(saved.size());
    cases.clear();
    for (const QJsonObject &stored : saved)
        cases.append(caseFrom(stored));
    if (cases.isEmpty())
        cases.append(newCase(defaultGst));
    // Shares of a previously loaded sheet must not carry over. The record supplies none;
    // mergeSchedule() can add them from the agreement afterwards without touching the amounts.
    dealShares.clear();
    paymentMode = valueText(record.value(QStringLiteral("payment_mode"))) == QLatin1String("PER_CASE")
                      ? QStringLiteral("PER_CASE")
                      : QStringLiteral("COMBINED");
    for (const QString &key : caseInstalmentKeys())
        payments.insert(key, storedDecimal(textOr(record, key), 2));
    dueToBa = storedDecimal(textOr(record, QStringLiteral("due_to_ba"), QStringLiteral("0")), 2);
    baCommissionPercent = storedDecimal(textOr(record, QStringLiteral("ba_commission_percent")), 2);
    const QString storedGst = valueText(record.value(QStringLiteral("gst_percent"))).trimmed();
    gst = storedGst.isEmpty() ? defaultGst : gstOf(storedGst).value_or(storedGst);
    otherPayments = listTexts(record.value(QStringLiteral("other_payments")));
    const QJsonValue by = record.value(QStringLiteral("case_saved_by"));
    caseSavedBy = by.isObject() ? std::optional<QJsonObject>(by.toObject()) : std::nullopt;
    const QJsonValue at = record.value(QStringLiteral("case_saved_at"));
    caseSavedAt = at.isUndefined() || at.isNull() ? std::nullopt : std::optional<QString>(valueText(at));
    totalPayment = storedDecimal(textOr(record, QStringLiteral("total_payment")), 2);
    // Needs the cases, the payment mode and the rate set above, because gstAmount() depends on all
    // three.
    if (totalPayment.isEmpty())
        totalPayment = case_money::money(charges() + gstAmount());
    ++generation;
}

QJsonObject CasePaymentSheet::payload(const std::optional<RecoveryApprovalPick> &pick) const
{
    const bool perCase = perCaseMode();
    QJsonObject body;
    collect(body, QStringLiteral("old_ar_code"), oldArCode);
    collect(body, QStringLiteral("old_deal_code"), oldDealCode);
    // GST, total, instalments and other payments go either at the top level or inside each case,
    // never in both places.
    if (!perCase) {
        collect(body, QStringLiteral("gst_percent"), gst);
        collect(body, QStringLiteral("total_payment"), totalPayment);
        for (const QString &key : caseInstalmentKeys())
            collect(body, key, payments.value(key));
    }
    if (dealHasAssociate()) {
        collect(body, QStringLiteral("due_to_ba"), dueToBa);
        collect(body, QStringLiteral("ba_commission_percent"), baCommissionPercent);
    }
    if (pick) {
        collect(body, QStringLiteral("approval_mode"), pick->mode);
        collect(body, QStringLiteral("third_approver"), QString::number(pick->approverId));
    }
    // Sent from perCaseMode() and not from paymentMode, so a single case goes out as COMBINED and
    // matches where its payment fields were placed.
    body.insert(QStringLiteral("payment_mode"), perCase ? QStringLiteral("PER_CASE") : QStringLiteral("COMBINED"));
    QJsonArray list;
    for (const auto &form : cases) {
        QJsonObject c;
        collect(c, QStringLiteral("first_holder_name"), form->firstHolder);
        collect(c, QStringLiteral("second_holder_name"), form->secondHolder);
        collect(c, QStringLiteral("third_holder_name"), form->thirdHolder);
        collect(c, QStringLiteral("case_type"), form->storedCaseType.value_or(form->caseType.value_or(QString())));
        collect(c, QStringLiteral("old_company_name"), form->oldCompany);
        if (form->company) {
            const QJsonValue id = form->company->value(QStringLiteral("id"));
            collect(c, QStringLiteral("current_company"), valueText(id));
        }
        collect(c, QStringLiteral("current_company_name"), form->currentCompanyName);
        collect(c, QStringLiteral("registered_address_rta"), form->registeredAddress);
        collect(c, QStringLiteral("rta_name"), form->rtaName.value_or(QString()));
        collect(c, QStringLiteral("expenses_borne_by"), form->expensesBorneBy.value_or(QString()));
        collect(c, QStringLiteral("quantity"), form->quantity);
        collect(c, QStringLiteral("price"), form->price);
        collect(c, QStringLiteral("charges_percent"), form->chargesPercent);
        collect(c, QStringLiteral("charges_amount"), form->chargesAmount);
        if (perCase) {
            collect(c, QStringLiteral("gst_percent"), form->gstPercent);
            collect(c, QStringLiteral("total_payment"), form->totalPayment);
            for (const QString &key : caseInstalmentKeys())
                collect(c, key, form->payments.value(key));
            // Inserted directly because collect() would drop an empty value. With no picks an
            // empty array is sent, so the key is present in either case.
            c.insert(QStringLiteral("other_payments"), pickedOthers(otherPaymentOptions, form->otherPayments));
        }
        list.append(c);
    }
    body.insert(QStringLiteral("cases"), list);
    if (!perCase)
        body.insert(QStringLiteral("other_payments"), pickedOthers(otherPaymentOptions, otherPayments));
    return body;
}

QString CasePaymentSheet::snapshot() const
{
    // Built from the payload without an approval pick, so choosing an approver doesn't count as a
    // change. QJsonObject keeps its keys sorted, so equal contents give equal text, and because
    // collect() trims, added outer spaces don't alter it.
    QJsonObject o = payload();
    const auto id = dealId();
    o.insert(QStringLiteral("deal"), id ? QJsonValue(double(*id)) : QJsonValue(QJsonValue::Null));
    // The picks the options no longer offer are part of what the sheet holds.
    QJsonArray extra;
    for (const auto &form : cases)
        extra.append(form->otherPayments.join(QLatin1Char('\n')));
    o.insert(QStringLiteral("held_other_payments"), extra);
    o.insert(QStringLiteral("held_deal_other_payments"), otherPayments.join(QLatin1Char('\n')));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// ---- the signed agreement

CaseShareSchedule CasePaymentSheet::sharesOf(const QJsonObject &source)
{
    CaseShareSchedule out;
    for (const QString &key : caseInstalmentKeys()) {
        const auto v = case_money::number(valueText(source.value(percentKey(key))));
        // Zero, negative and unreadable shares are left out, so an agreement without percentages
        // gives an empty schedule and no instalment is spread from it.
        if (v && *v > 0)
            out.append({key, *v});
    }
    return out;
}

// Takes over the values of a read agreement and returns how many were filled. The order is cases,
// payment mode, sheet fields, shares, and then the blank instalments, since each step uses results
// of the earlier ones. Filled text fields are mostly kept; totals and GST rates follow their own
// rules below.
int CasePaymentSheet::fillFromAgreement(const QJsonObject &proposal)
{
    const QJsonValue fieldsValue = proposal.value(QStringLiteral("fields"));
    const QJsonObject fields = fieldsValue.isObject() ? fieldsValue.toObject() : QJsonObject();
    const QList<QJsonObject> caseMaps = listMaps(proposal.value(QStringLiteral("cases")));
    const bool blankSheet = !caseSavedAt.has_value();
    int n = 0;
    bool figuresFilled = false;
    bool caseAdded = false;

    // Writes a blank field, or one that still holds its starting value where the sheet or case is
    // new. A quantity of "1" on a new case gives way to "50" from the agreement, but on a saved
    // case it stays. The result tells the caller whether the field was written.
    auto put = [&](QString &field, const QJsonObject &map, const QString &key,
                   std::optional<bool> blank = std::nullopt,
                   std::optional<QString> starting = std::nullopt) {
        const auto v = filledText(map, key);
        if (!v)
            return false;
        const QString current = field.trimmed();
        if (!current.isEmpty()) {
            const bool mayReplace = blank.value_or(blankSheet) && starting && current == *starting;
            if (!mayReplace)
                return false;
        }
        field = *v;
        ++n;
        return true;
    };
    // Works on the list as a whole: if there are picks already, nothing is added. Names not
    // offered and repeats are dropped, and the filled list counts as one value.
    auto putOthers = [&](QStringList &set, const QJsonObject &map) {
        if (!set.isEmpty())
            return;
        QStringList names;
        for (const QString &name : listTexts(map.value(QStringLiteral("other_payments")))) {
            if (otherPaymentOptions.contains(name) && !names.contains(name))
                names.append(name);
        }
        if (names.isEmpty())
            return;
        set = names;
        ++n;
    };

    for (qsizetype i = 0; i < caseMaps.size(); ++i) {
        const QJsonObject &map = caseMaps[i];
        bool appended = false;
        // The index rises by one each time, so a single new case is enough to make cases[i] valid.
        // Cases on the sheet beyond those in the agreement are not filled in this loop.
        if (i >= cases.size()) {
            cases.append(newCase(gst));
            caseAdded = appended = true;
        }
        CaseForm &form = *cases[i];
        const bool freshCase = appended || blankSheet;
        put(form.firstHolder, map, QStringLiteral("first_holder_name"));
        put(form.secondHolder, map, QStringLiteral("second_holder_name"));
        put(form.thirdHolder, map, QStringLiteral("third_holder_name"));
        put(form.oldCompany, map, QStringLiteral("old_company_name"));
        put(form.registeredAddress, map, QStringLiteral("registered_address_rta"));
        bool figures = put(form.quantity, map, QStringLiteral("quantity"), freshCase, QStringLiteral("1"));
        // put() has to stand on the left of the ||. The other way round, a figure already found
        // would skip the call and leave this field unfilled.
        figures = put(form.price, map, QStringLiteral("price")) || figures;
        figures = put(form.chargesPercent, map, QStringLiteral("charges_percent")) || figures;
        figures = put(form.chargesAmount, map, QStringLiteral("charges_amount")) || figures;
        if (figures)
            figuresFilled = true;
        for (const QString &key : caseInstalmentKeys())
            put(form.payments[key], map, key);
        putOthers(form.otherPayments, map);
        if (!form.caseType) {
            const QString type = valueText(map.value(QStringLiteral("case_type"))).trimmed();
            for (const QJsonObject &o : std::as_const(caseTypes)) {
                if (!type.isEmpty() && valueText(o.value(QStringLiteral("value"))) == type) {
                    form.caseType = type;
                    ++n;
                    break;
                }
            }
        }
        if (!form.rtaName) {
            const auto rta = filledText(map, QStringLiteral("rta_name"));
            if (rta && rtaNames.contains(*rta)) {
                form.rtaName = *rta;
                ++n;
            }
        }
        // Both checks are needed: a picked company and a name typed without a pick each count as
        // the user's choice and are kept.
        if (!form.company && form.currentCompanyName.trimmed().isEmpty()) {
            const QJsonValue company = map.value(QStringLiteral("current_company"));
            if (company.isObject()) {
                form.pick(company.toObject());
                ++n;
            } else if (const auto name = filledText(map, QStringLiteral("current_company_name"))) {
                form.currentCompanyName = *name;
                ++n;
            }
        }
        const auto g = gstOf(valueText(map.value(QStringLiteral("gst_percent"))));
        if (freshCase && g && *g != form.gstPercent) {
            form.gstPercent = *g;
            ++n;
        }
        // A saved case whose figures didn't change keeps its total unless it is blank. In a new
        // case, or once a figure was filled, the old total no longer fits and is replaced by the
        // agreement's, or else by charges plus GST. The rate must be settled before this point.
        if (!freshCase && !figures) {
            put(form.totalPayment, map, QStringLiteral("total_payment"));
        } else if (const auto total = filledText(map, QStringLiteral("total_payment"))) {
            form.totalPayment = *total;
            ++n;
        } else {
            form.totalPayment = case_money::money(form.charges() + form.gstAmount());
        }
    }

    // The mode has to be set before the sheet's total is worked out, because gstAmount() rounds
    // differently in the two modes. Other texts leave the mode as it is.
    if (blankSheet) {
        const QString mode = valueText(fields.value(QStringLiteral("payment_mode"))).trimmed();
        if (mode == QLatin1String("COMBINED") || mode == QLatin1String("PER_CASE"))
            paymentMode = mode;
    }
    for (const QString &key : caseInstalmentKeys())
        put(payments[key], fields, key);
    // "0" is the value fill() gives a missing amount, so on a sheet not yet saved it counts as
    // unfilled and may be replaced.
    if (dealHasAssociate())
        put(dueToBa, fields, QStringLiteral("due_to_ba"), blankSheet, QStringLiteral("0"));
    putOthers(otherPayments, fields);
    const auto g = gstOf(valueText(fields.value(QStringLiteral("gst_percent"))));
    if (blankSheet && g && *g != gst) {
        gst = *g;
        ++n;
    }
    // Same rule as for a case: a new sheet, or a changed figure in one of the cases, replaces the
    // total, otherwise only a blank one is filled.
    if (blankSheet || figuresFilled) {
        if (const auto total = filledText(fields, QStringLiteral("total_payment"))) {
            totalPayment = *total;
            ++n;
        } else {
            totalPayment = case_money::money(charges() + gstAmount());
        }
    } else {
        put(totalPayment, fields, QStringLiteral("total_payment"));
    }

    const CaseShareSchedule fieldShares = sharesOf(fields);
    // Shares found in the agreement replace the old schedule whole, but an agreement without
    // shares leaves it. This comes before the spreading below, which relies on it.
    if (!fieldShares.isEmpty())
        dealShares = fieldShares;
    for (qsizetype i = 0; i < caseMaps.size() && i < cases.size(); ++i) {
        const CaseShareSchedule s = sharesOf(caseMaps[i]);
        if (!s.isEmpty())
            cases[i]->shares = s;
    }

    auto spreadEmpty = [&](QMap<QString, QString> &fieldsByKey, qint64 total,
                           const CaseShareSchedule &schedule) {
        const auto values = spreadValues(total, schedule);
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Amounts stated in the agreement or typed earlier win over the calculated ones. The
            // remainder still assumes the scheduled amounts: with 100.00 split 50/50 and a first
            // instalment of 60.00, the second gets 50.00, and warnings() reports a sum of 110.00.
            if (fieldsByKey.value(it.key()).trimmed().isEmpty()) {
                fieldsByKey.insert(it.key(), it.value());
                ++n;
            }
        }
    };
    if (perCaseMode()) {
        for (const auto &form : std::as_const(cases))
            spreadEmpty(form->payments, case_money::paise(form->totalPayment), sharesFor(*form));
    } else {
        spreadEmpty(payments, case_money::paise(totalPayment), dealShares);
    }
    // Runs after the charges are final. With a readable percentage the calculated commission
    // replaces an amount taken from the agreement above.
    applyBaCommission();
    // An added case changes the sheet even if no value in it was counted, so it is checked
    // separately.
    if (n > 0 || caseAdded)
        ++generation;
    return n;
}

// Takes only the shares from a proposal; amounts, totals and generation stay as they are. A share
// in the proposal replaces the one for the same instalment, and proposal cases beyond those on the
// sheet are ignored.
void CasePaymentSheet::mergeSchedule(const QJsonObject &proposal)
{
    const QJsonValue fieldsValue = proposal.value(QStringLiteral("fields"));
    mergeShares(dealShares, sharesOf(fieldsValue.isObject() ? fieldsValue.toObject() : QJsonObject()));
    const QList<QJsonObject> caseMaps = listMaps(proposal.value(QStringLiteral("cases")));
    for (qsizetype i = 0; i < caseMaps.size() && i < cases.size(); ++i)
        mergeShares(cases[i]->shares, sharesOf(caseMaps[i]));
}

// ---- readiness

std::optional<qint64> CasePaymentSheet::dealId() const
{
    if (!deal)
        return std::nullopt;
    return recovery_approval_widgets::integerId(deal->value(QStringLiteral("id")));
}

// Either the deal's own flag or a REJECTED status is enough. toSubmit() builds on this, and
// without a deal it answers true while this answers false.
bool CasePaymentSheet::correcting() const
{
    if (!deal)
        return false;
    return deal->value(QStringLiteral("correcting")).toBool(false) ||
           valueText(deal->value(QStringLiteral("status"))) == QLatin1String("REJECTED");
}

bool CasePaymentSheet::toSubmit() const
{
    if (!deal)
        return true;
    return valueText(deal->value(QStringLiteral("status"))) == QLatin1String("AWAITING_CASE") || correcting();
}

bool CasePaymentSheet::caseBriefReady() const
{
    for (const auto &form : cases) {
        if (!form->ready())
            return false;
    }
    return true;
}

// Blank and unreadable totals count as 0 and so aren't ready. In per-case mode one such case holds
// back the whole sheet.
bool CasePaymentSheet::paymentReady() const
{
    if (perCaseMode()) {
        for (const auto &form : cases) {
            if (case_money::paise(form->totalPayment) <= 0)
                return false;
        }
        return true;
    }
    return case_money::paise(totalPayment) > 0;
}

// Collects messages and changes nothing. Each set of payment fields is checked twice: whether its
// shares reach 100 %, and whether its instalments match the total. Shares of 50 and 40 are
// reported as 90 %.
QStringList CasePaymentSheet::warnings() const
{
    QStringList out;
    auto check = [&](const QString &prefix, const QString &total, const QMap<QString, QString> &fields,
                     const CaseShareSchedule &schedule) {
        if (!schedule.isEmpty() && !addsToHundred(schedule)) {
            out.append(prefix + QStringLiteral("The agreement's shares add up to %1 %, not 100 %.")
                                    .arg(case_money::percentText(scheduleSum(schedule))));
        }
        bool any = false;
        qint64 sum = 0;
        for (const QString &key : caseInstalmentKeys()) {
            const QString t = fields.value(key).trimmed();
            // Tells instalments left blank from ones set to zero. If all are blank there is
            // nothing to compare and no message, but a single "0" against a total of 100.00 is
            // reported.
            any = any || !t.isEmpty();
            sum += case_money::paise(t);
        }
        const qint64 whole = case_money::paise(total);
        if (any && sum != whole) {
            out.append(prefix + QStringLiteral("The instalments add up to %1, not the Total Payment %2.")
                                    .arg(recovery_table_widgets::recoveryMoney(double(sum) / 100.0),
                                         recovery_table_widgets::recoveryMoney(double(whole) / 100.0)));
        }
    };
    if (perCaseMode()) {
        // Case numbers in the messages start at 1, and each case is checked against the schedule
        // that spreadCase() would use for it.
        for (qsizetype i = 0; i < cases.size(); ++i)
            check(QStringLiteral("Case %1: ").arg(i + 1), cases[i]->totalPayment, cases[i]->payments,
                  sharesFor(*cases[i]));
    } else {
        check(QString(), totalPayment, payments, dealShares);
    }
    return out;
}
