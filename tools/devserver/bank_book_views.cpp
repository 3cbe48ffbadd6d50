/*
 * Answers the bank account and bank book requests from two store collections, working the balances
 * out afresh on each call. The reading views take their period and status from periodOf; entriesOf
 * then picks one bank's dated entries, openingOf rolls the movements before the period into an
 * opening figure, and the rest are summed from there. parties skips the period and reads the
 * entries directly. saveBank and removeBank test the caller's right before anything else; saving
 * goes on to the generic store views, while removal looks for uses first. Rupee figures are
 * doubles, rounded to paise at the points where they are carried on or sent.
 */
#include "bank_book_views.h"

#include "payment_views.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace norvane::devserver::bank_book {

namespace {

// An entry names its bank by "bank_id", which is matched against the bank record's "id".
const QString kBanks = QStringLiteral("bank_book_banks");
const QString kEntries = QStringLiteral("bank_book_entries");

// A missing parameter and a blank one both come back as an empty string, which the callers take as
// "not given". Full decoding matters for values such as a comma list sent as %2C.
QString q(const ViewContext &c, const char *key)
{
    return c.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
}

// Rounds to two decimals, halves away from zero. Running sums go through here so that binary
// fractions don't build up over a long book.
double money(double v)
{
    return std::round(v * 100) / 100;
}

// Keeps the first ten characters, so a full timestamp works as well as a plain date. Missing or
// malformed text gives an invalid QDate, which entriesOf drops.
QDate dateOf(const QJsonObject &e)
{
    return QDate::fromString(e.value(QLatin1String("date")).toString().left(10), Qt::ISODate);
}

// The direction rests on this test alone: whatever isn't exactly "RECEIPT" is counted as money
// going out.
bool receipt(const QJsonObject &e)
{
    return e.value(QLatin1String("txn_type")).toString() == QLatin1String("RECEIPT");
}

double amount(const QJsonObject &e)
{
    return e.value(QLatin1String("amount")).toDouble();
}

// A receipt of 500 gives 500 and any other entry of 500 gives -500, so adding these to a balance
// moves it the right way.
double signedAmount(const QJsonObject &e)
{
    return receipt(e) ? amount(e) : -amount(e);
}

// "ALL" switches the status filter off; other values must match exactly, including case.
bool statusMatches(const QJsonObject &e, const QString &status)
{
    return status.isEmpty() || status == QLatin1String("ALL") ||
           e.value(QLatin1String("status")).toString() == status;
}

// Zero counts as "Dr"; only a balance below zero, an overdrawn account, is "Cr".
QString side(double balance)
{
    return balance < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr");
}

// Both ends are inclusive. After periodOf the dates are valid and status is never empty, though
// from may still lie after to if the request says so.
struct Period
{
    QDate from, to;
    QString status;
};

// Unreadable dates are treated like missing ones and replaced by the defaults, so a bad date never
// fails the request.
Period periodOf(const ViewContext &c)
{
    Period p;
    const QDate today = c.store.today();
    p.from = QDate::fromString(q(c, "date_from"), Qt::ISODate);
    p.to = QDate::fromString(q(c, "date_to"), Qt::ISODate);
    if (!p.to.isValid())
        p.to = today;
    // Falls back to 1 April of the financial year that contains the end date, which is why to must
    // be settled first. An end in February 2025 gives 1 April 2024; one in May 2025 gives 1 April
    // 2025.
    if (!p.from.isValid())
        p.from = QDate(p.to.month() >= 4 ? p.to.year() : p.to.year() - 1, 4, 1);
    p.status = q(c, "status");
    // Without a status only approved entries count, in the opening balance as well as in the rows.
    // A caller who wants everything has to send "ALL".
    if (p.status.isEmpty())
        p.status = QStringLiteral("APPROVED");
    return p;
}

// The bank's entries of the status, oldest first (then by id).
QList<QJsonObject> entriesOf(const ViewContext &c, qint64 bankId, const QString &status)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kEntries)) {
        const QJsonObject e = v.toObject();
        // Undated entries are left out here because an invalid QDate sorts before every valid one
        // and would otherwise slip into the opening balance.
        if (e.value(QLatin1String("bank_id")).toInteger() == bankId && statusMatches(e, status) &&
            dateOf(e).isValid())
            out << e;
    }
    // The running balance in book depends on this order; the id settles entries of the same day,
    // so their balances come out the same on each call.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QDate da = dateOf(a), db = dateOf(b);
        if (da != db)
            return da < db;
        return a.value(QLatin1String("id")).toInteger() < b.value(QLatin1String("id")).toInteger();
    });
    return out;
}

// Opening of the period: the bank's opening balance and every movement before it.
double openingOf(const QJsonObject &bank, const QList<QJsonObject> &entries, const QDate &from)
{
    // The entries passed in are already narrowed to one status, so the opening changes with the
    // status asked for. With an opening balance of 1000, an earlier receipt of 300 and an earlier
    // payment of 500, the period opens at 800.
    double opening = bank.value(QLatin1String("opening_balance")).toDouble();
    for (const QJsonObject &e : entries)
        if (dateOf(e) < from)
            opening += signedAmount(e);
    return money(opening);
}

bool inPeriod(const QJsonObject &e, const Period &p)
{
    const QDate d = dateOf(e);
    return d >= p.from && d <= p.to;
}

// Commas are dropped before parsing, so "1,00,000" reads as 100000. Text that still isn't a number
// gives nullopt and the filter is ignored, as if it had not been sent.
std::optional<double> amountQuery(const ViewContext &c, const char *key)
{
    const QString text = q(c, key);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Whether the entry passes every filter of the book's request but the period and status.
bool passes(const ViewContext &c, const QJsonObject &e)
{
    // Goes through QVariant so that a numeric id can be compared with the query's text: a stored 7
    // becomes "7". A null or missing field becomes an empty string and fails any filter set on it.
    const auto text = [&e](const char *key) {
        return e.value(QLatin1String(key)).toVariant().toString();
    };
    // Takes several types separated by commas and needs one to match exactly; an empty list lets
    // all types through.
    const QStringList types = q(c, "txn_type").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!types.isEmpty() && !types.contains(text("txn_type")))
        return false;
    const QString partyType = q(c, "party_type");
    if (!partyType.isEmpty() && text("party_type") != partyType)
        return false;
    const QString partyId = q(c, "party_id");
    if (!partyId.isEmpty() && text("party_id") != partyId)
        return false;
    const QString dealType = q(c, "deal_type");
    if (!dealType.isEmpty() && text("deal_type") != dealType)
        return false;
    const QString dealCode = q(c, "deal_code");
    // The deal code matches on any part, ignoring case, unlike the ids, types and mode, which must
    // be equal.
    if (!dealCode.isEmpty() && !text("deal_code").contains(dealCode, Qt::CaseInsensitive))
        return false;
    const QString product = q(c, "product_id");
    if (!product.isEmpty() && text("product_id") != product)
        return false;
    const QString mode = q(c, "mode");
    if (!mode.isEmpty() && text("mode") != mode)
        return false;
    const QString person = q(c, "created_by_id");
    if (!person.isEmpty() && text("created_by_id") != person)
        return false;
    // Both limits are inclusive and compare the unsigned amount, so a payment of 500 passes a
    // minimum of 500 just as a receipt does.
    const auto min = amountQuery(c, "min_amount");
    if (min && amount(e) < *min)
        return false;
    const auto max = amountQuery(c, "max_amount");
    if (max && amount(e) > *max)
        return false;
    const QString search = q(c, "search");
    if (!search.isEmpty()) {
        bool hit = false;
        // One matching field is enough; the search text is taken as a single phrase, not split
        // into words.
        for (const char *key :
             {"party_name", "party_code", "vch_no", "utr_no", "deal_code", "narration"})
            hit = hit || text(key).contains(search, Qt::CaseInsensitive);
        if (!hit)
            return false;
    }
    return true;
}

QString rupees(double v)
{
    // "Rs. 1,23,456.00" with Indian grouping: the screens show it as "₹".
    const bool negative = v < 0;
    QString whole = QString::number(qint64(std::floor(std::fabs(v))));
    const QString paise = QString::number(std::fabs(v), 'f', 2).right(2);
    QString grouped;
    if (whole.size() > 3) {
        grouped = whole.right(3);
        whole.chop(3);
        // The last three digits form one group and the rest go in pairs from the right. For
        // 1234567 grouped starts as "567" with "1234" left, the loop makes "34,567" with "12"
        // left, and the line after it gives "12,34,567".
        while (whole.size() > 2) {
            grouped.prepend(whole.right(2) + QLatin1Char(','));
            whole.chop(2);
        }
        grouped.prepend(whole + QLatin1Char(','));
    } else {
        grouped = whole;
    }
    return (negative ? QStringLiteral("-Rs. ") : QStringLiteral("Rs. ")) + grouped +
           QLatin1Char('.') + paise;
}

// Inserting an undefined value into a QJsonObject adds no key, so a field the bank lacks is absent
// from the answer rather than null. The stored opening balance is not copied, since callers send
// the period's own opening instead.
QJsonObject bankJson(const QJsonObject &bank)
{
    QJsonObject b;
    for (const char *key : {"id", "bank_name", "account_number", "branch", "ifsc", "display_name",
                            "title", "is_active", "has_opening"})
        b.insert(QLatin1String(key), bank.value(QLatin1String(key)));
    return b;
}

// Ranked splits: label -> (amount, count), largest first.
QJsonArray ranked(const QHash<QString, QPair<double, int>> &sums, const char *labelKey,
                  const char *amountKey, int limit)
{
    QList<QPair<QString, QPair<double, int>>> list;
    for (auto it = sums.begin(); it != sums.end(); ++it)
        list.append({it.key(), it.value()});
    // QHash has no fixed order, so equal amounts are ordered by label to keep the list, and what
    // the limit cuts off, the same from call to call.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first
                                                : a.first < b.first;
    });
    QJsonArray out;
    for (int i = 0; i < list.size() && i < limit; ++i)
        out.append(QJsonObject{{QLatin1String(labelKey), list.at(i).first},
                               {QLatin1String(amountKey), money(list.at(i).second.first)},
                               {QStringLiteral("count"), list.at(i).second.second}});
    return out;
}

} // namespace

stub::Response banks(const ViewContext &c)
{
    const Period p = periodOf(c);
    QJsonArray rows;
    double in = 0, out = 0, closingAll = 0;
    for (const QJsonValue &v : c.store.all(kBanks)) {
        const QJsonObject bank = v.toObject();
        const qint64 id = bank.value(QLatin1String("id")).toInteger();
        const QList<QJsonObject> entries = entriesOf(c, id, p.status);
        const double opening = openingOf(bank, entries, p.from);
        double cashIn = 0, cashOut = 0;
        int count = 0;
        for (const QJsonObject &e : entries) {
            // Entries before the period are already in the opening and those after it are not
            // counted at all, so the closing balance is the one at the period's end, not the
            // latest.
            if (!inPeriod(e, p))
                continue;
            (receipt(e) ? cashIn : cashOut) += amount(e);
            ++count;
        }
        const double closing = money(opening + cashIn - cashOut);
        QJsonObject row = bankJson(bank);
        row.insert(QStringLiteral("opening_balance"), opening);
        row.insert(QStringLiteral("cash_in"), money(cashIn));
        row.insert(QStringLiteral("cash_out"), money(cashOut));
        row.insert(QStringLiteral("closing_balance"), closing);
        row.insert(QStringLiteral("closing_side"), side(closing));
        row.insert(QStringLiteral("txn_count"), count);
        rows.append(row);
        in += cashIn;
        out += cashOut;
        // Adds the rounded closings, so the total agrees with the figures shown per bank.
        // Overdrawn accounts lower it.
        closingAll += closing;
    }
    const QJsonObject totals{{QStringLiteral("bank_count"), rows.size()},
                             {QStringLiteral("cash_in"), money(in)},
                             {QStringLiteral("cash_out"), money(out)},
                             {QStringLiteral("net_flow"), money(in - out)},
                             {QStringLiteral("closing_balance"), money(closingAll)}};
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("banks"), rows}, {QStringLiteral("totals"), totals}});
}

stub::Response book(const ViewContext &c)
{
    // A missing or non-numeric bank_id becomes 0 and is looked up like any other id.
    const qint64 bankId = q(c, "bank_id").toLongLong();
    const std::optional<QJsonObject> bank = c.store.find(kBanks, bankId);
    if (!bank)
        return stub::Response::json(
            404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No such bank account.")}});
    const Period p = periodOf(c);
    const QList<QJsonObject> all = entriesOf(c, bankId, p.status);
    const double opening = openingOf(*bank, all, p.from);

    QJsonArray rows;
    // Peak and low start at the opening, so they cover it too and both equal it when no row passes
    // the filters.
    double balance = opening, cashIn = 0, cashOut = 0, peak = opening, low = opening;
    int receipts = 0, payments = 0;
    QMap<QDate, QPair<double, int>> days; // net, count
    QHash<QString, QPair<double, int>> receivers, payees, modes, heads;
    QMap<QString, QString> products, people;
    QSet<QString> modeSet;
    for (const QJsonObject &e : all) {
        if (!inPeriod(e, p))
            continue;
        // Filter choices come from the period's book, whatever else is chosen.
        const QString productId = e.value(QLatin1String("product_id")).toVariant().toString();
        if (!productId.isEmpty())
            products.insert(productId, e.value(QLatin1String("product")).toString());
        people.insert(e.value(QLatin1String("created_by_id")).toVariant().toString(),
                      e.value(QLatin1String("created_by")).toString());
        modeSet.insert(e.value(QLatin1String("mode")).toString());
        // The filters narrow the rows but not the opening. With an opening of 1000 and a filter
        // that shows only a receipt of 200, the book closes at 1200 whatever else moved in the
        // period.
        if (!passes(c, e))
            continue;
        const bool in = receipt(e);
        const double a = amount(e);
        balance = money(balance + (in ? a : -a));
        peak = std::max(peak, balance);
        low = std::min(low, balance);
        (in ? cashIn : cashOut) += a;
        (in ? receipts : payments) += 1;
        auto &day = days[dateOf(e)];
        day.first += in ? a : -a;
        day.second += 1;
        const QString party = e.value(QLatin1String("party_name")).toString();
        // Only the chosen side of the conditional is evaluated, so a party gets an entry in
        // receivers or payees only when money really went that way.
        auto &split = in ? receivers[party] : payees[party];
        split.first += a;
        split.second += 1;
        // Modes and heads add receipts and payments together as turnover; they are not net
        // figures.
        auto &m = modes[e.value(QLatin1String("mode")).toString()];
        m.first += a;
        m.second += 1;
        auto &h = heads[e.value(QLatin1String("head")).toString()];
        h.first += a;
        h.second += 1;
        // Money in goes in the debit column and money out in the credit column, with 0 in the
        // other, matching "Dr" for a positive balance.
        QJsonObject row{{QStringLiteral("sr_no"), rows.size() + 1},
                        {QStringLiteral("date"), dateOf(e).toString(Qt::ISODate)},
                        {QStringLiteral("time"), e.value(QLatin1String("time"))},
                        {QStringLiteral("side"), in ? QStringLiteral("By") : QStringLiteral("To")},
                        {QStringLiteral("debit"), in ? a : 0.0},
                        {QStringLiteral("credit"), in ? 0.0 : a},
                        {QStringLiteral("balance"), balance},
                        {QStringLiteral("balance_side"), side(balance)},
                        {QStringLiteral("particulars"), party},
                        {QStringLiteral("against"), e.value(QLatin1String("deal_code"))}};
        for (const char *key :
             {"party_code", "ba_name", "party_type", "vch_type", "vch_no", "deal_type", "product",
              "mode", "utr_no", "narration", "status", "created_by"})
            row.insert(QLatin1String(key), e.value(QLatin1String(key)));
        rows.append(row);
    }
    const double closing = money(opening + cashIn - cashOut);

    // One day record per day of the period, with its closing balance.
    QJsonArray byDay;
    double running = opening;
    // A span of more than 400 days leaves by_day empty, and a period that ends before it starts
    // does the same. This bounds the size of the answer.
    if (p.from.isValid() && p.to >= p.from && p.from.daysTo(p.to) <= 400) {
        for (QDate d = p.from; d <= p.to; d = d.addDays(1)) {
            // value() gives a zero pair for a day without entries, so the balance carries over.
            // Indexing with [] would insert that day and inflate activeDays, which is taken from
            // the map's size below.
            const auto day = days.value(d);
            running = money(running + day.first);
            byDay.append(QJsonObject{{QStringLiteral("date"), d.toString(Qt::ISODate)},
                                     {QStringLiteral("balance"), running},
                                     {QStringLiteral("net"), money(day.first)},
                                     {QStringLiteral("count"), day.second}});
        }
    }
    const int activeDays = int(days.size());
    // Divides by the days that have any row, receipts included, not by the calendar days of the
    // period.
    const double outPerDay = activeDays ? money(cashOut / activeDays) : 0.0;
    QJsonArray headlines;
    if (!rows.isEmpty()) {
        headlines.append(QStringLiteral("%1 entries moved through this account: %2 in and %3 out.")
                             .arg(rows.size())
                             .arg(rupees(cashIn), rupees(cashOut)));
        // The larger figure always comes first in the subtraction, so the amount never carries a
        // minus sign. An unchanged balance reads as a rise of Rs. 0.00.
        headlines.append(closing >= opening
                             ? QStringLiteral("The balance rose by %1 over the period.")
                                   .arg(rupees(closing - opening))
                             : QStringLiteral("The balance fell by %1 over the period.")
                                   .arg(rupees(opening - closing)));
        // Name and amount are given to one arg() call, which fills both places in a single pass,
        // so a party name containing "%2" is left as it is.
        const QJsonArray top = ranked(payees, "party_name", "credit", 1);
        if (!top.isEmpty())
            headlines.append(
                QStringLiteral("The largest payee was %1 with %2.")
                    .arg(top.first().toObject().value(QLatin1String("party_name")).toString(),
                         rupees(top.first().toObject().value(QLatin1String("credit")).toDouble())));
    }
    // runway_days is the closing balance over the average outflow of an active day: 60000 paid
    // over 4 active days is 15000 a day, so a closing of 90000 lasts 6 days. It is 0 when nothing
    // went out or the closing isn't positive.
    QJsonObject insights{
        {QStringLiteral("headlines"), headlines},
        {QStringLiteral("by_day"), byDay},
        {QStringLiteral("peak_balance"), peak},
        {QStringLiteral("lowest_balance"), low},
        {QStringLiteral("active_days"), activeDays},
        {QStringLiteral("avg_receipt"), receipts ? money(cashIn / receipts) : 0.0},
        {QStringLiteral("avg_payment"), payments ? money(cashOut / payments) : 0.0},
        {QStringLiteral("avg_outflow_per_active_day"), outPerDay},
        {QStringLiteral("runway_days"),
         outPerDay > 0 && closing > 0 ? std::round(closing / outPerDay * 10) / 10 : 0.0},
        {QStringLiteral("top_receivers"), ranked(receivers, "party_name", "debit", 5)},
        {QStringLiteral("top_payees"), ranked(payees, "party_name", "credit", 5)},
        {QStringLiteral("by_mode"), ranked(modes, "mode", "amount", 10)},
        {QStringLiteral("by_category"), ranked(heads, "label", "amount", 10)}};
    QJsonArray productList, peopleList, modeList;
    // The keys are text, so the choices come in text order, with id 10 before id 2.
    for (auto it = products.begin(); it != products.end(); ++it)
        productList.append(QJsonObject{{QStringLiteral("id"), it.key().toLongLong()},
                                       {QStringLiteral("name"), it.value()}});
    for (auto it = people.begin(); it != people.end(); ++it)
        peopleList.append(QJsonObject{{QStringLiteral("id"), it.key().toLongLong()},
                                      {QStringLiteral("name"), it.value()}});
    // A QSet has no fixed order; sorting keeps the choices steady between calls.
    QStringList sortedModes = modeSet.values();
    sortedModes.sort();
    for (const QString &m : sortedModes)
        modeList.append(m);
    const QJsonObject totals{{QStringLiteral("closing_balance"), closing},
                             {QStringLiteral("closing_side"), side(closing)},
                             {QStringLiteral("cash_in"), money(cashIn)},
                             {QStringLiteral("cash_out"), money(cashOut)},
                             {QStringLiteral("net_flow"), money(cashIn - cashOut)},
                             {QStringLiteral("txn_count"), rows.size()},
                             {QStringLiteral("receipt_count"), receipts},
                             {QStringLiteral("payment_count"), payments}};
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("rows"), rows},
                              {QStringLiteral("bank"), bankJson(*bank)},
                              {QStringLiteral("opening"),
                               QJsonObject{{QStringLiteral("balance"), opening},
                                           {QStringLiteral("side"), side(opening)}}},
                              {QStringLiteral("totals"), totals},
                              {QStringLiteral("insights"), insights},
                              {QStringLiteral("filter_options"),
                               QJsonObject{{QStringLiteral("products"), productList},
                                           {QStringLiteral("modes"), modeList},
                                           {QStringLiteral("created_by"), peopleList}}}});
}

// Builds the party choices from the entries themselves, whatever their date or status. Without a
// bank_id above 0, the parties of all banks are listed.
stub::Response parties(const ViewContext &c)
{
    const QString type = q(c, "party_type");
    const qint64 bankId = q(c, "bank_id").toLongLong();
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue &v : c.store.all(kEntries)) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("party_type")).toString() != type ||
            (bankId > 0 && e.value(QLatin1String("bank_id")).toInteger() != bankId) ||
            e.value(QLatin1String("party_id")).isNull())
            continue;
        const QString name = e.value(QLatin1String("party_name")).toString();
        // Keyed by the lower-case name, which sorts the list without regard to case and merges
        // spellings such as "Asha" and "ASHA". The later entry in the store wins, so its id and
        // code are the ones sent.
        byName.insert(name.toLower(),
                      QJsonObject{{QStringLiteral("id"), e.value(QLatin1String("party_id"))},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("code"), e.value(QLatin1String("party_code"))}});
    }
    QJsonArray out;
    for (const QJsonObject &p : byName)
        out.append(p);
    return stub::Response::json(c.status, out);
}

namespace {

// The single right create_payment decides both saving and removing a bank.
bool keepsBanks(const ViewContext &c)
{
    return payments::holdsCrmRight(c, {QStringLiteral("create_payment")});
}

// Sends the text under both keys, as the answers here use "error" in some places and "detail" in
// others.
stub::Response notPermitted()
{
    const QString text = QStringLiteral("You do not have permission to perform this action.");
    return stub::Response::json(403, QJsonObject{{QStringLiteral("error"), text}, {QStringLiteral("detail"), text}});
}

} // namespace

stub::Response saveBank(const ViewContext &c)
{
    if (!keepsBanks(c))
        return notPermitted();
    // An id in the path means an update, none means a new bank. The result of storeView is
    // dereferenced unchecked, so both names must stay known to it.
    return (*storeView(c.ids.isEmpty() ? QStringLiteral("create") : QStringLiteral("update")))(c);
}

stub::Response removeBank(const ViewContext &c)
{
    if (!keepsBanks(c))
        return notPermitted();
    const std::optional<QJsonObject> bank = c.ids.isEmpty() ? std::nullopt : c.store.find(kBanks, c.ids.first());
    if (!bank)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Not found.")}});
    // Each comparison adds 0 or 1. Entries refer to the bank by "bank_id" but payments by "bank",
    // and both are counted whatever their status: 3 entries and 2 payments make 5 in the message.
    int uses = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("bank_book_entries")))
        uses += v.toObject().value(QLatin1String("bank_id")).toInteger() == c.ids.first();
    for (const QJsonValue &v : c.store.all(QStringLiteral("payments")))
        uses += v.toObject().value(QLatin1String("bank")).toInteger() == c.ids.first();
    const QString name = bank->value(QLatin1String("bank_name")).toString();
    // A bank in use keeps its record so that the entries and payments naming its id still find it;
    // only an unused one is really removed. The "retired" flag tells the caller which of the two
    // happened, as both answer 200.
    if (uses > 0) {
        c.store.update(kBanks, c.ids.first(), QJsonObject{{QStringLiteral("is_active"), false}});
        return stub::Response::json(
            200, QJsonObject{{QStringLiteral("retired"), true},
                             {QStringLiteral("message"),
                              QStringLiteral("%1 is used by %2 entries, so it was hidden from the list instead of deleted.")
                                  .arg(name)
                                  .arg(uses)}});
    }
    c.store.remove(kBanks, c.ids.first());
    return stub::Response::json(200, QJsonObject{{QStringLiteral("retired"), false},
                                                 {QStringLiteral("message"), QStringLiteral("Bank account deleted")}});
}

} // namespace norvane::devserver::bank_book
