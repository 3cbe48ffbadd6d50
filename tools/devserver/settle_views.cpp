#include "settle_views.h"

#include <QHash>
#include <QJsonArray>
#include <cmath>

namespace norvane::devserver::settle {

namespace {

const QString kStamp = QStringLiteral("stamp_duty");
const QString kTds = QStringLiteral("tds_items");

double num(const QJsonValue &v)
{
    return v.isString() ? QString(v.toString()).remove(QLatin1Char(',')).toDouble() : v.toDouble();
}

double paise(double v)
{
    return std::round(v * 100) / 100;
}

stub::Response refuse(const QString &text)
{
    return stub::Response::json(400, QJsonObject{{QStringLiteral("message"), text}});
}

QString rupees(double v)
{
    return QStringLiteral("₹") + QString::number(v, 'f', 2);
}

std::optional<QJsonObject> rowOf(const RecordStore &store, const QString &collection, const QString &type,
                                 qint64 deal, const QString &kind = {})
{
    for (const QJsonValue &v : store.all(collection)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("deal_id")).toInteger() == deal &&
            (type.isEmpty() || r.value(QLatin1String("deal_type")).toString() == type) &&
            (kind.isEmpty() || r.value(QLatin1String("tds_kind")).toString() == kind))
            return r;
    }
    return std::nullopt;
}

QString settlerName(const QJsonObject &row, const QString &value)
{
    for (const QJsonValue &o : row.value(QLatin1String("settler_options")).toArray())
        if (o.toObject().value(QLatin1String("value")).toString() == value)
            return o.toObject().value(QLatin1String("name")).toString();
    return value;
}

stub::Response tdsList(const ViewContext &c, const QString &kind, const char *total)
{
    QJsonArray rows;
    double pending = 0;
    for (const QJsonValue &v : c.store.all(kTds)) {
        QJsonObject r = v.toObject();
        if (r.value(QLatin1String("tds_kind")).toString() != kind)
            continue;
        pending += num(r.value(QLatin1String("pending_tds")));
        r.remove(QStringLiteral("id"));
        rows.append(r);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("results"), rows}, {QLatin1String(total), paise(pending)}});
}

} // namespace

stub::Response stampOne(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const bool sale = body.value(QLatin1String("sale_id")).isDouble();
    const qint64 deal = body.value(QLatin1String(sale ? "sale_id" : "purchase_id")).toInteger();
    const double amount = num(body.value(QLatin1String("amount")));
    const std::optional<QJsonObject> row = rowOf(c.store, kStamp, sale ? QStringLiteral("SALE") : QStringLiteral("BUY"), deal);
    if (!row)
        return refuse(QStringLiteral("No stamp duty is recorded on this deal."));
    const double due = num(row->value(QLatin1String("pending_stamp")));
    if (!(amount > 0))
        return refuse(QStringLiteral("Enter an amount above 0."));
    if (amount > due + 0.005)
        return refuse(QStringLiteral("Settlement amount %1 exceeds the pending stamp duty %2.").arg(rupees(amount), rupees(due)));
    const QString refusal = row->value(QLatin1String("settle_refusal")).toString();
    if (!refusal.isEmpty())
        return refuse(refusal);
    const double left = paise(due - amount);
    c.store.update(kStamp, row->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("paid_stamp"), paise(num(row->value(QLatin1String("paid_stamp"))) + amount)},
                               {QStringLiteral("pending_stamp"), left},
                               {QStringLiteral("settled"), left <= 0},
                               {QStringLiteral("settled_date"), left <= 0 ? QJsonValue(RecordStore::indiaToday().toString(Qt::ISODate))
                                                                          : QJsonValue(QJsonValue::Null)},
                               {QStringLiteral("bearer_name"), body.value(QLatin1String("paid_by"))}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Stamp duty settled")}});
}

stub::Response tdsPending(const ViewContext &c)
{
    return tdsList(c, QStringLiteral("COMPANY"), "total_pending");
}

stub::Response tdsClientReport(const ViewContext &c)
{
    return tdsList(c, QStringLiteral("CLIENT"), "total_pending_client_tds");
}

stub::Response tdsSettle(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> row = rowOf(c.store, kTds, body.value(QLatin1String("deal_type")).toString(),
                                                 body.value(QLatin1String("deal_id")).toInteger(), QStringLiteral("COMPANY"));
    if (!row)
        return refuse(QStringLiteral("No TDS is recorded on this deal."));
    const double due = num(row->value(QLatin1String("pending_tds")));
    const double amount = num(body.value(QLatin1String("amount")));
    if (row->value(QLatin1String("settled")).toBool() || due <= 0)
        return refuse(QStringLiteral("Nothing is due on this deal."));
    if (!(amount > 0) || amount > due + 0.005)
        return refuse(QStringLiteral("Enter an amount up to the pending TDS %1.").arg(rupees(due)));
    if (body.value(QLatin1String("utr_no")).toString().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter the UTR number."));
    const double left = paise(due - amount);
    const QString by = body.value(QLatin1String("settled_by")).toString(row->value(QLatin1String("suggested_settler")).toString());
    c.store.update(kTds, row->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("paid_tds"), paise(num(row->value(QLatin1String("paid_tds"))) + amount)},
                               {QStringLiteral("pending_tds"), left},
                               {QStringLiteral("settled"), left <= 0},
                               {QStringLiteral("settled_by_name"), settlerName(*row, by)},
                               {QStringLiteral("ref"), body.value(QLatin1String("utr_no"))},
                               {QStringLiteral("settled_date"), body.value(QLatin1String("payment_date"))}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("TDS settled")}});
}

stub::Response tdsClientSettle(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> row =
        rowOf(c.store, kTds, QString(), body.value(QLatin1String("deal_id")).toInteger(), QStringLiteral("CLIENT"));
    if (!row)
        return refuse(QStringLiteral("No client TDS is recorded on this deal."));
    if (row->value(QLatin1String("settled")).toBool())
        return refuse(QStringLiteral("This client TDS is already recorded."));
    if (body.value(QLatin1String("ref")).toString().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter the certificate or challan reference."));
    const QString by = body.value(QLatin1String("settled_by")).toString();
    c.store.update(kTds, row->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("paid_tds"), row->value(QLatin1String("total_tds"))},
                               {QStringLiteral("pending_tds"), 0},
                               {QStringLiteral("settled"), true},
                               {QStringLiteral("settled_by_name"), by.isEmpty() ? QString() : settlerName(*row, by)},
                               {QStringLiteral("ref"), body.value(QLatin1String("ref"))},
                               {QStringLiteral("settled_date"), body.value(QLatin1String("settled_date"))}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Client TDS recorded")}});
}

namespace {

const QString kSales = QStringLiteral("share_sales");

QString deliveryLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{QStringLiteral("PENDING"), QStringLiteral("Pending")},
                                                {QStringLiteral("IN_PROCESS"), QStringLiteral("In Process")},
                                                {QStringLiteral("PARTIAL"), QStringLiteral("Partially Delivered")},
                                                {QStringLiteral("DELIVERED"), QStringLiteral("Delivered")},
                                                {QStringLiteral("RE_PUNCH"), QStringLiteral("Re-punch")}};
    return labels.value(status, status);
}

stub::Response failed(const QString &text)
{
    return stub::Response::json(400, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), text}});
}

} // namespace

stub::Response transferRows(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kSales)) {
        const QJsonObject sale = v.toObject();
        if (sale.value(QLatin1String("transfer_request")).toBool() && !sale.value(QLatin1String("is_deleted")).toBool() &&
            sale.value(QLatin1String("status")).toString() == QLatin1String("APPROVED"))
            rows.append(sale);
    }
    return stub::Response::json(200, rows);
}

stub::Response delivery(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> sale = c.store.find(kSales, id);
    if (!sale)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    if (sale->value(QLatin1String("transfer_request")).toBool() &&
        sale->value(QLatin1String("cml_verified")).toString() != QLatin1String("Verified"))
        return failed(QStringLiteral("Delivery cannot be changed for a sale awaiting CML verification"));
    const QJsonObject body = c.request.json().toObject();
    const QString status = body.value(QLatin1String("delivery_status")).toString();
    if (status.isEmpty())
        return failed(QStringLiteral("Pick a delivery status"));
    QJsonObject changes{{QStringLiteral("delivery_status"), status}};
    if (status == QLatin1String("DELIVERED") && body.contains(QLatin1String("quantity"))) {
        const double total = num(sale->value(QLatin1String("quantity")));
        const double before = num(sale->value(QLatin1String("delivered_quantity")));
        const double now = num(body.value(QLatin1String("quantity")));
        if (!(now > 0) || before + now > total)
            return failed(QStringLiteral("Deliver between 1 and %1 shares").arg(total - before));
        const double delivered = before + now;
        changes.insert(QStringLiteral("delivered_quantity"), delivered);
        changes.insert(QStringLiteral("remaining_quantity"), total - delivered);
        changes.insert(QStringLiteral("delivery_status"), delivered >= total ? QStringLiteral("DELIVERED") : QStringLiteral("PARTIAL"));
        changes.insert(QStringLiteral("delivery_date"), body.value(QLatin1String("delivery_date")));
    }
    changes.insert(QStringLiteral("delivery_status_display"), deliveryLabel(changes.value(QLatin1String("delivery_status")).toString()));
    c.store.update(kSales, id, changes);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("invoice"), QJsonValue::Null}});
}

stub::Response deliveryProof(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    if (!c.store.find(kSales, id))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    QJsonObject changes;
    for (const auto &[part, field] : {std::pair{"delivery_attachment", "delivery_proof_url"},
                                      std::pair{"consideration_copy", "consideration_copy_url"},
                                      std::pair{"signed_deal_note", "signed_deal_note_url"}}) {
        const stub::Part *file = c.request.part(QLatin1String(part));
        if (file && !file->data.isEmpty())
            changes.insert(QLatin1String(field), QStringLiteral("/media/sales/%1_%2").arg(id).arg(file->filename));
    }
    if (changes.isEmpty())
        return failed(QStringLiteral("Attach a file"));
    c.store.update(kSales, id, changes);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}});
}

stub::Response salePayments(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("payments"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("sale")).toInteger() != id || p.value(QLatin1String("payment_type")).toString() != QLatin1String("RECEIVE"))
            continue;
        rows.append(QJsonObject{{QStringLiteral("payment_date"), p.value(QLatin1String("payment_date"))},
                                {QStringLiteral("payment_amount"), p.value(QLatin1String("payment_amount"))},
                                {QStringLiteral("payment_mode"), p.value(QLatin1String("payment_mode"))},
                                {QStringLiteral("utr_no"), p.value(QLatin1String("utr_no"))},
                                {QStringLiteral("status"), p.value(QLatin1String("status"))}});
    }
    return stub::Response::json(200, rows);
}

} // namespace norvane::devserver::settle
