#include "deal_reports_views.h"

#include <QDate>
#include <QJsonArray>
#include <cmath>

namespace norvane::devserver::deal_reports {

namespace {

double rupees(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QDate dayOf(const QJsonValue &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

QJsonObject netMarginRow(const QJsonObject &sale, int serial)
{
    const double qty = sale.value(QLatin1String("quantity")).toDouble();
    const double sell = sale.value(QLatin1String("landing_rate_to_client")).toDouble();
    const double buy = sale.value(QLatin1String("buy_rate")).toDouble();
    const double buyAmt = rupees(qty * buy);
    const double saleAmt = rupees(qty * sell);
    const QString baName = sale.value(QLatin1String("ba_name")).toString();
    const bool associate = !baName.isEmpty() && baName != QLatin1String("UNKNOWN BA");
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

// The approved sales with a buy rate that pass the query's product, period and associate
// status, with their net margin rows.
QList<std::pair<QJsonObject, QJsonObject>> marginSales(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString product = q.queryItemValue(QStringLiteral("product_id"));
    const QString status = q.queryItemValue(QStringLiteral("ba_status"));
    const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("date_from")), Qt::ISODate);
    const QDate to = QDate::fromString(q.queryItemValue(QStringLiteral("date_to")), Qt::ISODate);
    QList<std::pair<QJsonObject, QJsonObject>> out;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject sale = v.toObject();
        if (sale.value(QLatin1String("status")).toString() != QLatin1String("APPROVED") ||
            !sale.contains(QLatin1String("buy_rate")))
            continue;
        if (!product.isEmpty() &&
            QString::number(sale.value(QLatin1String("product")).toInteger()) != product)
            continue;
        const QDate day = dayOf(sale.value(QLatin1String("sale_date")));
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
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
    QHash<QString, int> people;
    for (const auto &[sale, margin] : marginSales(c)) {
        const QString person = margin.value(QLatin1String("sale_person")).toString();
        if (!person.isEmpty() && !people.contains(person))
            people.insert(person, 100 + int(people.size()));
        rows.append(QJsonObject{
            {QStringLiteral("sale_date"), sale.value(QLatin1String("created_at"))},
            {QStringLiteral("buy_code"),
             QStringLiteral("BUY-%1").arg(sale.value(QLatin1String("id")).toInteger())},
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
             person.isEmpty() ? QJsonValue() : QJsonValue(people.value(person))},
            {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
        });
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows}});
}

stub::Response saleTransferList(const ViewContext &c)
{
    const QString search = c.request.query.queryItemValue(QStringLiteral("search")).toLower();
    QJsonArray rows;
    int serial = 0;
    for (const auto &[sale, margin] : marginSales(c)) {
        const double total = sale.value(QLatin1String("total_payment")).toDouble();
        const double due = sale.value(QLatin1String("due_payment_client")).toDouble();
        const QString status = sale.value(QLatin1String("delivery_status")).toString();
        QJsonObject row{
            {QStringLiteral("id"), sale.value(QLatin1String("id"))},
            {QStringLiteral("sr_no"), serial + 1},
            {QStringLiteral("buy_code"),
             QStringLiteral("BUY-%1").arg(sale.value(QLatin1String("id")).toInteger())},
            {QStringLiteral("sale_code"), sale.value(QLatin1String("sale_code"))},
            {QStringLiteral("product_short_name"), margin.value(QLatin1String("product_short_name"))},
            {QStringLiteral("product_long_name"), sale.value(QLatin1String("product_long_name"))},
            {QStringLiteral("buy_delivery_status"), QStringLiteral("RECEIVED")},
            {QStringLiteral("vendor_name"), QStringLiteral("Kiran Traders")},
            {QStringLiteral("client_name"), sale.value(QLatin1String("client_name"))},
            {QStringLiteral("ba_name"), margin.value(QLatin1String("ba_name"))},
            {QStringLiteral("pan_no"), sale.value(QLatin1String("client_pan"))},
            {QStringLiteral("quantity"), sale.value(QLatin1String("quantity"))},
            {QStringLiteral("payment_completed"), rupees(total - due)},
            {QStringLiteral("balance"), rupees(due)},
            {QStringLiteral("delivery_status"), status},
            {QStringLiteral("delivery_date"),
             status == QLatin1String("DELIVERED") ? sale.value(QLatin1String("sale_date")) : QJsonValue()},
            {QStringLiteral("verification_send_to"), sale.value(QLatin1String("rm_name"))},
            {QStringLiteral("time"), margin.value(QLatin1String("sale_time"))},
            {QStringLiteral("transaction_id"), status == QLatin1String("DELIVERED")
                                                   ? QJsonValue(QStringLiteral("IN30%1").arg(
                                                         sale.value(QLatin1String("id")).toInteger()))
                                                   : QJsonValue()},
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
    QJsonArray rows;
    int serial = 0;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject row = v.toObject();
        if (!status.isEmpty() && row.value(QLatin1String("status")).toString() != status)
            continue;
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
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    QJsonObject changes{
        {QStringLiteral("transaction_id"), txn},
        {QStringLiteral("remarks"), body.value(QLatin1String("remarks")).toString()},
        {QStringLiteral("status"), txn.isEmpty() ? QStringLiteral("PENDING") : QStringLiteral("MATCHED")},
        {QStringLiteral("recorded_by"), c.creator},
        {QStringLiteral("recorded_date"), now.date().toString(QStringLiteral("dd-MM-yyyy"))},
        {QStringLiteral("recorded_time"), now.time().toString(QStringLiteral("hh:mm AP"))},
    };
    if (!c.store.update(c.collection, batch, changes))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                                                      QStringLiteral("No such batch")}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace norvane::devserver::deal_reports
