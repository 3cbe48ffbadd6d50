/*
 * Answers the receivable, payable and associate reports from the stored records, worked out afresh
 * on each request. Two builders, receivableDeals and collectionDeals, turn records into flat rows
 * and drop those that fail the query's filters. The detail views then narrow the rows to one party
 * and number them, the summary views group them by party, and the totals add up their balances.
 * Since all of these start from the same builders, a change to a builder or to passes moves
 * detail, summary and total together. The code only reads the store.
 */
#include "party_reports_views.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QMap>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::party_reports {

namespace {

// Rounds to two decimals with halves going away from zero, so 10.126 becomes 10.13.
double round2(double v)
{
    return std::round(v * 100) / 100;
}

// Reads an amount held either as a number or as text with grouping commas: "1,50,225.00" gives
// 150225. Missing, null or unreadable values give 0, so callers can add the result without
// checking it.
double num(const QJsonValue &v)
{
    if (v.isString()) {
        QString t = v.toString();
        t.remove(QLatin1Char(','));
        return t.toDouble();
    }
    return v.toDouble();
}

// Brings ids to one form for comparison with query text: a stored 12 and a stored "12" both give
// "12". The 15 significant digits keep whole-number ids out of exponent form up to that length.
// Null or missing gives an empty string, which callers take as no id.
QString text(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString queryValue(const ViewContext &c, const char *key)
{
    // QUrlQuery leaves a plus sign as it is, so the spaces of a form-encoded value are restored by
    // hand on the next line. A missing key and a blank value both end up empty, which means no
    // filter.
    QString value = c.request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    return value.replace(QLatin1Char('+'), QLatin1Char(' ')).trimmed();
}

// The product id of the filter, matched by the product's name.
QString productName(const ViewContext &c)
{
    // An empty result tells passes to skip the product filter, so an id that isn't found must not
    // return empty too, or it would let every row through.
    const QString id = queryValue(c, "product_id");
    if (id.isEmpty())
        return {};
    for (const QJsonValue &p : c.store.all(QStringLiteral("report_products")))
        if (text(p.toObject().value(QStringLiteral("id"))) == id)
            return p.toObject().value(QStringLiteral("name")).toString();
    return QStringLiteral("\x01none"); // an unknown product matches nothing
}

// The filters every report shares: product, date range and, for the associates, the sales
// person and the delivery status.
bool passes(const ViewContext &c, const QJsonObject &row)
{
    // Rows carry the product's name and not its id, so the id from the query is first turned into
    // a name.
    const QString product = productName(c);
    if (!product.isEmpty() && row.value(QStringLiteral("product_name")).toString() != product)
        return false;
    // Only the first ten characters count, so a timestamp is compared by its day. ISO dates sort
    // as text, and both ends of the range are included: from 2025-03-01 to 2025-03-31 keeps a row
    // of the 31st. A row without a date fails any date_from but passes a lone date_to.
    const QString date = row.value(QStringLiteral("date")).toString().left(10);
    const QString from = queryValue(c, "date_from");
    const QString to = queryValue(c, "date_to");
    if (!from.isEmpty() && date < from)
        return false;
    if (!to.isEmpty() && date > to)
        return false;
    // Once this filter or the next is set, a row that lacks the field is dropped, because its
    // empty value can't equal the one asked for.
    const QString person = queryValue(c, "sales_person_id");
    if (!person.isEmpty() && text(row.value(QStringLiteral("sales_person_id"))) != person)
        return false;
    const QString delivery = queryValue(c, "delivery_status");
    if (!delivery.isEmpty() && row.value(QStringLiteral("delivery_status")).toString() != delivery)
        return false;
    return true;
}

// Takes the list by value so that it can edit the rows. The mark balance_as_text is internal to
// summaryOf and is removed here before the reply. Numbers start at 1 and follow the order given,
// so any filtering has to come first.
QJsonArray numbered(QList<QJsonObject> rows)
{
    QJsonArray out;
    int n = 0;
    for (QJsonObject &row : rows) {
        row.remove(QStringLiteral("balance_as_text"));
        row.insert(QStringLiteral("sr_no"), ++n);
        out.append(row);
    }
    return out;
}

// ---- Receivable: the approved sales still owed, then the extra deals.

QList<QJsonObject> receivableDeals(const ViewContext &c)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("share_sales"))) {
        const QJsonObject s = v.toObject();
        // A sale counts only while it is approved, not deleted and has more than 0 left to
        // receive; a fully paid or overpaid sale drops out.
        if (s.value(QStringLiteral("status")).toString() != QLatin1String("APPROVED") ||
            s.value(QStringLiteral("is_deleted")).toBool() ||
            num(s.value(QStringLiteral("net_receivable"))) <= 0)
            continue;
        const double stamp = num(s.value(QStringLiteral("stamp_duty_value")));
        const double tds = num(s.value(QStringLiteral("tds_value")));
        const double paid = num(s.value(QStringLiteral("already_received")));
        // The placeholder name is treated as having no associate, whatever its letter case, so
        // that it isn't shown as a real one.
        QString ba = s.value(QStringLiteral("ba_name")).toString();
        if (ba.compare(QLatin1String("UNKNOWN BA"), Qt::CaseInsensitive) == 0)
            ba.clear();
        // The keys are renamed here to the ones that the filters, the summaries and the dues list
        // read. The gross adds stamp duty and tax to the client's due amount: 1000 due, 15 stamp
        // and 1 tax give 1016. The balance is the stored net receivable, not gross less paid.
        rows << QJsonObject{
            {QStringLiteral("deal_id"), s.value(QStringLiteral("id"))},
            {QStringLiteral("client_id"), s.value(QStringLiteral("client"))},
            {QStringLiteral("client_code"), s.value(QStringLiteral("client_code"))},
            {QStringLiteral("client_name"), s.value(QStringLiteral("client_name"))},
            {QStringLiteral("ba_name"), ba},
            {QStringLiteral("sale_person"), s.value(QStringLiteral("rm_name")).toString()},
            {QStringLiteral("deal_code"), s.value(QStringLiteral("sale_code"))},
            {QStringLiteral("date"), s.value(QStringLiteral("sale_date"))},
            {QStringLiteral("product_code"),
             s.value(QStringLiteral("product_short_name")).toString()},
            {QStringLiteral("product_name"), s.value(QStringLiteral("product_name"))},
            {QStringLiteral("rate"), s.value(QStringLiteral("landing_rate_to_client"))},
            {QStringLiteral("quantity"), s.value(QStringLiteral("quantity"))},
            {QStringLiteral("stamp_duty"), stamp},
            {QStringLiteral("tds"), tds},
            {QStringLiteral("gross_payable"),
             round2(num(s.value(QStringLiteral("due_payment_client"))) + stamp + tds)},
            {QStringLiteral("already_paid"), paid},
            {QStringLiteral("balance"), s.value(QStringLiteral("net_receivable"))}};
    }
    // The extra deals already have the row's shape and are taken as stored, without the status and
    // balance checks above. Only their record id is removed.
    for (const QJsonValue &v : c.store.all(QStringLiteral("receivable_deals"))) {
        QJsonObject row = v.toObject();
        row.remove(QStringLiteral("id"));
        rows << row;
    }
    // Filtering waits until both sources are in one list, since passes reads row keys such as
    // date, which a sale record holds as sale_date.
    QList<QJsonObject> kept;
    for (const QJsonObject &row : std::as_const(rows))
        if (passes(c, row))
            kept << row;
    return kept;
}

// Finds the latest payment by comparing the stored times as text, which needs them all in one ISO
// form. The result is empty when the party has no payment, and the caller then leaves the field
// out.
QString lastPaymentOf(const ViewContext &c, const QString &type, const QString &partyKey)
{
    QString last;
    for (const QJsonValue &v : c.store.all(QStringLiteral("report_last_payments"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("party_type")).toString() == type &&
            p.value(QStringLiteral("party")).toString() == partyKey)
            last = qMax(last, p.value(QStringLiteral("at")).toString());
    }
    return last;
}

// One row per party: its key is the party id, or its name for deals without one.
struct Party
{
    // The party's first deal, which supplies its id, code, name and carried fields; later deals
    // add only to the balance and the mark.
    QJsonObject first;
    double balance = 0;
    bool asText = false;
};

QJsonArray summaryOf(const ViewContext &c, const QList<QJsonObject> &deals, const QString &type,
                     const QString &idKey, const QString &codeKey, const QString &nameKey,
                     const QStringList &carried)
{
    // QMap sorts by key, so this list keeps the parties in the order in which their first deals
    // appear.
    QList<QString> order;
    QMap<QString, Party> parties;
    for (const QJsonObject &d : deals) {
        // The prefix keeps a party known only by name apart from ids: one named "12" gets the key
        // "name:12" and isn't merged with party 12.
        const QString id = text(d.value(idKey));
        const QString key =
            id.isEmpty() ? QStringLiteral("name:") + d.value(nameKey).toString() : id;
        if (!parties.contains(key)) {
            order << key;
            parties[key].first = d;
        }
        Party &p = parties[key];
        p.balance += num(d.value(QStringLiteral("balance")));
        // One marked deal is enough to make the whole party's balance text.
        p.asText = p.asText || d.value(QStringLiteral("balance_as_text")).toBool();
    }
    // The search looks for its text in the code or the name, ignoring case. It hides whole parties
    // after the sums are made, so it never changes a balance, and the numbering still runs without
    // gaps.
    const QString search = queryValue(c, "search").toLower();
    QList<QJsonObject> rows;
    for (const QString &key : std::as_const(order)) {
        const Party &p = parties[key];
        const QString code = p.first.value(codeKey).toString();
        const QString name = p.first.value(nameKey).toString();
        if (!search.isEmpty() && !code.toLower().contains(search) &&
            !name.toLower().contains(search))
            continue;
        QJsonObject row;
        // A party without an id key gets no id in its row, rather than a null one.
        if (p.first.contains(idKey))
            row.insert(idKey, p.first.value(idKey));
        row.insert(codeKey, code);
        row.insert(nameKey, name);
        for (const QString &k : carried)
            row.insert(k, p.first.value(k));
        // Rounded once, after adding, so that rounding errors don't build up from deal to deal.
        const double balance = round2(p.balance);
        // A party whose deals are marked so sends its balance as grouped text.
        row.insert(
            QStringLiteral("balance"),
            p.asText
                ? QJsonValue(QLocale(QLocale::English, QLocale::India).toString(balance, 'f', 2))
                : QJsonValue(balance));
        const QString last = lastPaymentOf(c, type, key);
        if (!last.isEmpty())
            row.insert(QStringLiteral("last_payment_at"), last);
        rows << row;
    }
    return numbered(rows);
}

// The same key names both the query parameter and the row's field. Without the parameter all deals
// stay; with it, deals that have no party id are dropped.
QList<QJsonObject> forParty(const ViewContext &c, QList<QJsonObject> deals, const char *idKey)
{
    const QString id = queryValue(c, idKey);
    if (id.isEmpty())
        return deals;
    QList<QJsonObject> kept;
    for (const QJsonObject &d : deals)
        if (text(d.value(QLatin1String(idKey))) == id)
            kept << d;
    return kept;
}

// ---- Payable and associate deals.

QList<QJsonObject> collectionDeals(const ViewContext &c, const QString &collection, bool days)
{
    QList<QJsonObject> rows;
    const QDate today = c.store.today();
    for (const QJsonValue &v : c.store.all(collection)) {
        QJsonObject row = v.toObject();
        row.remove(QStringLiteral("id"));
        if (days) {
            // Days run from the deal's date to the store's today: a deal of 1 March seen on 11
            // March has 10, and a future date gives a negative count. Without a readable date, the
            // row keeps whatever it had.
            const QDate date = QDate::fromString(
                row.value(QStringLiteral("date")).toString().left(10), Qt::ISODate);
            if (date.isValid())
                row.insert(QStringLiteral("days_pending"), int(date.daysTo(today)));
        }
        if (passes(c, row))
            rows << row;
    }
    return rows;
}

} // namespace

stub::Response receivableDetail(const ViewContext &c)
{
    return stub::Response::json(200, numbered(forParty(c, receivableDeals(c), "client_id")));
}

stub::Response receivableSummary(const ViewContext &c)
{
    // The party id in the query isn't applied to summaries; search narrows them instead.
    return stub::Response::json(
        200, summaryOf(c, receivableDeals(c), QStringLiteral("CLIENT"), QStringLiteral("client_id"),
                       QStringLiteral("client_code"), QStringLiteral("client_name"),
                       {QStringLiteral("ba_name"), QStringLiteral("sale_person")}));
}

stub::Response payableDetail(const ViewContext &c)
{
    return stub::Response::json(
        200, numbered(forParty(c, collectionDeals(c, QStringLiteral("payable_purchases"), true),
                               "vendor_id")));
}

stub::Response payableSummary(const ViewContext &c)
{
    return stub::Response::json(
        200, summaryOf(c, collectionDeals(c, QStringLiteral("payable_purchases"), true),
                       QStringLiteral("VENDOR"), QStringLiteral("vendor_id"),
                       QStringLiteral("vendor_code"), QStringLiteral("vendor_name"), {}));
}

namespace {

// {"total": the sum of the detail rows' balances}: the figure the CRM home shows.
stub::Response totalOf(const QList<QJsonObject> &deals)
{
    // Takes the unrounded sum and rounds at the end. Balances go through num, so text amounts
    // count too.
    double total = 0;
    for (const QJsonObject &d : deals)
        total += num(d.value(QStringLiteral("balance")));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("total"), round2(total)}});
}

} // namespace

stub::Response receivableDues(const ViewContext &c)
{
    QJsonArray rows;
    // Picks its fields by name, so internal marks never reach the reply and no serial number is
    // added. A deal without an associate sends null, not an empty string, and a missing product
    // category is sent as empty text.
    for (const QJsonObject &d : receivableDeals(c)) {
        const QString ba = d.value(QStringLiteral("ba_name")).toString();
        rows.append(QJsonObject{{QStringLiteral("sale_person"), d.value(QStringLiteral("sale_person"))},
                                {QStringLiteral("client_name"), d.value(QStringLiteral("client_name"))},
                                {QStringLiteral("ba_name"), ba.isEmpty() ? QJsonValue() : QJsonValue(ba)},
                                {QStringLiteral("deal_code"), d.value(QStringLiteral("deal_code"))},
                                {QStringLiteral("date"), d.value(QStringLiteral("date"))},
                                {QStringLiteral("product_category"), d.value(QStringLiteral("product_category")).toString()},
                                {QStringLiteral("product_name"), d.value(QStringLiteral("product_name"))},
                                {QStringLiteral("landing_rate"), d.value(QStringLiteral("rate"))},
                                {QStringLiteral("quantity"), d.value(QStringLiteral("quantity"))},
                                {QStringLiteral("stamp_duty"), d.value(QStringLiteral("stamp_duty"))},
                                // The sale's tax collected at source, which its gross includes.
                                {QStringLiteral("tcs"), d.value(QStringLiteral("tds")).toDouble()},
                                {QStringLiteral("gross_payable"), d.value(QStringLiteral("gross_payable"))},
                                {QStringLiteral("already_paid"), d.value(QStringLiteral("already_paid"))},
                                {QStringLiteral("net_payable"), d.value(QStringLiteral("balance"))}});
    }
    return stub::Response::json(200, rows);
}

namespace {
// The CRM home's totals answer every CRM user of the people table; the home asks only when the
// signed-in role holds the right.
bool crmUser(const ViewContext &c)
{
    // The first person with the signed-in username decides. A record without is_active counts as
    // active, and an empty or unknown username is refused.
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (!c.creator.isEmpty() && p.value(QLatin1String("username")).toString() == c.creator)
            return p.value(QLatin1String("is_active")).toBool(true) &&
                   p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM"));
    }
    return false;
}

stub::Response refused()
{
    return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("You do not have permission to perform this action.")}});
}
} // namespace

stub::Response receivableTotal(const ViewContext &c)
{
    // The right is checked before any rows are built, so a refused caller learns nothing of the
    // figures.
    if (!crmUser(c))
        return refused();
    return totalOf(receivableDeals(c));
}

stub::Response payableTotal(const ViewContext &c)
{
    if (!crmUser(c))
        return refused();
    return totalOf(collectionDeals(c, QStringLiteral("payable_purchases"), true));
}

stub::Response associateDetail(const ViewContext &c)
{
    // Passes false for the day count, so an associate row shows days_pending only if its record
    // holds it.
    return stub::Response::json(
        200, numbered(forParty(c, collectionDeals(c, QStringLiteral("associate_deals"), false),
                               "ba_id")));
}

stub::Response associateSummary(const ViewContext &c)
{
    return stub::Response::json(
        200, summaryOf(c, collectionDeals(c, QStringLiteral("associate_deals"), false),
                       QStringLiteral("BA"), QStringLiteral("ba_id"), QStringLiteral("ba_code"),
                       QStringLiteral("ba_name"), {QStringLiteral("from_type")}));
}

} // namespace norvane::devserver::party_reports
