/*
 * Answers three read-only ledger requests from the approved vouchers in the route's collection:
 * running ledgers grouped by party, the parties that have vouchers of a type, and one statement of
 * account with opening, period and closing figures. Each handler starts from vouchers(), which
 * filters and sorts afresh on each call, so the running balances rely on that order. Amounts are
 * turned into whole paise on reading, summed as integers, and turned back into rupees when the
 * JSON is built. Throughout, a net is debit minus credit, so a positive one is a debit balance.
 * Nothing is written to the store.
 */
#include "ledger_views.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace norvane::devserver::ledger {

namespace {

// One approved voucher with the fields the handlers sort and sum by already parsed; the full JSON
// stays in record for those that are merely passed through, such as vch_id and particulars.
struct Voucher
{
    QJsonObject record;
    QString type;
    qint64 partyId = 0;
    QString name;
    QDate date;
    QString time;
    qint64 debit = 0; // paise
    qint64 credit = 0;
};

// Takes an amount stored as a number or as text; text that does not parse, or a missing value,
// counts as 0. Rounding matters because 0.29 * 100 comes out just under 29 in binary floating
// point, and a plain cast would cut it to 28.
qint64 paise(const QJsonValue &v)
{
    const double rupees = v.isString() ? v.toString().toDouble() : v.toDouble();
    return qint64(std::llround(rupees * 100));
}

double rupees(qint64 p)
{
    return double(p) / 100.0;
}

QString shown(const QDate &d)
{
    return d.toString(QStringLiteral("dd-MM-yy"));
}

// Doubles as the list of types partyStatement accepts, so a type added here becomes requestable
// there. Whether it also needs a party id is decided separately in needsParty.
const QHash<QString, QString> &typeLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("CLIENT"), QStringLiteral("Client")},
        {QStringLiteral("VENDOR"), QStringLiteral("Vendor")},
        {QStringLiteral("BA"), QStringLiteral("Associate")},
        {QStringLiteral("STAMP_DUTY"), QStringLiteral("Stamp Duty")},
        {QStringLiteral("TDS"), QStringLiteral("TDS")},
    };
    return labels;
}

bool needsParty(const QString &type)
{
    return type == QLatin1String("CLIENT") || type == QLatin1String("VENDOR") ||
           type == QLatin1String("BA");
}

// The approved vouchers in date, time and id order.
QList<Voucher> vouchers(const ViewContext &c)
{
    QList<Voucher> all;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("status")).toString() != QLatin1String("APPROVED"))
            continue;
        Voucher x;
        x.record = o;
        x.type = o.value(QLatin1String("party_type")).toString();
        x.partyId = o.value(QLatin1String("party_id")).toInteger();
        x.name = o.value(QLatin1String("party_name")).toString();
        // A missing or malformed date gives an invalid QDate, which sorts ahead of all valid ones.
        x.date = QDate::fromString(o.value(QLatin1String("date")).toString(), Qt::ISODate);
        x.time = o.value(QLatin1String("time")).toString();
        x.debit = paise(o.value(QLatin1String("debit")));
        x.credit = paise(o.value(QLatin1String("credit")));
        all.append(x);
    }
    std::stable_sort(all.begin(), all.end(), [](const Voucher &a, const Voucher &b) {
        if (a.date != b.date)
            return a.date < b.date;
        // Times are compared as text, which matches clock order only while they share one
        // zero-padded format: "09:30" sorts before "10:05", but "9:30" would sort after it.
        if (a.time != b.time)
            return a.time < b.time;
        return a.record.value(QLatin1String("id")).toInteger() <
               b.record.value(QLatin1String("id")).toInteger();
    });
    return all;
}

QJsonObject sides(qint64 debit, qint64 credit)
{
    return {{QStringLiteral("debit"), rupees(debit)}, {QStringLiteral("credit"), rupees(credit)}};
}

// A net balance as an opening or closing pair: a debit balance under debit, else credit.
QJsonObject netSides(qint64 net)
{
    // The side that does not apply is 0, never negative: a net of -2500 paise gives debit 0 and
    // credit 25.00, and a net of 0 gives zero on both.
    return net >= 0 ? sides(net, 0) : sides(0, -net);
}

stub::Response refused(int status, const QString &detail)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

} // namespace

stub::Response partyLedger(const ViewContext &c)
{
    // One group per party (type and id), in order of the party's first voucher; two parties
    // may share a name.
    QList<QPair<QString, qint64>> order;
    QHash<QString, QJsonArray> lines;
    QHash<QString, QString> names;
    QHash<QString, qint64> balances;
    for (const Voucher &v : vouchers(c)) {
        // The type is part of the key because ids are only told apart within a type here:
        // "CLIENT/7" and "VENDOR/7" are separate ledgers.
        const QString key = v.type + QLatin1Char('/') + QString::number(v.partyId);
        // This test must come before lines[key] below, which creates the entry. The name shown is
        // thus the one on the party's earliest voucher, even if later ones differ.
        if (!lines.contains(key)) {
            order.append({v.type, v.partyId});
            names.insert(key, v.name);
        }
        // A new key starts at 0. The balance sent here keeps its sign, unlike the statement's,
        // which sends a magnitude and a Dr or Cr side.
        qint64 &balance = balances[key];
        balance += v.debit - v.credit;
        lines[key].append(QJsonObject{
            {QStringLiteral("date"), shown(v.date)},
            {QStringLiteral("raw_date"), v.date.toString(Qt::ISODate)},
            {QStringLiteral("particular"),
             v.record.value(QLatin1String("particulars")).toString() + QStringLiteral(" (") +
                 v.record.value(QLatin1String("vch_id")).toString() + QLatin1Char(')')},
            {QStringLiteral("debit"), rupees(v.debit)},
            {QStringLiteral("credit"), rupees(v.credit)},
            {QStringLiteral("balance"), rupees(balance)},
        });
    }
    QJsonArray groups;
    // Walks the list, not the hash, since QHash has no dependable iteration order.
    for (const auto &[type, id] : order) {
        const QString key = type + QLatin1Char('/') + QString::number(id);
        groups.append(QJsonObject{{QStringLiteral("type"), typeLabels().value(type, type)},
                                  {QStringLiteral("name"), names.value(key)},
                                  {QStringLiteral("ledger"), lines.value(key)}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("ledger"), groups}});
}

stub::Response statementParties(const ViewContext &c)
{
    const QString type = c.request.query.queryItemValue(QStringLiteral("type"));
    if (!needsParty(type))
        return refused(400, QStringLiteral("type must be CLIENT, VENDOR or BA."));
    QJsonArray parties;
    QSet<qint64> seen;
    for (const Voucher &v : vouchers(c)) {
        if (v.type != type || seen.contains(v.partyId))
            continue;
        // The first voucher in date order supplies the name and code for the id.
        seen.insert(v.partyId);
        parties.append(QJsonObject{
            {QStringLiteral("id"), v.partyId},
            {QStringLiteral("name"), v.name},
            {QStringLiteral("code"), v.record.value(QLatin1String("party_code")).toString()}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("parties"), parties}});
}

stub::Response partyStatement(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString type = q.queryItemValue(QStringLiteral("type"));
    if (!typeLabels().contains(type))
        return refused(400, QStringLiteral("Unknown statement type."));
    const auto day = [&](const char *key) {
        const QString text = q.queryItemValue(QString::fromLatin1(key));
        return text.isEmpty() ? QDate() : QDate::fromString(text, Qt::ISODate);
    };
    const QDate from = day("from");
    const QDate to = day("to");
    // A parameter that is present but empty is refused as well, since day() returns an invalid
    // date for it; leaving it out altogether means no bound on that side.
    if ((q.hasQueryItem(QStringLiteral("from")) && !from.isValid()) ||
        (q.hasQueryItem(QStringLiteral("to")) && !to.isValid()))
        return refused(400, QStringLiteral("Dates are sent as yyyy-MM-dd."));

    qint64 partyId = 0;
    if (needsParty(type)) {
        bool ok = false;
        partyId = q.queryItemValue(QStringLiteral("id")).toLongLong(&ok);
        if (!ok || partyId <= 0)
            return refused(400, QStringLiteral("Choose a party."));
    }
    QList<Voucher> mine;
    for (const Voucher &v : vouchers(c))
        if (v.type == type && (!needsParty(type) || v.partyId == partyId))
            mine.append(v);
    // Tested before the period is applied, so a known party with nothing inside the period still
    // gets a statement with no rows. A type without parties gets an empty one with zero totals.
    if (needsParty(type) && mine.isEmpty())
        return refused(404, QStringLiteral("No such party."));

    qint64 opening = 0;
    qint64 debit = 0;
    qint64 credit = 0;
    QJsonArray rows;
    QDate first;
    QDate last;
    for (const Voucher &v : mine) {
        // Vouchers before the period count only towards the opening balance; those after it count
        // towards nothing, closing included. Both bounds are inclusive.
        if (from.isValid() && v.date < from) {
            opening += v.debit - v.credit;
            continue;
        }
        if (to.isValid() && v.date > to)
            continue;
        debit += v.debit;
        credit += v.credit;
        // Taken after this voucher is added. With an opening of 500 paise and a first credit of
        // 800, it is -300, sent as 3.00 with side "Cr".
        const qint64 balance = opening + debit - credit;
        if (!first.isValid())
            first = v.date;
        last = v.date;
        rows.append(QJsonObject{
            {QStringLiteral("date"), shown(v.date)},
            {QStringLiteral("time"), v.time},
            {QStringLiteral("vch_type"), v.record.value(QLatin1String("vch_type")).toString()},
            {QStringLiteral("vch_id"), v.record.value(QLatin1String("vch_id")).toString()},
            {QStringLiteral("against"), v.record.value(QLatin1String("against")).toString()},
            {QStringLiteral("particulars"),
             v.record.value(QLatin1String("particulars")).toString()},
            {QStringLiteral("debit"), rupees(v.debit)},
            {QStringLiteral("credit"), rupees(v.credit)},
            {QStringLiteral("balance"), rupees(std::llabs(balance))},
            {QStringLiteral("balance_side"),
             balance >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr")},
        });
    }
    const QJsonObject open = netSides(opening);
    // The opening joins the period's totals on its own side. An opening of 200.00 credit with
    // 500.00 debit and 100.00 credit in the period gives current totals of 500.00 and 300.00, and
    // a closing of 200.00 debit, equal to the last row's balance.
    const qint64 currentDebit =
        qint64(std::llround(open.value(QLatin1String("debit")).toDouble() * 100)) + debit;
    const qint64 currentCredit =
        qint64(std::llround(open.value(QLatin1String("credit")).toDouble() * 100)) + credit;
    const QString name = mine.isEmpty() ? typeLabels().value(type) : mine.first().name;
    // An open bound is shown as the date of the first or last listed row, and as an empty string
    // when there are no rows.
    const QDate periodFrom = from.isValid() ? from : first;
    const QDate periodTo = to.isValid() ? to : last;
    return stub::Response::json(
        200,
        QJsonObject{
            {QStringLiteral("title"), QStringLiteral("Statement of Account: ") + name},
            {QStringLiteral("period_from"), periodFrom.isValid() ? shown(periodFrom) : QString()},
            {QStringLiteral("period_to"), periodTo.isValid() ? shown(periodTo) : QString()},
            {QStringLiteral("opening"), open},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("sub_total"), sides(debit, credit)},
            {QStringLiteral("current_total"), sides(currentDebit, currentCredit)},
            {QStringLiteral("closing"), netSides(currentDebit - currentCredit)},
        });
}

} // namespace norvane::devserver::ledger
