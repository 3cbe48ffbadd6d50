/*
 * Carries the day book's data from filter choices to a server query, and from the JSON reply to
 * grouped days, summary sentences and export tables. buildRequest checks and normalises the
 * filters; readAnswer parses the reply into vouchers plus three raw objects for totals, insights
 * and options. Grouping and exporting take the vouchers with a list of row indices, so the caller
 * decides which rows appear and in what order, and each index must be valid for that voucher list.
 * Totals in the sentences and the summary sheet are read from the reply, not added up from those
 * rows.
 */
#include "features/accounting/day_book/day_book_data.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/accounting/common/book_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <map>

namespace day_book {

namespace {

const QString kUnexpected = QStringLiteral("Unexpected response from the server.");
// At least two decimals, up to six when the number has them.
const QString kMoneyFormat = QStringLiteral("0.00####");
const QString kCountFormat = QStringLiteral("0");

QString plural(qint64 n)
{
    // Only exactly 1 is singular, so 0 gives "0 vouchers".
    return n == 1 ? QString() : QStringLiteral("s");
}

// "₹" then the amount, a minus after the symbol: "₹-1,234.00".
QString rupees(double x)
{
    // book_format::money drops the sign, so it is put back here. Testing the rounded paise keeps a
    // tiny negative such as -0.004 from reading "₹-0.00".
    const bool negative = money::toPaise(x) < 0;
    return QStringLiteral("₹") + (negative ? QStringLiteral("-") : QString()) +
           book_format::money(x);
}

QString compact(double x)
{
    // Unlike rupees, this puts the minus in front of the symbol: "-₹1,234.00".
    return book_format::compact(x);
}

qint64 rounded(double x)
{
    // For example 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::llround(x)); // halves away from zero
}

double num(const QJsonObject &o, const QString &key)
{
    return book_format::num(o.value(key));
}

// Rupees as sent in a query: "1500", "1500.5".
QString amountText(qint64 paise)
{
    // Whole rupees go out without decimals: 150000 paise is "1500".
    if (paise % 100 == 0)
        return QString::number(paise / 100);
    // Only one trailing zero can be left here, because whole rupees returned above: 150050 gives
    // "1500.50" and then "1500.5", while 150055 stays "1500.55".
    QString text = money::toFixed(money::fromPaise(paise), 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

std::optional<QDate> isoDate(const QString &text)
{
    // Only the first ten characters are parsed, so a date with a time after it, such as
    // "2026-04-03T10:15:00", still gives 3 April 2026. Empty or unparsable text gives no date.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

// ---- Kinds

const QList<Kind> &kinds()
{
    // The position in this list is a kind's identity: Voucher::kind stores it and kindFigures uses
    // it as the slot number. Reordering the entries therefore changes what an index means
    // everywhere. The list is built on first use and lives until the program ends, so references
    // to its entries stay valid.
    static const QList<Kind> list{
        {QStringLiteral("SALES"), QStringLiteral("Sales"), 0xFF2563EB, QStringLiteral("sell")},
        {QStringLiteral("PURCHASE"), QStringLiteral("Purchase"), 0xFF7C3AED,
         QStringLiteral("shopping_bag")},
        {QStringLiteral("RECEIPT"), QStringLiteral("Receipt"), 0xFF16A34A,
         QStringLiteral("south_west")},
        {QStringLiteral("PAYMENT"), QStringLiteral("Payment"), 0xFFDC2626,
         QStringLiteral("north_east")}};
    return list;
}

const Kind &fallbackKind()
{
    // Stands in for a voucher type that is not in the list; its empty code and label match no real
    // kind.
    static const Kind kind{QString(), QString(), 0xFF64748B, QStringLiteral("description")};
    return kind;
}

int kindIndex(const QString &vchType)
{
    // Both sides are compared in upper case, so "Sales", "sales" and "SALES" all give 0. An empty
    // or unknown type gives -1, which kindAt turns into the fallback kind.
    const QString upper = vchType.toUpper();
    const QList<Kind> &all = kinds();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).label.toUpper() == upper || all.at(i).code == upper)
            return i;
    }
    return -1;
}

const Kind &kindAt(int index)
{
    // Accepts any index, including the -1 that kindIndex returns, so callers can pass
    // Voucher::kind straight in.
    return index >= 0 && index < kinds().size() ? kinds().at(index) : fallbackKind();
}

// ---- Lists

const QList<Choice> &statuses()
{
    // The values are what buildRequest sends as the status, the labels are what people read.
    // BOOKED is the one filtersDirty treats as the unfiltered state, so the two places must agree.
    static const QList<Choice> list{
        {QStringLiteral("BOOKED"), QStringLiteral("Approved + reversed")},
        {QStringLiteral("APPROVED"), QStringLiteral("Approved only")},
        {QStringLiteral("PENDING"), QStringLiteral("Pending only")},
        {QStringLiteral("REJECTED"), QStringLiteral("Rejected only")},
        {QStringLiteral("REVERSED"), QStringLiteral("Reversed only")},
        {QStringLiteral("ALL"), QStringLiteral("All statuses")}};
    return list;
}

QString statusLabel(const QString &value)
{
    // A status outside the list is shown as its raw value rather than as nothing.
    for (const Choice &c : statuses())
        if (c.value == value)
            return c.label;
    return value;
}

const QList<Choice> &partyTypes()
{
    // These values are also the prefixes that choosePartyType expects in front of the colon in a
    // chosen party.
    static const QList<Choice> list{{QStringLiteral("CLIENT"), QStringLiteral("Clients")},
                                    {QStringLiteral("VENDOR"), QStringLiteral("Vendors")},
                                    {QStringLiteral("BA"), QStringLiteral("Associates")},
                                    {QStringLiteral("TDS"), QStringLiteral("TDS")},
                                    {QStringLiteral("STAMP_DUTY"), QStringLiteral("Stamp Duty")}};
    return list;
}

// ---- Period

const QList<Preset> &chipPresets()
{
    // Custom is left out because it has no dates of its own: presetPeriod just hands back the
    // current period for it.
    static const QList<Preset> list{Preset::Today,     Preset::ThisWeek,    Preset::ThisMonth,
                                    Preset::LastMonth, Preset::ThisQuarter, Preset::Fy};
    return list;
}

QString presetLabel(Preset preset)
{
    switch (preset) {
    case Preset::Today:
        return QStringLiteral("Today");
    case Preset::ThisWeek:
        return QStringLiteral("This Week");
    case Preset::ThisMonth:
        return QStringLiteral("This Month");
    case Preset::LastMonth:
        return QStringLiteral("Last Month");
    case Preset::ThisQuarter:
        return QStringLiteral("This Quarter");
    case Preset::Fy:
        return QStringLiteral("This FY");
    case Preset::Custom:
        // Custom has no label and falls through to the empty text. With no default branch, the
        // compiler can warn when a new preset is not handled.
        break;
    }
    return QString();
}

Period presetPeriod(Preset preset, const QDate &today, const Period &current)
{
    // Every preset except LastMonth and Custom ends today rather than at the end of its week,
    // month, quarter or year.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (preset) {
    case Preset::Today:
        return {today, today};
    case Preset::ThisWeek:
        // Weeks start on Monday, which Qt numbers 1. On Thursday 2 April 2026 the day number is 4,
        // so three days are taken off and the week starts on 30 March.
        return {today.addDays(-(today.dayOfWeek() - 1)), today};
    case Preset::ThisMonth:
        return {monthStart, today};
    case Preset::LastMonth:
        // Both ends are reckoned from the first of this month, so month lengths and the turn of
        // the year need no special case: in January this gives 1 to 31 December of the year
        // before.
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case Preset::ThisQuarter:
        // Integer division drops the month to the start of its quarter: May gives (5 - 1) / 3 * 3
        // + 1 = 4, November gives 10 / 3 * 3 + 1 = 10.
        return {QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1), today};
    case Preset::Fy:
        // The financial year starts on 1 April, so January to March belong to the year before: in
        // February 2026 it starts on 1 April 2025.
        return {QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1), today};
    case Preset::Custom:
        break;
    }
    return current;
}

QString periodLabel(const Period &period)
{
    return book_format::periodLabel(period.from, period.to);
}

// ---- Filters

bool filtersDirty(const Filters &f)
{
    // The period is judged by its preset alone, not by its dates. A hand-picked period under
    // Custom therefore counts as a filter even if it happens to equal this month.
    return !f.kinds.isEmpty() || f.status != QLatin1String("BOOKED") || f.productId || f.bankId ||
           f.partyType || f.party || f.person || f.mode || !f.minAmount.isEmpty() ||
           !f.maxAmount.isEmpty() || !f.search.isEmpty() || f.preset != Preset::ThisMonth;
}

Filters clearedFilters(const QDate &today)
{
    Filters f;
    // The dates depend on today, so they are worked out here; the other fields keep the defaults
    // of Filters.
    f.period = presetPeriod(Preset::ThisMonth, today);
    return f;
}

void choosePartyType(Filters &filters, const std::optional<QString> &type)
{
    filters.partyType = type;
    // A party is stored with its type in front, as in "CLIENT:" and then the rest, so one of
    // another type would contradict the new choice and is dropped with its label. The colon makes
    // the whole type match, not just its first letters. Choosing no type keeps the party, since
    // nothing contradicts it.
    if (type && filters.party && !filters.party->startsWith(*type + QLatin1Char(':'))) {
        filters.party.reset();
        filters.partyLabel.clear();
    }
}

Request buildRequest(const Filters &f)
{
    // On a bad amount the request returns early with error set and the query not yet filled in; ok
    // becomes true only on the last step. Callers should look at ok before using the query.
    Request r;
    const QString minText = f.minAmount.trimmed();
    const QString maxText = f.maxAmount.trimmed();
    std::optional<qint64> minPaise;
    std::optional<qint64> maxPaise;
    // Blank or all-space text means no limit, which differs from a limit of 0.
    if (!minText.isEmpty()) {
        minPaise = money::parsePaise(minText);
        if (!minPaise) {
            r.error = QStringLiteral("Min amount must be a number.");
            return r;
        }
    }
    if (!maxText.isEmpty()) {
        maxPaise = money::parsePaise(maxText);
        if (!maxPaise) {
            r.error = QStringLiteral("Max amount must be a number.");
            return r;
        }
    }
    // Compared as whole paise, so no floating-point error can decide it. Equal limits pass and ask
    // for exactly that amount.
    if (minPaise && maxPaise && *minPaise > *maxPaise) {
        r.error = QStringLiteral("Min amount cannot be above the max amount.");
        return r;
    }
    CRMService::DayBookFilters &q = r.query;
    q.search = f.search.trimmed();
    // Several kinds go out as one comma-separated text, such as "SALES,RECEIPT". No kinds gives an
    // empty text.
    q.vchType = f.kinds.join(QLatin1Char(','));
    q.status = f.status;
    q.productId = f.productId.value_or(QString());
    q.bankId = f.bankId.value_or(QString());
    q.partyType = f.partyType.value_or(QString());
    q.party = f.party.value_or(QString());
    q.person = f.person.value_or(QString());
    q.mode = f.mode.value_or(QString());
    // The amount is written out again from the parsed paise, so "1500.50" and "1500.5" are sent
    // alike. A minimum of 0 is still sent as "0", because the test is whether a value exists, not
    // whether it is nonzero.
    q.minAmount = minPaise ? amountText(*minPaise) : QString();
    q.maxAmount = maxPaise ? amountText(*maxPaise) : QString();
    q.dateFrom = date_utils::apiDate(f.period.from);
    q.dateTo = date_utils::apiDate(f.period.to);
    r.ok = true;
    return r;
}

// ---- Answer

QString valueText(const QJsonValue &value)
{
    // The one place where reply values become display text, shared by the vouchers, the sentences
    // and the summary sheet.
    return json::text(value);
}

Voucher readVoucher(const QJsonObject &o)
{
    const auto text = [&o](const char *key) { return valueText(o.value(QLatin1String(key))); };
    Voucher v;
    v.srNo = o.value(QLatin1String("sr_no"));
    // Null and missing are folded into one state, so exportRows needs to test only for undefined.
    if (v.srNo.isNull())
        v.srNo = QJsonValue(QJsonValue::Undefined);
    v.date = text("date");
    v.partyName = text("party_name");
    v.partyCode = text("party_code");
    v.baName = text("ba_name");
    v.vchType = text("vch_type");
    v.vchNo = text("vch_no");
    v.particulars = text("particulars");
    v.narration = text("narration");
    v.debit = book_format::num(o.value(QLatin1String("debit")));
    v.credit = book_format::num(o.value(QLatin1String("credit")));
    // The quantity is kept twice: the raw value is exported by exportRows as it was sent, the
    // number serves zero tests and the workbook cells.
    v.inwardsQty = o.value(QLatin1String("inwards_qty"));
    v.outwardsQty = o.value(QLatin1String("outwards_qty"));
    v.inwards = book_format::num(v.inwardsQty);
    v.outwards = book_format::num(v.outwardsQty);
    v.product = text("product");
    v.mode = text("mode");
    v.bank = text("bank");
    v.status = text("status");
    v.createdBy = text("created_by");
    v.time = text("time");
    // Looked up once on reading; -1 marks a type outside the known kinds.
    v.kind = kindIndex(v.vchType);
    return v;
}

ReadAnswer readAnswer(const QByteArray &body)
{
    ReadAnswer out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A reply must be valid JSON with an object at the top. A bare array or an HTML error page
    // ends here with the general message.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out.error = kUnexpected;
        return out;
    }
    const QJsonObject o = doc.object();
    // Missing and null parts are accepted and later read as empty. A part of the wrong type, such
    // as an object under "rows", rejects the whole reply, because converting it would silently
    // show an empty book.
    const auto part = [&o](const char *key, bool list) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return true;
        return list ? v.isArray() : v.isObject();
    };
    if (!part("rows", true) || !part("totals", false) || !part("insights", false) ||
        !part("options", false)) {
        out.error = kUnexpected;
        return out;
    }
    const QJsonArray rows = o.value(QLatin1String("rows")).toArray();
    out.answer.rows.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        // One bad row does not spoil the reply: it is left out and counted, so the loss can still
        // be reported.
        if (!row.isObject()) {
            ++out.answer.skipped;
            continue;
        }
        out.answer.rows.append(readVoucher(row.toObject()));
    }
    out.answer.totals = o.value(QLatin1String("totals")).toObject();
    out.answer.insights = o.value(QLatin1String("insights")).toObject();
    out.answer.options = o.value(QLatin1String("options")).toObject();
    out.ok = true;
    return out;
}

// ---- Day groups

QList<DayGroup> dayGroups(const QList<Voucher> &rows, const std::vector<int> &order)
{
    // The map hands the days back in ascending order of their date text, which for ISO dates is
    // calendar order; a missing date has an empty key and comes first. Within a day the rows keep
    // the sequence given by order, whatever the days' own sequence is.
    std::map<QString, DayGroup> byKey;
    for (int i : order) {
        const Voucher &v = rows.at(i);
        DayGroup &g = byKey[v.date];
        g.key = v.date;
        g.rows.append(i);
        // A reversed voucher is already in the day's row list but stays out of its count, debit
        // and credit. A day with two rows, one of them reversed, thus has two rows and counted 1.
        if (v.isReversed())
            continue;
        ++g.counted;
        g.debit += v.debit;
        g.credit += v.credit;
    }
    QList<DayGroup> groups;
    groups.reserve(qsizetype(byKey.size()));
    // The groups are moved out, which is fine because the map is dropped right after.
    for (auto &[key, group] : byKey)
        groups.append(std::move(group));
    return groups;
}

QString dayTitle(const QString &key)
{
    const std::optional<QDate> d = isoDate(key);
    // Text that is not a full date is shown as it came instead of being hidden. A full one,
    // "2026-04-03", reads "Friday, 03 Apr 2026", with English names whatever the system's
    // language.
    if (!d || key.trimmed().size() < 10)
        return key;
    return QLocale::c().toString(*d, QStringLiteral("dddd, dd MMM yyyy"));
}

// ---- Insights

QStringList smartRead(const QJsonObject &totals, const QJsonObject &insights)
{
    // The first sentence is always written, even for an empty period with 0 vouchers. Each later
    // one appears only when its figures exist, so the number of lines varies and callers cannot
    // rely on positions beyond the first.
    QStringList s;
    const qint64 n = rounded(num(totals, QStringLiteral("voucher_count")));
    const QJsonValue daysValue = insights.value(QLatin1String("active_days"));
    const QString days =
        daysValue.isUndefined() || daysValue.isNull() ? QStringLiteral("0") : valueText(daysValue);
    // The text shows the value as sent, while singular or plural is decided on its number, so 1
    // and "1" both read "1 active day".
    const bool oneDay = book_format::num(daysValue) == 1;
    s << QString::number(n) + QStringLiteral(" voucher") + plural(n) + QStringLiteral(" across ") +
             days + QStringLiteral(" active day") + (oneDay ? QString() : QStringLiteral("s")) +
             QStringLiteral(" — ") + rupees(num(totals, QStringLiteral("total_debit"))) +
             QStringLiteral(" debit against ") +
             rupees(num(totals, QStringLiteral("total_credit"))) + QStringLiteral(" credit.");

    const qint64 reversed = rounded(num(totals, QStringLiteral("reversed_count")));
    if (reversed > 0) {
        const bool one = reversed == 1;
        s << QString::number(reversed) + QStringLiteral(" reversed voucher") + plural(reversed) +
                 QStringLiteral(" worth ") +
                 compact(num(totals, QStringLiteral("reversed_amount"))) + QLatin1Char(' ') +
                 (one ? QStringLiteral("is") : QStringLiteral("are")) +
                 QStringLiteral(" listed but left out of every figure here — ") +
                 (one ? QStringLiteral("it was") : QStringLiteral("they were")) +
                 QStringLiteral(" contra-posted back.");
    }

    const double cashIn = num(totals, QStringLiteral("cash_in"));
    const double cashOut = num(totals, QStringLiteral("cash_out"));
    const double net = num(totals, QStringLiteral("net_cash"));
    // Tests the two sides and not the net: 500 in against 500 out nets to 0 but is still worth a
    // sentence, and counts as an inflow.
    if (cashIn > 0 || cashOut > 0) {
        if (net >= 0)
            s << QStringLiteral("Receipts brought in ") + compact(cashIn) +
                     QStringLiteral(" against ") + compact(cashOut) +
                     QStringLiteral(" paid out — a net inflow of ") + compact(net) +
                     QLatin1Char('.');
        else
            s << QStringLiteral("Payments took out ") + compact(cashOut) +
                     QStringLiteral(" against ") + compact(cashIn) +
                     QStringLiteral(" received — a net outflow of ") + compact(std::fabs(net)) +
                     QLatin1Char('.');
    }

    const QJsonValue busiest = insights.value(QLatin1String("busiest_day"));
    if (busiest.isObject()) {
        const QJsonObject b = busiest.toObject();
        const QJsonValue date = b.value(QLatin1String("date"));
        const std::optional<QDate> d = isoDate(valueText(date));
        // Without a readable date the sentence would have nothing to name, so it is left out
        // altogether.
        if (!date.isUndefined() && !date.isNull() && d) {
            const QJsonValue count = b.value(QLatin1String("count"));
            s << QStringLiteral("Busiest day was ") + book_format::shortDate(*d) +
                     QStringLiteral(" with ") + valueText(count) + QStringLiteral(" voucher") +
                     (book_format::num(count) == 1 ? QString() : QStringLiteral("s")) +
                     QLatin1Char('.');
        }
    }

    const QJsonValue biggest = insights.value(QLatin1String("biggest_voucher"));
    if (biggest.isObject()) {
        const QJsonObject b = biggest.toObject();
        const QJsonValue no = b.value(QLatin1String("vch_no"));
        // The voucher number is the condition here; a missing type or party name does not hold the
        // sentence back.
        if (!no.isUndefined() && !no.isNull())
            s << QStringLiteral("Largest single voucher: ") + valueText(no) +
                     QStringLiteral(" — ") + compact(num(b, QStringLiteral("amount"))) +
                     QStringLiteral(" (") + valueText(b.value(QLatin1String("vch_type"))) +
                     QStringLiteral(", ") + valueText(b.value(QLatin1String("party_name"))) +
                     QStringLiteral(").");
    }

    const QList<QJsonObject> top = json::objects(insights.value(QLatin1String("top_parties")));
    if (!top.isEmpty()) {
        // The first entry is taken as the most active, so this relies on the order in which the
        // list was sent.
        const QJsonObject p = top.first();
        const QJsonValue count = p.value(QLatin1String("count"));
        s << QStringLiteral("Most active party: ") +
                 valueText(p.value(QLatin1String("party_name"))) + QStringLiteral(" — ") +
                 compact(num(p, QStringLiteral("amount"))) + QStringLiteral(" over ") +
                 valueText(count) + QStringLiteral(" voucher") +
                 (book_format::num(count) == 1 ? QString() : QStringLiteral("s")) +
                 QLatin1Char('.');
    }

    // Rounded before the test, so that the sentence never reads "0 in, 0 out": 0.4 becomes 0 and
    // does not count, 0.5 becomes 1 and does.
    const double in = double(rounded(num(totals, QStringLiteral("inwards_qty"))));
    const double out = double(rounded(num(totals, QStringLiteral("outwards_qty"))));
    if (in > 0 || out > 0)
        s << QStringLiteral("Shares moved: ") + quantity(in) + QStringLiteral(" in, ") +
                 quantity(out) + QStringLiteral(" out.");
    return s;
}

QList<KindFigure> kindFigures(const QJsonObject &insights)
{
    // One slot per kind, in the order of kinds(), so a kind absent from the reply still has an
    // entry. Types outside the list are passed over. If a type comes twice, the later entry
    // replaces the earlier; nothing is added up.
    QList<KindFigure> figures(kinds().size());
    for (const QJsonObject &entry : json::objects(insights.value(QLatin1String("by_type")))) {
        const int k = kindIndex(valueText(entry.value(QLatin1String("vch_type"))));
        if (k < 0)
            continue;
        figures[k].count = json::optInteger(entry.value(QLatin1String("count"))).value_or(0);
        figures[k].amount = num(entry, QStringLiteral("amount"));
    }
    return figures;
}

QString quantity(double value)
{
    // Quantities are grouped in thousands, unlike the Indian grouping of money: 1234567 reads
    // "1,234,567", not "12,34,567".
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(qint64(std::llround(value)));
}

// ---- Exports

QStringList exportHeaders()
{
    // The column order is a contract with exportRows and workbook, which both fill their cells by
    // position. A column added or moved here must be added or moved in both.
    return {QStringLiteral("S.No"),         QStringLiteral("Date"),
            QStringLiteral("Party Name"),   QStringLiteral("Party Code"),
            QStringLiteral("Associate"),    QStringLiteral("Vch Type"),
            QStringLiteral("Vch No."),      QStringLiteral("Particulars"),
            QStringLiteral("Narration"),    QStringLiteral("Debit"),
            QStringLiteral("Credit"),       QStringLiteral("Inwards Qty"),
            QStringLiteral("Outwards Qty"), QStringLiteral("Product"),
            QStringLiteral("Mode"),         QStringLiteral("Bank"),
            QStringLiteral("Status"),       QStringLiteral("Entered By"),
            QStringLiteral("Time")};
}

QList<QVariantList> exportRows(const QList<Voucher> &rows, const std::vector<int> &order)
{
    QList<QVariantList> out;
    out.reserve(qsizetype(order.size()));
    // Zero becomes a blank cell, so a voucher with only a debit shows nothing under credit. An
    // amount for which exactRupees gives no value is left blank as well.
    const auto amount = [](double value) -> QVariant {
        if (value == 0)
            return QString();
        const std::optional<double> exact = currency_format::exactRupees(value);
        return exact ? QVariant(*exact) : QVariant(QString());
    };
    // The raw value is passed on in the type it was sent in, so a numeric text stays text.
    // Anything that reads as 0, including text that is not a number, is blank.
    const auto qty = [](const QJsonValue &raw, double value) -> QVariant {
        return value == 0 ? QVariant(QString()) : raw.toVariant();
    };
    for (int i : order) {
        const Voucher &v = rows.at(i);
        out.append(QVariantList{v.srNo.isUndefined() ? QVariant() : v.srNo.toVariant(),
                                date_utils::reportDate(v.date), v.partyName, v.partyCode, v.baName,
                                v.vchType, v.vchNo, v.particulars, v.narration, amount(v.debit),
                                amount(v.credit), qty(v.inwardsQty, v.inwards),
                                qty(v.outwardsQty, v.outwards), v.product, v.mode, v.bank, v.status,
                                v.createdBy, v.time});
    }
    return out;
}

QList<XlSheet> workbook(const QList<Voucher> &rows, const std::vector<int> &order,
                        const Answer &answer, const Filters &filters)
{
    XlSheet book;
    book.title = QStringLiteral("Day Book");
    book.headers = exportHeaders();
    // These names repeat the header texts, and so do the wrapped columns below; a header renamed
    // in exportHeaders must be renamed here too.
    book.totalColumns = {QStringLiteral("Debit"), QStringLiteral("Credit"),
                         QStringLiteral("Inwards Qty"), QStringLiteral("Outwards Qty")};
    book.wrapColumns = {QStringLiteral("Particulars"), QStringLiteral("Narration")};
    // Builds typed number cells, where exportRows passes plain values. Zero is again blank in the
    // voucher sheet, whereas the summary sheet writes its zeros out.
    const auto amount = [](double value) {
        return value != 0 ? XlCell::fromNumber(value, kMoneyFormat) : XlCell::fromText(QString());
    };
    const auto count = [](double value) {
        return value != 0 ? XlCell::fromNumber(value, kCountFormat) : XlCell::fromText(QString());
    };
    book.rows.reserve(qsizetype(order.size()));
    for (int i : order) {
        const Voucher &v = rows.at(i);
        const std::optional<QDate> d = isoDate(v.date);
        book.rows.append(
            {XlCell::fromNumber(book_format::num(v.srNo), kCountFormat),
             d ? XlCell::fromDate(date_utils::istDayStart(*d), QStringLiteral("dd-mm-yyyy"))
               : XlCell::fromText(QString()),
             XlCell::fromText(v.partyName), XlCell::fromText(v.partyCode),
             XlCell::fromText(v.baName), XlCell::fromText(v.vchType), XlCell::fromText(v.vchNo),
             XlCell::fromText(v.particulars), XlCell::fromText(v.narration), amount(v.debit),
             amount(v.credit), count(v.inwards), count(v.outwards), XlCell::fromText(v.product),
             XlCell::fromText(v.mode), XlCell::fromText(v.bank), XlCell::fromText(v.status),
             XlCell::fromText(v.createdBy), XlCell::fromText(v.time)});
    }

    XlSheet summary;
    summary.title = QStringLiteral("Summary");
    summary.headers = {QStringLiteral("Particulars"), QStringLiteral("Amount")};
    const auto line = [&summary](const QString &label, const XlCell &value) {
        // Every summary row has exactly two cells, so headings and blank lines carry an empty
        // second cell to match the two headers.
        summary.rows.append({XlCell::fromText(label), value});
    };
    const auto blank = [&line] { line(QString(), XlCell::fromText(QString())); };
    const QJsonObject &t = answer.totals;
    QStringList chosen;
    // Walks the fixed list and not the selection, so the names come out in the same order however
    // they were picked. With none chosen the line reads "All".
    for (const Kind &k : kinds())
        if (filters.kinds.contains(k.code))
            chosen << k.label;
    line(QStringLiteral("Period"), XlCell::fromText(periodLabel(filters.period)));
    line(QStringLiteral("Status filter"), XlCell::fromText(statusLabel(filters.status)));
    line(QStringLiteral("Voucher types"),
         XlCell::fromText(chosen.isEmpty() ? QStringLiteral("All")
                                           : chosen.join(QStringLiteral(", "))));
    blank();
    // From here the figures are those of the reply, while the first sheet holds only the rows in
    // order. If the caller passes fewer rows than the reply covers, the two sheets will differ.
    line(QStringLiteral("Total vouchers"),
         XlCell::fromNumber(num(t, QStringLiteral("voucher_count")), kCountFormat));
    line(QStringLiteral("Total Debit"),
         XlCell::fromNumber(num(t, QStringLiteral("total_debit")), kMoneyFormat));
    line(QStringLiteral("Total Credit"),
         XlCell::fromNumber(num(t, QStringLiteral("total_credit")), kMoneyFormat));
    line(QStringLiteral("Cash In (Receipts)"),
         XlCell::fromNumber(num(t, QStringLiteral("cash_in")), kMoneyFormat));
    line(QStringLiteral("Cash Out (Payments)"),
         XlCell::fromNumber(num(t, QStringLiteral("cash_out")), kMoneyFormat));
    line(QStringLiteral("Net Cash Movement"),
         XlCell::fromNumber(num(t, QStringLiteral("net_cash")), kMoneyFormat));
    line(QStringLiteral("Inwards Qty"),
         XlCell::fromNumber(num(t, QStringLiteral("inwards_qty")), kCountFormat));
    line(QStringLiteral("Outwards Qty"),
         XlCell::fromNumber(num(t, QStringLiteral("outwards_qty")), kCountFormat));
    blank();
    const QJsonObject &ins = answer.insights;
    line(QStringLiteral("By voucher type"), XlCell::fromText(QString()));
    // Goes through the entries as sent rather than through kindFigures, so types outside the known
    // kinds are listed too, each as "  Sales (12)" with its amount.
    for (const QJsonObject &e : json::objects(ins.value(QLatin1String("by_type"))))
        line(QStringLiteral("  ") + valueText(e.value(QLatin1String("vch_type"))) +
                 QStringLiteral(" (") + valueText(e.value(QLatin1String("count"))) +
                 QLatin1Char(')'),
             XlCell::fromNumber(num(e, QStringLiteral("amount")), kMoneyFormat));
    blank();
    line(QStringLiteral("Top parties by turnover"), XlCell::fromText(QString()));
    for (const QJsonObject &e : json::objects(ins.value(QLatin1String("top_parties"))))
        line(QStringLiteral("  ") + valueText(e.value(QLatin1String("party_name"))) +
                 QStringLiteral(" (") + valueText(e.value(QLatin1String("count"))) +
                 QLatin1Char(')'),
             XlCell::fromNumber(num(e, QStringLiteral("amount")), kMoneyFormat));
    blank();
    line(QStringLiteral("Day-wise"), XlCell::fromText(QString()));
    for (const QJsonObject &e : json::objects(ins.value(QLatin1String("by_day"))))
        line(QStringLiteral("  ") + date_utils::reportDate(e.value(QLatin1String("date"))) +
                 QStringLiteral(" (") + valueText(e.value(QLatin1String("count"))) +
                 QLatin1Char(')'),
             XlCell::fromNumber(num(e, QStringLiteral("debit")) + num(e, QStringLiteral("credit")),
                                kMoneyFormat));
    return {book, summary};
}

QString pdfTitle(const Period &period)
{
    QString label = periodLabel(period);
    // Spaces are taken out so the title has none: "01 Apr 26  to  30 Apr 26" ends up as
    // "Day_Book_01Apr26to30Apr26".
    label.remove(QLatin1Char(' '));
    return QStringLiteral("Day_Book_") + label;
}

} // namespace day_book
