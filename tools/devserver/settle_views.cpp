#include "settle_views.h"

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

} // namespace norvane::devserver::settle
