#include "store_views.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace norvane::devserver {

namespace {

bool fieldEquals(const QJsonValue &field, const QString &wanted)
{
    if (field.isDouble())
        return QString::number(field.toInteger()) == wanted ||
               QString::number(field.toDouble()) == wanted;
    if (field.isBool())
        return (field.toBool() ? QStringLiteral("true") : QStringLiteral("false")) == wanted;
    return field.toString() == wanted;
}

stub::Response notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

stub::Response list(const ViewContext &c)
{
    return stub::Response::json(c.status, enveloped(filteredRecords(c), c.envelope));
}

QString lastTenDigits(const QJsonValue &value)
{
    QString digits;
    for (const QChar ch : value.toString()) {
        if (ch.isDigit())
            digits.append(ch);
    }
    return digits.right(10);
}

stub::Response detail(const ViewContext &c)
{
    const std::optional<QJsonObject> record =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    return record ? stub::Response::json(c.status, *record) : notFound();
}

stub::Response create(const ViewContext &c)
{
    const QJsonValue sent = c.request.json();
    if (!sent.isObject())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A JSON object is needed.")}});
    QJsonObject record = c.defaults;
    const QJsonObject body = sent.toObject();
    for (auto it = body.begin(); it != body.end(); ++it)
        record.insert(it.key(), it.value());
    record = RecordStore::resolveDays(record, c.store.today()).toObject();
    if (!c.creatorField.isEmpty())
        record.insert(c.creatorField, c.creator);
    if (!c.uniqueDigits.isEmpty()) {
        const QString digits = lastTenDigits(record.value(c.uniqueDigits));
        for (const QJsonValue &v : c.store.all(c.collection)) {
            if (!digits.isEmpty() && lastTenDigits(v.toObject().value(c.uniqueDigits)) == digits)
                return stub::Response::bytes(409, c.conflictBody, "application/json");
        }
    }
    return stub::Response::json(
        c.status, c.store.create(c.collection, record, c.request.header("Idempotency-Key")));
}

stub::Response update(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return notFound();
    QJsonObject changes = RecordStore::resolveDays(c.set, c.store.today()).toObject();
    if (c.mergeBody) {
        const QJsonObject body = c.request.json().toObject();
        for (auto it = body.begin(); it != body.end(); ++it)
            changes.insert(it.key(), it.value());
    }
    const std::optional<QJsonObject> record = c.store.update(c.collection, c.ids.first(), changes);
    return record ? stub::Response::json(c.status, *record) : notFound();
}

stub::Response remove(const ViewContext &c)
{
    if (c.ids.isEmpty() || !c.store.remove(c.collection, c.ids.first()))
        return notFound();
    return stub::Response::bytes(c.status, {}, {});
}

// The meetings list: the page of one "when" tab (India days) with the counts of every tab.
QString meetingTab(const QJsonObject &m, QDate today)
{
    const QString status = m.value(QLatin1String("status")).toString();
    if (status == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("in_progress");
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("completed");
    if (status == QLatin1String("CANCELLED"))
        return QStringLiteral("cancelled");
    const QDateTime at = QDateTime::fromString(
        m.value(QLatin1String("scheduled_datetime")).toString(), Qt::ISODate);
    const QDate day = at.toUTC().addSecs(5 * 3600 + 1800).date();
    if (day == today)
        return QStringLiteral("today");
    return day > today ? QStringLiteral("upcoming") : QStringLiteral("overdue");
}

stub::Response meetingsPage(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString when = q.queryItemValue(QStringLiteral("when"));
    const QString search = q.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    // A party's meetings: party_type CLIENT or ASSOCIATE with party_id.
    const QString partyType = q.queryItemValue(QStringLiteral("party_type")).toLower();
    const QString partyId = q.queryItemValue(QStringLiteral("party_id"));
    const QDate today = c.store.today();
    QJsonObject counts;
    for (const char *tab : {"today", "upcoming", "in_progress", "overdue", "completed", "cancelled"})
        counts.insert(QLatin1String(tab), 0);
    QJsonArray rows;
    for (const QJsonValue &v : filteredRecords(c)) {
        const QJsonObject m = v.toObject();
        if (!partyType.isEmpty() && !fieldEquals(m.value(partyType), partyId))
            continue;
        if (!search.isEmpty() &&
            !m.value(QLatin1String("title")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        const QString tab = meetingTab(m, today);
        counts.insert(tab, counts.value(tab).toInt() + 1);
        if (when.isEmpty() || when == QLatin1String("all") || when == tab)
            rows.append(m);
    }
    QJsonObject page = enveloped(rows, QStringLiteral("page")).toObject();
    page.insert(QStringLiteral("counts"), counts);
    return stub::Response::json(c.status, page);
}

// The sales recycle bin: the deleted sales in the bin's own row shape.
stub::Response deletedSales(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : filteredRecords(c)) {
        const QJsonObject s = v.toObject();
        rows.append(QJsonObject{{QStringLiteral("id"), s.value(QLatin1String("id"))},
                                {QStringLiteral("sale_code"), s.value(QLatin1String("sale_code"))},
                                {QStringLiteral("product"), s.value(QLatin1String("product_name"))},
                                {QStringLiteral("client"), s.value(QLatin1String("client_name"))},
                                {QStringLiteral("quantity"), s.value(QLatin1String("quantity"))},
                                {QStringLiteral("deleted_by"), s.value(QLatin1String("deleted_by"))},
                                {QStringLiteral("deleted_at"), s.value(QLatin1String("deleted_at"))}});
    }
    return stub::Response::json(c.status, enveloped(rows, c.envelope));
}

// A WhatsApp thread: the chat record of the phone (the one without a phone for a new chat)
// with its messages, oldest first. The chats live in the route's collection, the messages in
// "<collection>_messages".
stub::Response waThread(const ViewContext &c)
{
    const QString phone = c.request.query.queryItemValue(QStringLiteral("phone"));
    QJsonObject thread;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject chat = v.toObject();
        const QString of = chat.value(QLatin1String("phone")).toString();
        if (of == phone || (of.isEmpty() && thread.isEmpty()))
            thread = chat;
        if (of == phone)
            break;
    }
    QJsonArray messages;
    for (const QJsonValue &v : c.store.all(c.collection + QStringLiteral("_messages"))) {
        QJsonObject m = v.toObject();
        if (m.value(QLatin1String("phone")).toString() != phone)
            continue;
        m.remove(QStringLiteral("phone"));
        messages.append(m);
    }
    thread.remove(QStringLiteral("id"));
    thread.remove(QStringLiteral("phone"));
    thread.insert(QStringLiteral("messages"), messages);
    return stub::Response::json(c.status, thread);
}

// A text sent to a thread: appended to its messages as sent now.
stub::Response waSend(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString phone = body.value(QLatin1String("phone")).toString();
    const QString text = body.value(QLatin1String("message")).toString();
    if (phone.isEmpty() || text.trimmed().isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("success"), false},
                             {QStringLiteral("error"), QStringLiteral("phone and message are needed")}});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString at = now.toString(Qt::ISODate);
    const QJsonObject message = c.store.create(
        c.collection + QStringLiteral("_messages"),
        QJsonObject{{QStringLiteral("phone"), phone},
                    {QStringLiteral("direction"), QStringLiteral("OUT")},
                    {QStringLiteral("message"), text},
                    {QStringLiteral("status"), QStringLiteral("SENT")},
                    {QStringLiteral("time"), at},
                    {QStringLiteral("ts"), at},
                    {QStringLiteral("date"), now.addSecs(5 * 3600 + 1800).date().toString(Qt::ISODate)},
                    {QStringLiteral("media_type"), QString()},
                    {QStringLiteral("media_url"), QJsonValue::Null}},
        c.request.header("Idempotency-Key"));
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("success"), true},
                                                      {QStringLiteral("id"), message.value(QLatin1String("id"))}});
}

// A lead's timeline: its events ("<collection>_events" of the lead), newest first, or the
// "Lead created" event its record tells when it has none; 404 for a lead that is not there.
stub::Response leadTimeline(const ViewContext &c)
{
    const std::optional<QJsonObject> lead =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!lead)
        return notFound();
    QJsonArray events;
    for (const QJsonValue &v : c.store.all(c.collection + QStringLiteral("_events"))) {
        QJsonObject e = v.toObject();
        if (e.value(QLatin1String("lead")).toInteger() != c.ids.first())
            continue;
        e.remove(QStringLiteral("lead"));
        events.append(e);
    }
    if (events.isEmpty()) {
        const QString campaign = lead->value(QLatin1String("campaign_name")).toString();
        QString description =
            QStringLiteral("Source: ") + lead->value(QLatin1String("source")).toString();
        if (!campaign.isEmpty())
            description += QStringLiteral("\nCampaign: ") + campaign;
        events.append(QJsonObject{{QStringLiteral("id"), c.ids.first() * 100 + 1},
                                  {QStringLiteral("event_type"), QStringLiteral("SYSTEM")},
                                  {QStringLiteral("title"), QStringLiteral("Lead created")},
                                  {QStringLiteral("description"), description},
                                  {QStringLiteral("reference_id"), QJsonValue::Null},
                                  {QStringLiteral("created_by"), QJsonValue::Null},
                                  {QStringLiteral("created_at"), lead->value(QLatin1String("created_at"))}});
    }
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("lead"), c.ids.first()}, {QStringLiteral("timeline"), events}});
}

const QHash<QString, StoreView> &views()
{
    static const QHash<QString, StoreView> all{
        {QStringLiteral("list"), list},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("create"), create},
        {QStringLiteral("update"), update},
        {QStringLiteral("delete"), remove},
        {QStringLiteral("meetings_page"), meetingsPage},
        {QStringLiteral("deleted_sales"), deletedSales},
        {QStringLiteral("wa_thread"), waThread},
        {QStringLiteral("wa_send"), waSend},
        {QStringLiteral("lead_timeline"), leadTimeline},
    };
    return all;
}

} // namespace

QJsonArray filteredRecords(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject record = v.toObject();
        bool keep = true;
        for (auto it = c.where.begin(); keep && it != c.where.end(); ++it) {
            // {"not": value} keeps the records whose field is anything else (or missing).
            const QJsonObject negated = it.value().toObject();
            keep = negated.contains(QLatin1String("not"))
                       ? record.value(it.key()) != negated.value(QLatin1String("not"))
                       : record.value(it.key()) == it.value();
        }
        for (auto it = c.queryFilters.begin(); keep && it != c.queryFilters.end(); ++it) {
            if (!c.request.query.hasQueryItem(it.key()))
                continue;
            const QString wanted = c.request.query.queryItemValue(it.key(), QUrl::FullyDecoded);
            keep = wanted.isEmpty() || fieldEquals(record.value(it.value()), wanted);
        }
        if (keep)
            out.append(record);
    }
    return out;
}

QJsonValue enveloped(const QJsonArray &rows, const QString &envelope)
{
    if (envelope == QLatin1String("array"))
        return rows;
    if (envelope.isEmpty() || envelope == QLatin1String("page"))
        return QJsonObject{{QStringLiteral("count"), rows.size()},
                           {QStringLiteral("next"), QJsonValue::Null},
                           {QStringLiteral("previous"), QJsonValue::Null},
                           {QStringLiteral("results"), rows}};
    return QJsonObject{{envelope, rows}};
}

const StoreView *storeView(const QString &name)
{
    const auto it = views().constFind(name);
    return it == views().cend() ? nullptr : &it.value();
}

QStringList storeViewNames()
{
    QStringList names = views().keys();
    names.sort();
    return names;
}

} // namespace norvane::devserver
