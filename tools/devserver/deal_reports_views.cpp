/*
 * Builds the sales, delivery and team reports from the record store, and records the transaction
 * id of a batch. marginSales() filters the approved sales and pairs each with its netMarginRow();
 * the three margin reports and saleTransferList() reshape those pairs. transactionList() and
 * buyReceivedList() work on batches and use deliveryRow() to bring in the facts of the sale, found
 * by sale_code. teamReport() adds up sales per person and rolls them up along the reporting lines.
 * The reports keep nothing between calls and read the store anew for each request.
 */
#include "deal_reports_views.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <functional>
#include <cmath>

namespace norvane::devserver::deal_reports {

namespace {

double rupees(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Takes the day from a date or a date with time: "2025-06-14T10:30:00" gives 14 June 2025. Missing
// or unreadable text gives an invalid QDate, which Qt orders before any valid one.
QDate dayOf(const QJsonValue &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The share sale of each sale code.
QHash<QString, QJsonObject> salesByCode(const RecordStore &store)
{
    // Made once per request, so that the join in deliveryRow() is a hash lookup instead of a scan
    // of the sales for each batch. If two sales share a code, the later one replaces the earlier.
    QHash<QString, QJsonObject> out;
    for (const QJsonValue &v : store.all(QStringLiteral("share_sales")))
        out.insert(v.toObject().value(QLatin1String("sale_code")).toString(), v.toObject());
    return out;
}

// A sale marked UNKNOWN BA has no associate to show; in any letter case the mark becomes an empty
// name. Other names pass through unchanged.
QString associateOf(const QJsonObject &sale)
{
    const QString name = sale.value(QLatin1String("ba_name")).toString();
    return name.compare(QLatin1String("UNKNOWN BA"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

// A delivery batch as the desks show it: the delivery's own facts with the client, associate,
// product and buy code of its sale.
QJsonObject deliveryRow(QJsonObject batch, const QHash<QString, QJsonObject> &sales)
{
    // batch is a copy, so the caller's record isn't changed. When no sale has the code, sale is
    // empty: inserting its undefined client_name removes that key from the row, while
    // product_long_name and buy_code go through toString() and stay as empty strings.
    const QJsonObject sale = sales.value(batch.value(QLatin1String("sale_code")).toString());
    batch.insert(QStringLiteral("client_name"), sale.value(QLatin1String("client_name")));
    batch.insert(QStringLiteral("ba_name"), associateOf(sale));
    batch.insert(QStringLiteral("product_short_name"),
                 sale.value(QLatin1String("product_short_name")).toString().isEmpty()
                     ? sale.value(QLatin1String("product_name"))
                     : sale.value(QLatin1String("product_short_name")));
    batch.insert(QStringLiteral("product_long_name"),
                 sale.value(QLatin1String("product_long_name")).toString());
    batch.insert(QStringLiteral("buy_code"), sale.value(QLatin1String("buy_code")).toString());
    return batch;
}

// The day the sale's shares were delivered: its delivery batch's, else (delivered without a
// batch) the sale's own day.
QJsonValue deliveryDayOf(const RecordStore &store, const QJsonObject &sale)
{
    for (const QJsonValue &v : store.all(QStringLiteral("delivery_batches")))
        if (v.toObject().value(QLatin1String("sale_code")) ==
            sale.value(QLatin1String("sale_code")))
            return v.toObject().value(QLatin1String("delivery_date")).toString().left(10);
    return sale.value(QLatin1String("sale_date")).toString().left(10);
}

// The transaction id of the sale's delivery: its batch's as the delivery desk recorded it
// (none while the batch waits for one); a sale delivered without a batch keeps its own.
QJsonValue deliveryTransactionOf(const RecordStore &store, const QJsonObject &sale)
{
    // The first batch found settles the answer, and an empty id there becomes null instead of
    // falling through to the built one. Without a batch the id is built from the sale's own: sale
    // 57 gives IN3057, the same on each call.
    for (const QJsonValue &v : store.all(QStringLiteral("delivery_batches")))
        if (v.toObject().value(QLatin1String("sale_code")) == sale.value(QLatin1String("sale_code"))) {
            const QString id = v.toObject().value(QLatin1String("transaction_id")).toString();
            return id.isEmpty() ? QJsonValue() : QJsonValue(id);
        }
    return QStringLiteral("IN30%1").arg(sale.value(QLatin1String("id")).toInteger());
}

// The people's ids by their full names, as the sales name their sales person (rm_name).
QHash<QString, qint64> peopleIdsByName(const RecordStore &store)
{
    QHash<QString, qint64> out;
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        out.insert(p.value(QLatin1String("full_name")).toString(),
                   p.value(QLatin1String("id")).toInteger());
    }
    return out;
}

} // namespace

// Works on one sale alone, without the store, and expects buy_rate to be there: a missing rate
// would read as 0 and make the whole sale amount profit. Quantity 100, buy rate 250.25 and client
// rate 260.50 give 25025 bought, 26050 sold and a profit of 1025.
QJsonObject netMarginRow(const QJsonObject &sale, int serial)
{
    const double qty = sale.value(QLatin1String("quantity")).toDouble();
    const double sell = sale.value(QLatin1String("landing_rate_to_client")).toDouble();
    const double buy = sale.value(QLatin1String("buy_rate")).toDouble();
    // Both amounts are rounded before they are subtracted, so profit_or_loss equals the difference
    // of the two amounts in the row to the paisa.
    const double buyAmt = rupees(qty * buy);
    const double saleAmt = rupees(qty * sell);
    const QString baName = sale.value(QLatin1String("ba_name")).toString();
    const bool associate = !baName.isEmpty() && baName != QLatin1String("UNKNOWN BA");
    // The time is cut from created_at by position, so "2025-06-14T10:35:20" gives 10:35 and a date
    // without a time gives an empty string. Bought and sold quantity are the same number, as the
    // row covers one sale.
    QJsonObject row{
        {QStringLiteral("sr_no"), serial},
        {QStringLiteral("sale_id"), sale.value(QLatin1String("id"))},
        {QStringLiteral("sale_code"), sale.value(QLatin1String("sale_code"))},
        {QStringLiteral("sale_date"), sale.value(QLatin1String("sale_date")).toString().left(10)},
        {QStringLiteral("sale_time"), sale.value(QLatin1String("created_at")).toString().mid(11, 5)},
        {QStringLiteral("sale_person"), sale.value(QLatin1String("rm_name"))},
        {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
        {QStringLiteral("ba_code"), associate ? sale.value(QLatin1String("ba_code")) : QJsonValue("")},
        {QStringLiteral("ba_name"), associate ? baName : QString()},
        {QStringLiteral("product_code"), sale.value(QLatin1String("product_code"))},
        {QStringLiteral("product_long_name"), sale.value(QLatin1String("product_long_name"))},
        {QStringLiteral("product_short_name"),
         sale.value(QLatin1String("product_short_name")).toString().isEmpty()
             ? sale.value(QLatin1String("product_name"))
             : sale.value(QLatin1String("product_short_name"))},
        {QStringLiteral("batch_number"), sale.value(QLatin1String("batch_number"))},
        {QStringLiteral("ba_status"), associate ? QStringLiteral("B2B") : QStringLiteral("B2C")},
        {QStringLiteral("total_buy_quantity"), qty},
        {QStringLiteral("total_sale_quantity"), qty},
        {QStringLiteral("buy_rate"), buy},
        {QStringLiteral("selling_rate"), sell},
        {QStringLiteral("total_buy_amt"), buyAmt},
        {QStringLiteral("total_sale_amt"), saleAmt},
        {QStringLiteral("profit_or_loss"), rupees(saleAmt - buyAmt)},
    };
    return row;
}

namespace {

// The approved sales with a buy rate that pass the query's product, sales person, period and
// associate status, with their net margin rows.
QList<std::pair<QJsonObject, QJsonObject>> marginSales(const ViewContext &c)
{
    // c.collection must hold the sales; the margin reports and the transfer list share this one
    // selection. An empty product, person or status parameter turns its filter off, and a date
    // that doesn't parse leaves that end of the period open.
    const QUrlQuery &q = c.request.query;
    const QString product = q.queryItemValue(QStringLiteral("product_id"));
    const QString person = q.queryItemValue(QStringLiteral("sales_person_id"));
    const QHash<QString, qint64> peopleIds = peopleIdsByName(c.store);
    const QString status = q.queryItemValue(QStringLiteral("ba_status"));
    const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("date_from")), Qt::ISODate);
    const QDate to = QDate::fromString(q.queryItemValue(QStringLiteral("date_to")), Qt::ISODate);
    QList<std::pair<QJsonObject, QJsonObject>> out;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject sale = v.toObject();
        // Only the presence of buy_rate is tested, so a rate of 0 still gives a row; a sale
        // without the field has no margin to show.
        if (sale.value(QLatin1String("status")).toString() != QLatin1String("APPROVED") ||
            !sale.contains(QLatin1String("buy_rate")))
            continue;
        if (!product.isEmpty() &&
            QString::number(sale.value(QLatin1String("product")).toInteger()) != product)
            continue;
        // A name that isn't among the people becomes -1, which no positive id in the query can
        // match.
        if (!person.isEmpty() &&
            QString::number(peopleIds.value(sale.value(QLatin1String("rm_name")).toString(), -1)) !=
                person)
            continue;
        // Both ends of the period are included. A sale without a readable date is earlier than any
        // date_from and drops out when one is given, but stays when only date_to is set.
        const QDate day = dayOf(sale.value(QLatin1String("sale_date")));
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        // The status filter needs the row's ba_status, so the row is built first. Its serial comes
        // from the rows already accepted; a rejected row uses none up and the numbers run 1, 2, 3
        // without gaps.
        QJsonObject row = netMarginRow(sale, int(out.size()) + 1);
        if (!status.isEmpty() && row.value(QLatin1String("ba_status")).toString() != status)
            continue;
        out.append({sale, row});
    }
    return out;
}

} // namespace

stub::Response detailedMargin(const ViewContext &c)
{
    QJsonArray rows;
    int serial = 0;
    for (const auto &[sale, margin] : marginSales(c)) {
        if (sale.value(QLatin1String("delivery_status")).toString() != QLatin1String("DELIVERED"))
            continue;
        // The answer is the whole sale record with three fields set on top. The serial is counted
        // anew because undelivered sales are skipped: margin rows 1, 2 and 3 with the second
        // undelivered become 1 and 2.
        QJsonObject row = sale;
        row.insert(QStringLiteral("sr_no"), ++serial);
        row.insert(QStringLiteral("ba_status"), margin.value(QLatin1String("ba_status")));
        row.insert(QStringLiteral("deal_margin"), margin.value(QLatin1String("profit_or_loss")));
        rows.append(row);
    }
    return stub::Response::json(200, rows);
}

stub::Response netMargin(const ViewContext &c)
{
    QJsonArray rows;
    for (const auto &entry : marginSales(c))
        rows.append(entry.second);
    return stub::Response::json(200, rows);
}

stub::Response managementMargin(const ViewContext &c)
{
    QJsonArray rows;
    const QHash<QString, qint64> people = peopleIdsByName(c.store);
    for (const auto &[sale, margin] : marginSales(c)) {
        const QString person = margin.value(QLatin1String("sale_person")).toString();
        // The buy price and the cost both carry buy_rate, and cost_source is the same for each
        // row. sales_person_id is null when the name isn't among the people; value() alone would
        // give 0, which looks like an id.
        rows.append(QJsonObject{
            {QStringLiteral("sale_date"), margin.value(QLatin1String("sale_date"))},
            {QStringLiteral("buy_code"), sale.value(QLatin1String("buy_code")).toString()},
            {QStringLiteral("sale_code"), sale.value(QLatin1String("sale_code"))},
            {QStringLiteral("product"), margin.value(QLatin1String("product_short_name"))},
            {QStringLiteral("product_long_name"), sale.value(QLatin1String("product_long_name"))},
            {QStringLiteral("product_id"), sale.value(QLatin1String("product"))},
            {QStringLiteral("buy_price"), margin.value(QLatin1String("buy_rate"))},
            {QStringLiteral("cost_to_brevanta"), margin.value(QLatin1String("buy_rate"))},
            {QStringLiteral("cost_source"), QStringLiteral("BUY_DEFAULT")},
            {QStringLiteral("quantity"), margin.value(QLatin1String("total_sale_quantity"))},
            {QStringLiteral("margin"), margin.value(QLatin1String("profit_or_loss"))},
            {QStringLiteral("sales_person"), person},
            {QStringLiteral("sales_person_id"),
             people.contains(person) ? QJsonValue(people.value(person)) : QJsonValue()},
            {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
        });
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows}});
}

stub::Response saleTransferList(const ViewContext &c)
{
    const QString search = c.request.query.queryItemValue(QStringLiteral("search")).toLower();
    // The vendor of the buy each sale was delivered from.
    QHash<QString, QString> vendors;
    // Gives each sale its vendor by way of buy_code. A buy code without a receipt batch gives an
    // empty vendor_name, and of several batches with one code the last sets the name.
    for (const QJsonValue &v : c.store.all(QStringLiteral("receipt_batches")))
        vendors.insert(v.toObject().value(QLatin1String("buy_code")).toString(),
                       v.toObject().value(QLatin1String("vendor_name")).toString());
    QJsonArray rows;
    int serial = 0;
    for (const auto &[sale, margin] : marginSales(c)) {
        // What has been paid is worked out from what is still due: a total of 50000 with 12000 due
        // gives payment_completed 38000 and balance 12000.
        const double total = sale.value(QLatin1String("total_payment")).toDouble();
        const double due = sale.value(QLatin1String("due_payment_client")).toDouble();
        const QString status = sale.value(QLatin1String("delivery_status")).toString();
        // The two batch lookups scan the delivery batches and run only for DELIVERED sales; the
        // others answer null for the day and the transaction id. serial rises only once the row
        // passes the search, hence serial + 1 here.
        QJsonObject row{
            {QStringLiteral("id"), sale.value(QLatin1String("id"))},
            {QStringLiteral("sr_no"), serial + 1},
            {QStringLiteral("buy_code"), sale.value(QLatin1String("buy_code")).toString()},
            {QStringLiteral("sale_code"), sale.value(QLatin1String("sale_code"))},
            {QStringLiteral("product_short_name"),
             margin.value(QLatin1String("product_short_name"))},
            {QStringLiteral("product_long_name"), sale.value(QLatin1String("product_long_name"))},
            {QStringLiteral("buy_delivery_status"), QStringLiteral("RECEIVED")},
            {QStringLiteral("vendor_name"),
             vendors.value(sale.value(QLatin1String("buy_code")).toString())},
            {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
            {QStringLiteral("ba_name"), margin.value(QLatin1String("ba_name"))},
            {QStringLiteral("pan_no"), sale.value(QLatin1String("client_pan"))},
            {QStringLiteral("quantity"), sale.value(QLatin1String("quantity"))},
            {QStringLiteral("payment_completed"), rupees(total - due)},
            {QStringLiteral("balance"), rupees(due)},
            {QStringLiteral("delivery_status"), status},
            {QStringLiteral("delivery_date"),
             status == QLatin1String("DELIVERED") ? deliveryDayOf(c.store, sale) : QJsonValue()},
            {QStringLiteral("verification_send_to"), sale.value(QLatin1String("rm_name"))},
            {QStringLiteral("time"), margin.value(QLatin1String("sale_time"))},
            {QStringLiteral("transaction_id"),
             status == QLatin1String("DELIVERED") ? deliveryTransactionOf(c.store, sale) : QJsonValue()},
            {QStringLiteral("cml_file_url"), QJsonValue()},
        };
        if (!search.isEmpty()) {
            const QString hay = (row.value("sale_code").toString() + ' ' +
                                 row.value("buy_code").toString() + ' ' +
                                 row.value("client_name").toString())
                                    .toLower();
            if (!hay.contains(search))
                continue;
        }
        rows.append(row);
        ++serial;
    }
    return stub::Response::json(200, rows);
}

stub::Response transactionList(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString status = q.queryItemValue(QStringLiteral("status"));
    const QString search = q.queryItemValue(QStringLiteral("search")).trimmed().toLower();
    const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("date_from")), Qt::ISODate);
    const QDate to = QDate::fromString(q.queryItemValue(QStringLiteral("date_to")), Qt::ISODate);
    // One function serves two kinds of collection. Delivery batches need the sale's facts joined
    // in; other records are shown as they are stored, and then the sales aren't read at all.
    const bool deliveries = c.collection == QLatin1String("delivery_batches");
    const QHash<QString, QJsonObject> sales =
        deliveries ? salesByCode(c.store) : QHash<QString, QJsonObject>();
    QJsonArray rows;
    int serial = 0;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        // The join has to come before the filters, because the search looks at client_name and
        // buy_code, which a delivery batch takes from its sale.
        QJsonObject row = deliveries ? deliveryRow(v.toObject(), sales) : v.toObject();
        if (!status.isEmpty() && row.value(QLatin1String("status")).toString() != status)
            continue;
        // Whichever date the record has is the one the period applies to; delivery_date wins when
        // both are there.
        const QDate day = dayOf(row.contains(QLatin1String("delivery_date"))
                                    ? row.value(QLatin1String("delivery_date"))
                                    : row.value(QLatin1String("received_date")));
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        if (!search.isEmpty()) {
            QString hay;
            for (const char *key : {"sale_code", "buy_code", "client_name", "vendor_name",
                                    "pan_no", "transaction_id"})
                hay += row.value(QLatin1String(key)).toString().toLower() + QLatin1Char(' ');
            if (!hay.contains(search))
                continue;
        }
        row.insert(QStringLiteral("sr_no"), ++serial);
        rows.append(row);
    }
    return stub::Response::json(200, rows);
}

stub::Response transactionSave(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const qint64 batch = body.value(QLatin1String("batch")).toInteger();
    const QString txn = body.value(QLatin1String("transaction_id")).toString().trimmed();
    // The clock is set to UTC+5:30 by adding 19800 seconds, so the recorded day doesn't depend on
    // the machine's time zone. 20:00 UTC on the 14th is recorded as 01:30 AM on the 15th.
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    // An empty transaction id is accepted: it is written like any other and sets the batch to
    // PENDING. The recorder, day and time are set in both cases, and missing remarks are written
    // as empty text.
    QJsonObject changes{
        {QStringLiteral("transaction_id"), txn},
        {QStringLiteral("remarks"), body.value(QLatin1String("remarks")).toString()},
        {QStringLiteral("status"),
         txn.isEmpty() ? QStringLiteral("PENDING") : QStringLiteral("MATCHED")},
        {QStringLiteral("recorded_by"), signedInName(c.store, c.creator)},
        {QStringLiteral("recorded_date"), now.date().toString(QStringLiteral("dd-MM-yyyy"))},
        {QStringLiteral("recorded_time"), now.time().toString(QStringLiteral("hh:mm AP"))},
    };
    if (!c.store.update(c.collection, batch, changes))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                                                      QStringLiteral("No such batch")}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}});
}

namespace {

// One person as the team report needs them. reportsTo is 0 for someone without a superior, which
// is why ids must be positive.
struct TeamPerson
{
    qint64 id = 0;
    QString name, username, level;
    qint64 reportsTo = 0;
};

// For stock the first column is the quantity; any other metric shows the amount as money. The
// column keys must match those in the own and team figures that teamReport() builds.
QJsonArray teamColumns(const QString &metric)
{
    const auto column = [](const char *key, const char *label, const char *type) {
        return QJsonObject{{QStringLiteral("key"), QLatin1String(key)},
                           {QStringLiteral("label"), QLatin1String(label)},
                           {QStringLiteral("type"), QLatin1String(type)}};
    };
    if (metric == QLatin1String("stock"))
        return {column("quantity", "Qty", "count"), column("count", "Deals", "count")};
    return {column("amount", "Amount", "money"), column("count", "Deals", "count")};
}

} // namespace

stub::Response buyReceivedList(const ViewContext &c)
{
    const QString search = c.request.query.queryItemValue(QStringLiteral("search")).trimmed().toLower();
    // Dates leave here with the day first: "2025-06-14" becomes 14-06-2025. An unreadable or
    // missing date becomes empty text.
    const auto dayFirst = [](const QJsonValue &v) {
        const QDate d = dayOf(v);
        return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    };
    const QHash<QString, QJsonObject> sales = salesByCode(c.store);
    QJsonArray rows;
    int serial = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("receipt_batches"))) {
        const QJsonObject buy = v.toObject();
        const QString code = buy.value(QLatin1String("buy_code")).toString();
        if (!search.isEmpty() &&
            !(code + QLatin1Char(' ') + buy.value(QLatin1String("vendor_name")).toString() +
              QLatin1Char(' ') + buy.value(QLatin1String("pan_no")).toString())
                 .toLower()
                 .contains(search))
            continue;
        QJsonArray saleCodes, clients, associates, deliveries;
        // For each buy the delivery batches are gone through again. A batch is tied to the buy
        // through its sale, so deliveryRow() must set buy_code before the comparison; a batch
        // whose sale isn't found has an empty code.
        for (const QJsonValue &dv : c.store.all(QStringLiteral("delivery_batches"))) {
            const QJsonObject d = deliveryRow(dv.toObject(), sales);
            if (d.value(QLatin1String("buy_code")).toString() != code)
                continue;
            // The four lists stay in step: entry n of each belongs to the same delivery.
            saleCodes.append(d.value(QLatin1String("sale_code")));
            clients.append(d.value(QLatin1String("client_name")));
            associates.append(d.value(QLatin1String("ba_name")));
            // Every fourth delivery went out in two parts, the second still without its ID.
            const bool partial = d.value(QLatin1String("id")).toInteger() % 4 == 0;
            // The parts add up to the delivered quantity: batch 8 with a quantity of 50 gives 25
            // and 25, batch 9 gives one entry of 50. The second half gets neither a day nor a
            // transaction id.
            QJsonArray batches{QJsonObject{
                {QStringLiteral("quantity"), partial ? d.value(QLatin1String("quantity")).toDouble() / 2
                                                     : d.value(QLatin1String("quantity")).toDouble()},
                {QStringLiteral("delivery_date"), dayFirst(d.value(QLatin1String("delivery_date")))},
                {QStringLiteral("marked_on"), dayFirst(d.value(QLatin1String("delivery_date")))},
                {QStringLiteral("transaction_id"), d.value(QLatin1String("transaction_id"))},
                {QStringLiteral("remarks"), d.value(QLatin1String("remarks"))}}};
            if (partial)
                batches.append(QJsonObject{
                    {QStringLiteral("quantity"), d.value(QLatin1String("quantity")).toDouble() / 2},
                    {QStringLiteral("delivery_date"), QString()},
                    {QStringLiteral("marked_on"), QString()},
                    {QStringLiteral("transaction_id"), QString()},
                    {QStringLiteral("remarks"), QStringLiteral("Second half awaited")}});
            deliveries.append(QJsonObject{
                {QStringLiteral("mode"), partial ? QStringLiteral("Partial Delivery")
                                                 : QStringLiteral("Single Delivery")},
                {QStringLiteral("sale_code"), d.value(QLatin1String("sale_code"))},
                {QStringLiteral("client_name"), d.value(QLatin1String("client_name"))},
                {QStringLiteral("ba_name"), d.value(QLatin1String("ba_name"))},
                {QStringLiteral("batches"), batches}});
        }
        // An empty id gives an empty list and a pending count of 1, a recorded one a list of one
        // and a count of 0, so the two fields agree.
        const QString txn = buy.value(QLatin1String("transaction_id")).toString();
        rows.append(QJsonObject{
            {QStringLiteral("id"), buy.value(QLatin1String("id"))},
            {QStringLiteral("sr_no"), ++serial},
            {QStringLiteral("buy_code"), code},
            {QStringLiteral("product_name"), buy.value(QLatin1String("product_short_name"))},
            {QStringLiteral("delivery_status"), QStringLiteral("RECEIVED")},
            {QStringLiteral("dmat_received_dates"), QJsonArray{dayFirst(buy.value(QLatin1String("received_date")))}},
            {QStringLiteral("vendor_name"), buy.value(QLatin1String("vendor_name"))},
            {QStringLiteral("pan_no"), buy.value(QLatin1String("pan_no"))},
            {QStringLiteral("payment_completed"), buy.value(QLatin1String("payment_completed"))},
            {QStringLiteral("balance"), buy.value(QLatin1String("balance"))},
            {QStringLiteral("verified_by"), buy.value(QLatin1String("verified_by"))},
            {QStringLiteral("transaction_ids"), txn.isEmpty() ? QJsonArray{} : QJsonArray{txn}},
            {QStringLiteral("transaction_id_pending"), txn.isEmpty() ? 1 : 0},
            {QStringLiteral("sale_codes"), saleCodes},
            {QStringLiteral("client_names"), clients},
            {QStringLiteral("ba_names"), associates},
            {QStringLiteral("deliveries"), deliveries},
            {QStringLiteral("vendor_documents"), QJsonObject{{QStringLiteral("pan_file"), QStringLiteral("/media/vendors/pan.pdf")}}},
        });
    }
    return stub::Response::json(200, rows);
}

stub::Response teamReport(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    QString metric = q.queryItemValue(QStringLiteral("metric"));
    if (metric.isEmpty())
        metric = QStringLiteral("sale");
    const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("from")), Qt::ISODate);
    const QDate to = QDate::fromString(q.queryItemValue(QStringLiteral("to")), Qt::ISODate);

    QHash<qint64, TeamPerson> people;
    QHash<qint64, QList<qint64>> below;
    qint64 caller = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        const QJsonObject dir = p.value(QLatin1String("directory")).toObject();
        TeamPerson person{p.value(QLatin1String("id")).toInteger(),
                          p.value(QLatin1String("full_name")).toString(),
                          p.value(QLatin1String("username")).toString(),
                          dir.value(QLatin1String("level")).toString(),
                          dir.value(QLatin1String("reports_to_id")).toInteger()};
        // 0 stands for no superior and for an unknown caller, so a record without a positive id
        // can't take part.
        if (person.id <= 0)
            continue;
        people.insert(person.id, person);
        if (person.username == c.creator)
            caller = person.id;
    }
    // A person whose superior isn't in the data is put in nobody's team and is reached only as the
    // root of their own report.
    for (const TeamPerson &p : std::as_const(people)) {
        if (p.reportsTo > 0 && people.contains(p.reportsTo))
            below[p.reportsTo].append(p.id);
    }
    // QHash gives no fixed order, so the ids are sorted to keep the children in the same order
    // from one answer to the next.
    for (auto &ids : below)
        std::sort(ids.begin(), ids.end());

    // Own figures from the approved sales of each person.
    QHash<QString, QJsonObject> own;
    // Figures are kept under the person's name, as that is what the sale is matched by; nodeOf()
    // looks them up by the same name. Only the amount follows the metric, while quantity and count
    // are gathered whichever is asked for.
    for (const QJsonValue &v : c.store.all(QStringLiteral("share_sales"))) {
        const QJsonObject sale = v.toObject();
        if (sale.value(QLatin1String("status")).toString() != QLatin1String("APPROVED"))
            continue;
        const QDate day = dayOf(sale.value(QLatin1String("sale_date")));
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        const QString person = sale.value(QLatin1String("rm_name")).toString();
        const double qty = sale.value(QLatin1String("quantity")).toDouble();
        double amount = 0;
        // For quantity 10, buy rate 90, client rate 100, total payment 1000 and 400 due, buy gives
        // 900, payment 600 and sale 1000. Any other metric, stock included, takes the sale amount,
        // though for stock the columns show the quantity.
        if (metric == QLatin1String("buy"))
            amount = rupees(qty * sale.value(QLatin1String("buy_rate")).toDouble());
        else if (metric == QLatin1String("payment"))
            amount = rupees(sale.value(QLatin1String("total_payment")).toDouble() -
                            sale.value(QLatin1String("due_payment_client")).toDouble());
        else
            amount = rupees(qty * sale.value(QLatin1String("landing_rate_to_client")).toDouble());
        QJsonObject figures = own.value(person);
        figures.insert(QStringLiteral("amount"),
                       rupees(figures.value(QLatin1String("amount")).toDouble() + amount));
        figures.insert(QStringLiteral("quantity"), figures.value(QLatin1String("quantity")).toDouble() + qty);
        figures.insert(QStringLiteral("count"), figures.value(QLatin1String("count")).toInt() + 1);
        own.insert(person, figures);
    }

    // Looks for id in the team below top, top included, with its own stack instead of recursion.
    // Like nodeOf(), it relies on the reporting lines forming no loop.
    const auto inSubtree = [&](qint64 top, qint64 id) {
        QList<qint64> stack{top};
        while (!stack.isEmpty()) {
            const qint64 at = stack.takeLast();
            if (at == id)
                return true;
            stack.append(below.value(at));
        }
        return false;
    };
    qint64 rootId = caller;
    if (q.hasQueryItem(QStringLiteral("user_id"))) {
        rootId = q.queryItemValue(QStringLiteral("user_id")).toLongLong();
        // The caller must be the person asked for or stand above them. If the signed-in name
        // matched nobody, caller is 0, which has no one below it, so a request with user_id is
        // refused.
        if (!people.contains(rootId) || !inSubtree(caller, rootId))
            return stub::Response::json(
                403, QJsonObject{{QStringLiteral("detail"),
                                  QStringLiteral("You can see only your own team.")}});
    }
    // Reached when no user_id was given and the caller isn't among the people: the answer then has
    // columns but no root, which a client must be ready for.
    if (!people.contains(rootId))
        return stub::Response::json(200, QJsonObject{{QStringLiteral("metric_label"), metric},
                                                     {QStringLiteral("columns"), teamColumns(metric)}});

    // Builds a node from its children upwards; std::function lets the lambda call itself by name.
    // With an own amount of 100 and two reports whose team amounts are 40 and 60, the team amount
    // is 200. team_size leaves the person out: A over B and C, with D under B, has 3.
    std::function<QJsonObject(qint64)> nodeOf = [&](qint64 id) {
        // p stays valid through the recursion because each id that gets here is already a key, so
        // operator[] adds nothing and the hash isn't moved.
        const TeamPerson &p = people[id];
        const QJsonObject mine = own.value(p.name);
        QJsonObject team{{QStringLiteral("amount"), mine.value(QLatin1String("amount")).toDouble()},
                         {QStringLiteral("quantity"), mine.value(QLatin1String("quantity")).toDouble()},
                         {QStringLiteral("count"), mine.value(QLatin1String("count")).toInt()}};
        QJsonArray kids;
        int size = 0;
        for (qint64 child : below.value(id)) {
            const QJsonObject kid = nodeOf(child);
            kids.append(kid);
            size += 1 + kid.value(QLatin1String("team_size")).toInt();
            const QJsonObject t = kid.value(QLatin1String("team")).toObject();
            team.insert(QStringLiteral("amount"),
                        rupees(team.value(QLatin1String("amount")).toDouble() +
                               t.value(QLatin1String("amount")).toDouble()));
            team.insert(QStringLiteral("quantity"), team.value(QLatin1String("quantity")).toDouble() +
                                                        t.value(QLatin1String("quantity")).toDouble());
            team.insert(QStringLiteral("count"), team.value(QLatin1String("count")).toInt() +
                                                     t.value(QLatin1String("count")).toInt());
        }
        QJsonObject user{{QStringLiteral("id"), id}, {QStringLiteral("name"), p.name}};
        if (!p.level.isEmpty())
            user.insert(QStringLiteral("level"), p.level);
        QJsonObject node{{QStringLiteral("user"), user},
                         {QStringLiteral("own"), QJsonObject{{QStringLiteral("amount"), mine.value(QLatin1String("amount")).toDouble()},
                                                             {QStringLiteral("quantity"), mine.value(QLatin1String("quantity")).toDouble()},
                                                             {QStringLiteral("count"), mine.value(QLatin1String("count")).toInt()}}},
                         {QStringLiteral("team"), team},
                         {QStringLiteral("team_size"), size}};
        // Someone with nobody below them has no children key at all, rather than an empty list.
        if (!kids.isEmpty())
            node.insert(QStringLiteral("children"), kids);
        return node;
    };
    const QString label = metric.left(1).toUpper() + metric.mid(1);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("metric_label"), label},
                                                 {QStringLiteral("columns"), teamColumns(metric)},
                                                 {QStringLiteral("root"), nodeOf(rootId)}});
}

} // namespace norvane::devserver::deal_reports
