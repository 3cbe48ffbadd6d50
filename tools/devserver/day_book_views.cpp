/*
 * Turns a list of voucher objects and a URL query into one answer of rows, totals, insights and
 * filter options. dayBook() takes the vouchers from the store and hands them to answerOf(), which
 * does the rest without the store. The query is read once into a Query, then a voucher is put
 * through passes() without the party filter to build the party options and again with it to pick
 * the rows. The picked rows are sorted before one loop numbers them and adds up the figures, so
 * serial numbers and ties follow that order.
 */
#include "day_book_views.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace norvane::devserver::day_book {

namespace {

// Reads an amount stored as a number or as text: 1250.5 and "1250.50" give the same value.
// Missing, null or unreadable values count as 0.
double num(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// Rounds to two decimals, so sums of fractions don't show binary leftovers: 0.1 + 0.2 comes out as
// 0.3.
double paisa(double v)
{
    return std::round(v * 100) / 100;
}

// Ids may be numbers or text in the data while the query has only text. A number needs its own
// branch because QJsonValue::toString() gives an empty string for it; 17 becomes "17".
QString text(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// SALES, PURCHASE, RECEIPT or PAYMENT.
QString kindOf(const QJsonObject &v)
{
    const QString t = v.value(QLatin1String("vch_type")).toString().toUpper();
    return t == QLatin1String("SALES") || t == QLatin1String("SALE") ? QStringLiteral("SALES") : t;
}

// A voucher with only one side filled has 0 on the other, so the larger is its amount: debit 0 and
// credit 750 give 750.
double amountOf(const QJsonObject &v)
{
    return std::max(num(v.value(QLatin1String("debit"))), num(v.value(QLatin1String("credit"))));
}

// The type is part of the key because two party types may use the same id; type X with id 42 gives
// "X:42". The query's party must have this form.
QString partyKey(const QJsonObject &v)
{
    return v.value(QLatin1String("party_type")).toString() + QLatin1Char(':') +
           text(v.value(QLatin1String("party_id")));
}

bool statusPasses(const QString &status, const QString &wanted)
{
    if (wanted.isEmpty() || wanted == QLatin1String("ALL"))
        return true;
    // BOOKED is a filter value covering two statuses; apart from it and ALL, the status must match
    // exactly, case included.
    if (wanted == QLatin1String("BOOKED"))
        return status == QLatin1String("APPROVED") || status == QLatin1String("REVERSED");
    return status == wanted;
}

// An empty string or list means the filter is off. The amounts are optional instead, so that 0 can
// be a real limit.
struct Query
{
    QString search, status, productId, bankId, partyType, party, person, mode, from, to;
    QStringList kinds;
    std::optional<double> min, max;
};

Query readQuery(const QUrlQuery &q)
{
    const auto value = [&q](const char *key) {
        return q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
    };
    Query out;
    out.search = value("search").toLower();
    out.status = value("status");
    out.productId = value("product_id");
    out.bankId = value("bank_id");
    out.partyType = value("party_type");
    out.party = value("party");
    out.person = value("person");
    out.mode = value("mode");
    out.from = value("date_from");
    out.to = value("date_to");
    const QString kinds = value("vch_type");
    if (!kinds.isEmpty())
        out.kinds = kinds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool ok = false;
    const double min = value("min_amount").toDouble(&ok);
    if (ok)
        out.min = min;
    const double max = value("max_amount").toDouble(&ok);
    if (ok)
        out.max = max;
    return out;
}

// Whether v passes every filter but the party (the party options list the others' parties).
bool passes(const QJsonObject &v, const Query &q, bool withParty)
{
    // Dates are compared as text, which matches calendar order for yyyy-MM-dd. Both ends are
    // included, and cutting to ten characters keeps a time of day from pushing a voucher past
    // date_to. A voucher without a date fails when date_from is set.
    const QString date = v.value(QLatin1String("date")).toString().left(10);
    if ((!q.from.isEmpty() && date < q.from) || (!q.to.isEmpty() && date > q.to))
        return false;
    if (!statusPasses(v.value(QLatin1String("status")).toString(), q.status))
        return false;
    if (!q.kinds.isEmpty() && !q.kinds.contains(kindOf(v)))
        return false;
    if (!q.productId.isEmpty() && text(v.value(QLatin1String("product_id"))) != q.productId)
        return false;
    if (!q.bankId.isEmpty() && text(v.value(QLatin1String("bank_id"))) != q.bankId)
        return false;
    if (!q.partyType.isEmpty() && v.value(QLatin1String("party_type")).toString() != q.partyType)
        return false;
    if (withParty && !q.party.isEmpty() && partyKey(v) != q.party)
        return false;
    if (!q.person.isEmpty() && text(v.value(QLatin1String("created_by_id"))) != q.person)
        return false;
    if (!q.mode.isEmpty() && v.value(QLatin1String("mode")).toString() != q.mode)
        return false;
    const double amount = amountOf(v);
    if ((q.min && amount < *q.min) || (q.max && amount > *q.max))
        return false;
    // The space after each field keeps a one-word search from matching across two fields.
    if (!q.search.isEmpty()) {
        QString hay;
        for (const char *key : {"party_name", "party_code", "vch_no", "narration", "particulars",
                                "product", "ba_name"})
            hay += v.value(QLatin1String(key)).toString().toLower() + QLatin1Char(' ');
        if (!hay.contains(q.search))
            return false;
    }
    return true;
}

} // namespace

QJsonObject answerOf(const QJsonArray &vouchers, const QUrlQuery &query)
{
    const Query q = readQuery(query);
    QList<QJsonObject> listed;
    QMap<QString, QJsonObject> parties; // key -> option
    for (const QJsonValue &value : vouchers) {
        const QJsonObject v = value.toObject();
        if (passes(v, q, false)) {
            QJsonObject &p = parties[partyKey(v)];
            p[QStringLiteral("key")] = partyKey(v);
            p[QStringLiteral("label")] = v.value(QLatin1String("party_name"));
            p[QStringLiteral("code")] = v.value(QLatin1String("party_code"));
            p[QStringLiteral("count")] = p.value(QLatin1String("count")).toInt() + 1;
        }
        if (passes(v, q, true))
            listed.append(v);
    }
    // Same dates are ordered by id, so this must run while the vouchers still have theirs; the
    // loop below drops it.
    std::stable_sort(listed.begin(), listed.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString da = a.value(QLatin1String("date")).toString();
        const QString db = b.value(QLatin1String("date")).toString();
        return da != db ? da < db
                        : a.value(QLatin1String("id")).toDouble() <
                              b.value(QLatin1String("id")).toDouble();
    });

    QJsonArray rows;
    double debit = 0, credit = 0, cashIn = 0, cashOut = 0, inQty = 0, outQty = 0,
           reversedAmount = 0;
    int counted = 0, reversed = 0;
    struct Day
    {
        double debit = 0, credit = 0;
        int count = 0;
    };
    QMap<QString, Day> days;
    QMap<QString, QPair<int, double>> byType;
    QMap<QString, QJsonObject> top;
    QMap<QString, int> people, modes;
    QMap<QString, QString> peopleNames;
    QJsonObject biggest;
    int sr = 0;
    // Each voucher is copied, so numbering it and removing its id leave listed as it was. The
    // counts for people and modes are taken before the REVERSED check and include reversed rows.
    for (QJsonObject v : listed) {
        v[QStringLiteral("sr_no")] = ++sr;
        const QString status = v.value(QLatin1String("status")).toString();
        const QString person = text(v.value(QLatin1String("created_by_id")));
        people[person] += 1;
        peopleNames[person] = v.value(QLatin1String("created_by")).toString();
        if (!v.value(QLatin1String("mode")).toString().isEmpty())
            modes[v.value(QLatin1String("mode")).toString()] += 1;
        v.remove(QStringLiteral("id"));
        rows.append(v);
        const double d = num(v.value(QLatin1String("debit")));
        const double c = num(v.value(QLatin1String("credit")));
        // Everything past this point leaves reversed vouchers out. An approved debit of 500 and a
        // reversed one of 200 give total_debit 500, voucher_count 1, reversed_count 1 and
        // reversed_amount 200.
        if (status == QLatin1String("REVERSED")) {
            ++reversed;
            reversedAmount += std::max(d, c);
            continue;
        }
        ++counted;
        debit += d;
        credit += c;
        const QString kind = kindOf(v);
        if (kind == QLatin1String("RECEIPT"))
            cashIn += std::max(d, c);
        else if (kind == QLatin1String("PAYMENT"))
            cashOut += std::max(d, c);
        inQty += num(v.value(QLatin1String("inwards_qty")));
        outQty += num(v.value(QLatin1String("outwards_qty")));
        Day &day = days[v.value(QLatin1String("date")).toString().left(10)];
        day.debit += d;
        day.credit += c;
        ++day.count;
        auto &t = byType[v.value(QLatin1String("vch_type")).toString()];
        t.first += 1;
        t.second += d + c;
        QJsonObject &p = top[partyKey(v)];
        p[QStringLiteral("party_name")] = v.value(QLatin1String("party_name"));
        p[QStringLiteral("party_code")] = v.value(QLatin1String("party_code"));
        p[QStringLiteral("count")] = p.value(QLatin1String("count")).toInt() + 1;
        p[QStringLiteral("amount")] = paisa(p.value(QLatin1String("amount")).toDouble() + d + c);
        // The isEmpty() test lets the first voucher in even at amount 0. Later ones must be
        // strictly larger, so on a tie the earliest in row order stays.
        if (biggest.isEmpty() || std::max(d, c) > biggest.value(QLatin1String("amount")).toDouble())
            biggest = {{"vch_no", v.value(QLatin1String("vch_no"))},
                       {"amount", std::max(d, c)},
                       {"vch_type", v.value(QLatin1String("vch_type"))},
                       {"party_name", v.value(QLatin1String("party_name"))}};
    }

    QJsonArray byDay;
    QJsonObject busiest;
    // QMap runs through its keys in order, so by_day is in date order and a tie for the busiest
    // day goes to the earlier one.
    for (auto it = days.begin(); it != days.end(); ++it) {
        byDay.append(QJsonObject{{"date", it.key()},
                                 {"debit", paisa(it->debit)},
                                 {"credit", paisa(it->credit)},
                                 {"count", it->count}});
        if (busiest.isEmpty() || it->count > busiest.value(QLatin1String("count")).toInt())
            busiest = {{"date", it.key()}, {"count", it->count}};
    }
    QJsonArray types;
    for (auto it = byType.begin(); it != byType.end(); ++it)
        types.append(QJsonObject{
            {"vch_type", it.key()}, {"count", it->first}, {"amount", paisa(it->second)}});
    // values() comes in party key order and the sort is stable, so equal amounts stay in that
    // order. mid(0, 5) simply gives fewer when there are fewer parties.
    QList<QJsonObject> ranked = top.values();
    std::stable_sort(ranked.begin(), ranked.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("amount")).toDouble() >
               b.value(QLatin1String("amount")).toDouble();
    });
    QJsonArray topParties;
    for (const QJsonObject &p : ranked.mid(0, 5))
        topParties.append(p);

    QJsonArray partyOptions;
    for (const QJsonObject &p : parties)
        partyOptions.append(p);
    QJsonArray peopleOptions;
    // Ids are text keys here, so 10 comes before 2; a voucher without created_by_id is counted
    // under an empty key, which becomes id 0.
    for (auto it = people.begin(); it != people.end(); ++it)
        peopleOptions.append(QJsonObject{{"id", it.key().toLongLong()},
                                         {"label", peopleNames.value(it.key())},
                                         {"count", it.value()}});
    QJsonArray modeOptions;
    for (auto it = modes.begin(); it != modes.end(); ++it)
        modeOptions.append(QJsonObject{{"value", it.key()}, {"count", it.value()}});

    QJsonObject insights{{"active_days", int(days.size())},
                         {"by_type", types},
                         {"by_day", byDay},
                         {"top_parties", topParties}};
    // This entry and the next are left out when no unreversed voucher was listed, so a client must
    // expect them to be missing.
    if (!busiest.isEmpty())
        insights.insert(QStringLiteral("busiest_day"), busiest);
    if (!biggest.isEmpty())
        insights.insert(QStringLiteral("biggest_voucher"), biggest);
    // net_cash goes below zero when payments exceed receipts: 300 in and 450 out give -150.
    // voucher_count can be smaller than the number of rows, which include reversed vouchers.
    return {{"rows", rows},
            {"totals", QJsonObject{{"voucher_count", counted},
                                   {"total_debit", paisa(debit)},
                                   {"total_credit", paisa(credit)},
                                   {"cash_in", paisa(cashIn)},
                                   {"cash_out", paisa(cashOut)},
                                   {"net_cash", paisa(cashIn - cashOut)},
                                   {"inwards_qty", inQty},
                                   {"outwards_qty", outQty},
                                   {"reversed_count", reversed},
                                   {"reversed_amount", paisa(reversedAmount)}}},
            {"insights", insights},
            {"options", QJsonObject{{"parties", partyOptions},
                                    {"party_truncated", false},
                                    {"people", peopleOptions},
                                    {"modes", modeOptions}}}};
}

stub::Response dayBook(const ViewContext &c)
{
    return stub::Response::json(c.status, answerOf(c.store.all(c.collection), c.request.query));
}

} // namespace norvane::devserver::day_book
