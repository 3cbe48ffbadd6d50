#include "stock_views.h"

#include "payment_views.h"

#include <QJsonArray>
#include <cmath>

namespace norvane::devserver::stock {

namespace {

qint64 quantityOf(const QJsonValue &v)
{
    return v.isString() ? v.toString().toLongLong() : qint64(std::llround(v.toDouble()));
}

QString nameOf(const RecordStore &store, const QJsonValue &userId)
{
    const auto person = store.find(QStringLiteral("people"), userId.toInteger());
    return person ? person->value(QLatin1String("full_name")).toString() : QString();
}

stub::Response refused(const QString &message)
{
    return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), message}});
}

// The holder's row of the batch (a new one when it holds none).
qsizetype holderAt(const QJsonArray &users, const QJsonValue &userId)
{
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (users.at(i).toObject().value(QLatin1String("user_id")).toInteger() == userId.toInteger())
            return i;
    }
    return -1;
}

} // namespace

QJsonObject batchWithFigures(const RecordStore &store, QJsonObject batch)
{
    const qint64 size = quantityOf(batch.value(QLatin1String("batch_qty")));
    qint64 allocated = 0;
    qint64 sold = 0;
    QJsonArray users;
    for (const QJsonValue &v : batch.value(QLatin1String("users")).toArray()) {
        QJsonObject u = v.toObject();
        const qint64 assigned = quantityOf(u.value(QLatin1String("assigned_qty")));
        const qint64 userSold = quantityOf(u.value(QLatin1String("sold_qty")));
        allocated += assigned;
        sold += userSold;
        u.insert(QStringLiteral("current_stock"), assigned - userSold);
        const QString name = nameOf(store, u.value(QLatin1String("user_id")));
        if (!name.isEmpty())
            u.insert(QStringLiteral("user_name"), name);
        users.append(u);
    }
    sold += quantityOf(batch.value(QLatin1String("sold_unallocated")));
    batch.insert(QStringLiteral("users"), users);
    batch.insert(QStringLiteral("allocated_qty"), allocated);
    batch.insert(QStringLiteral("sold_qty"), sold);
    batch.insert(QStringLiteral("entity_available"), size - allocated);
    batch.insert(QStringLiteral("qty_available_for_sale"), size - sold);
    batch.insert(QStringLiteral("usage_percent"), size > 0 ? std::round(allocated * 1000.0 / size) / 10 : 0.0);
    batch.remove(QStringLiteral("sold_unallocated"));
    return batch;
}

stub::Response batches(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection))
        rows.append(batchWithFigures(c.store, v.toObject()));
    return stub::Response::json(c.status, rows);
}

stub::Response allocations(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject b = batchWithFigures(c.store, v.toObject());
        for (const QJsonValue &u : b.value(QLatin1String("users")).toArray()) {
            const QJsonObject holder = u.toObject();
            QJsonValue rate = holder.value(QLatin1String("allocated_rate"));
            if (rate.isUndefined())
                rate = holder.value(QLatin1String("rate"));
            rows.append(QJsonObject{
                {QStringLiteral("user_id"), holder.value(QLatin1String("user_id"))},
                {QStringLiteral("user_name"), holder.value(QLatin1String("user_name"))},
                {QStringLiteral("allocated_on"), holder.value(QLatin1String("allocated_on"))},
                {QStringLiteral("product"), b.value(QLatin1String("product"))},
                {QStringLiteral("product_long_name"), b.value(QLatin1String("product_long_name"))},
                {QStringLiteral("isin"), b.value(QLatin1String("isin"))},
                {QStringLiteral("batch_number"), b.value(QLatin1String("batch_number"))},
                {QStringLiteral("deal_code"), b.value(QLatin1String("deal_code")).isString()
                                                  ? b.value(QLatin1String("deal_code")) : b.value(QLatin1String("buy_code"))},
                {QStringLiteral("entity"), b.value(QLatin1String("entity"))},
                {QStringLiteral("rate"), rate},
                {QStringLiteral("allocated_qty"), holder.value(QLatin1String("assigned_qty"))},
                {QStringLiteral("sold_qty"), holder.value(QLatin1String("sold_qty"))},
                {QStringLiteral("available_qty"), holder.value(QLatin1String("current_stock"))}});
        }
    }
    return stub::Response::json(c.status, rows);
}

stub::Response saleBatches(const ViewContext &c)
{
    const qint64 productId = c.request.query.queryItemValue(QStringLiteral("product_id")).toLongLong();
    // The sale form picks from the sale products ("report_products").
    const std::optional<QJsonObject> product = c.store.find(QStringLiteral("report_products"), productId);
    QJsonArray rows;
    if (!product)
        return stub::Response::json(200, rows);
    const QString code = product->value(QLatin1String("short_name")).toString();
    qint64 me = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            me = v.toObject().value(QLatin1String("id")).toInteger();
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject batch = batchWithFigures(c.store, v.toObject());
        if (code.isEmpty() || batch.value(QLatin1String("product")).toString().compare(code, Qt::CaseInsensitive) != 0)
            continue;
        const QJsonArray users = batch.value(QLatin1String("users")).toArray();
        for (qsizetype i = 0; i < users.size(); ++i) {
            const QJsonObject holder = users.at(i).toObject();
            const qint64 left = quantityOf(holder.value(QLatin1String("current_stock")));
            if (holder.value(QLatin1String("user_id")).toInteger() != me || left <= 0)
                continue;
            const QJsonValue rate = holder.contains(QLatin1String("allocated_rate")) ? holder.value(QLatin1String("allocated_rate"))
                                    : holder.contains(QLatin1String("rate"))         ? holder.value(QLatin1String("rate"))
                                                                                    : batch.value(QLatin1String("selling_rate"));
            rows.append(QJsonObject{{QStringLiteral("allocation_id"), batch.value(QLatin1String("id")).toInteger() * 100 + i + 1},
                                    {QStringLiteral("batch_number"), batch.value(QLatin1String("batch_number"))},
                                    {QStringLiteral("selling_rate"), rate},
                                    {QStringLiteral("qty_available_for_sale"), left}});
        }
    }
    return stub::Response::json(200, rows);
}

stub::Response move(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString kind = c.extra.value(QLatin1String("move")).toString();
    const QString scope = QStringLiteral("stock_") + kind;
    // Allocating needs manage_all_stock; without it a person moves only their own stock.
    if (!payments::holdsCrmRight(c, {QStringLiteral("manage_all_stock")})) {
        qint64 me = 0;
        for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
            if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
                me = v.toObject().value(QLatin1String("id")).toInteger();
        const QJsonValue owner = body.value(QLatin1String(kind == QLatin1String("transfer") ? "from_user" : "user_id"));
        if (kind == QLatin1String("allocate") || me == 0 || !owner.isDouble() || owner.toInteger() != me)
            return stub::Response::json(
                403, QJsonObject{{QStringLiteral("error"), QStringLiteral("You do not have permission to perform this action.")},
                                 {QStringLiteral("detail"), QStringLiteral("You do not have permission to perform this action.")}});
    }
    const stub::Response done = stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("message"), QStringLiteral("Stock updated")}});
    // A move sent again with its key is answered as it was, not made twice.
    if (c.store.keyUsed(scope, c.request.header("Idempotency-Key")))
        return done;
    const qint64 quantity = quantityOf(body.value(QLatin1String("quantity")));
    if (quantity <= 0)
        return refused(QStringLiteral("Enter a quantity above 0."));
    const QJsonValue batchId = body.value(QLatin1String("batch"));
    const auto record = batchId.isDouble() ? c.store.find(c.collection, batchId.toInteger()) : std::nullopt;
    if (!record)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("No such batch.")}});
    const QJsonObject now = batchWithFigures(c.store, *record);
    QJsonArray users = record->value(QLatin1String("users")).toArray();
    const QJsonArray current = now.value(QLatin1String("users")).toArray();
    const auto add = [&](const QJsonValue &userId, qint64 delta, const QJsonValue &rate) {
        const qsizetype at = holderAt(users, userId);
        QJsonObject holder = at >= 0 ? users.at(at).toObject()
                                     : QJsonObject{{QStringLiteral("user_id"), userId},
                                                   {QStringLiteral("assigned_qty"), 0},
                                                   {QStringLiteral("sold_qty"), 0},
                                                   {QStringLiteral("allocated_on"), RecordStore::indiaToday().toString(Qt::ISODate)}};
        holder.insert(QStringLiteral("assigned_qty"), quantityOf(holder.value(QLatin1String("assigned_qty"))) + delta);
        if (rate.isDouble())
            holder.insert(QStringLiteral("allocated_rate"), rate);
        if (at >= 0)
            users.replace(at, holder);
        else
            users.append(holder);
    };
    const auto stockOf = [&](const QJsonValue &userId) -> qint64 {
        const qsizetype at = holderAt(current, userId);
        return at < 0 ? 0 : quantityOf(current.at(at).toObject().value(QLatin1String("current_stock")));
    };
    if (kind == QLatin1String("allocate")) {
        const QJsonValue user = body.value(QLatin1String("user"));
        if (!user.isDouble() || !c.store.find(QStringLiteral("people"), user.toInteger()))
            return refused(QStringLiteral("Pick a user."));
        const qint64 left = quantityOf(now.value(QLatin1String("entity_available")));
        if (quantity > left)
            return refused(QStringLiteral("Only %1 shares of this batch are left to allocate.").arg(left));
        add(user, quantity, body.value(QLatin1String("rate")));
    } else if (kind == QLatin1String("transfer")) {
        const QJsonValue from = body.value(QLatin1String("from_user"));
        const QJsonValue to = body.value(QLatin1String("to_user"));
        if (!to.isDouble() || !c.store.find(QStringLiteral("people"), to.toInteger()) || to == from)
            return refused(QStringLiteral("Pick another user to transfer to."));
        if (quantity > stockOf(from))
            return refused(QStringLiteral("The user holds only %1 unsold shares of this batch.").arg(stockOf(from)));
        add(from, -quantity, QJsonValue());
        add(to, quantity, body.value(QLatin1String("rate")));
    } else {
        const QJsonValue user = body.value(QLatin1String("user_id"));
        if (quantity > stockOf(user))
            return refused(QStringLiteral("The user holds only %1 unsold shares of this batch.").arg(stockOf(user)));
        add(user, -quantity, QJsonValue());
    }
    c.store.update(c.collection, batchId.toInteger(), QJsonObject{{QStringLiteral("users"), users}});
    c.store.useKey(scope, c.request.header("Idempotency-Key"));
    return done;
}

} // namespace norvane::devserver::stock
