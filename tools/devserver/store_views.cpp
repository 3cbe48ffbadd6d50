#include "store_views.h"

#include "deal_reports_views.h"
#include "campaigns_views.h"
#include "journal_views.h"
#include "party_reports_views.h"
#include "ledger_views.h"
#include "day_book_views.h"
#include "bank_book_views.h"
#include "payroll_views.h"

#include <QJsonArray>
#include <QSet>
#include <cmath>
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

double numberOf(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

stub::Response list(const ViewContext &c)
{
    const QJsonArray rows = filteredRecords(c);
    QJsonValue body = enveloped(rows, c.envelope);
    if (body.isObject()) {
        QJsonObject o = body.toObject();
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            o.insert(it.key(), it.value());
        if (!c.countAs.isEmpty())
            o.insert(c.countAs, rows.size());
        for (auto it = c.sums.begin(); it != c.sums.end(); ++it) {
            double sum = 0;
            for (const QJsonValue &r : rows)
                sum += numberOf(r.toObject().value(it.value().toString()));
            o.insert(it.key(), std::round(sum * 100) / 100);
        }
        body = o;
    }
    return stub::Response::json(c.status, body);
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

// ---- HRMS: one employee's days, leave balances and home (the signed-in user's records)

QString indiaNowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QDateTime indiaTime(const QJsonValue &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate).toUTC().addSecs(5 * 3600 + 1800);
}

std::optional<QJsonObject> dayRecord(const ViewContext &c, const QDate &day)
{
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("date")).toString() == day.toString(Qt::ISODate))
            return r;
    }
    return std::nullopt;
}

// GET attendance/me/?month&year: the days of that month (every day without the query).
stub::Response myAttendance(const ViewContext &c)
{
    const int month = c.request.query.queryItemValue(QStringLiteral("month")).toInt();
    const int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt();
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject r = v.toObject();
        const QDate day = QDate::fromString(r.value(QLatin1String("date")).toString(), Qt::ISODate);
        if ((month > 0 && day.month() != month) || (year > 0 && day.year() != year))
            continue;
        r.remove(QStringLiteral("id"));
        rows.append(r);
    }
    return stub::Response::json(c.status, rows);
}

// POST attendance/check-in/: today's day, late after 09:45 India time; refused when today has
// one already.
stub::Response checkIn(const ViewContext &c)
{
    const QDate today = RecordStore::indiaToday();
    if (dayRecord(c, today))
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You have already checked in today.")}});
    const QString at = indiaNowText();
    const QTime local = indiaTime(at).time();
    const int lateBy = std::max(0, QTime(9, 45).secsTo(local) / 60);
    c.store.create(c.collection,
                   QJsonObject{{QStringLiteral("date"), today.toString(Qt::ISODate)},
                               {QStringLiteral("status"), QStringLiteral("PRESENT")},
                               {QStringLiteral("check_in"), at},
                               {QStringLiteral("check_out"), QJsonValue::Null},
                               {QStringLiteral("work_hours"), 0},
                               {QStringLiteral("is_late"), lateBy > 0},
                               {QStringLiteral("late_by_minutes"), lateBy},
                               {QStringLiteral("breaks"), QJsonArray()}},
                   c.request.header("Idempotency-Key"));
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                                      {QStringLiteral("check_in"), at},
                                                      {QStringLiteral("is_late"), lateBy > 0},
                                                      {QStringLiteral("late_by_minutes"), lateBy}});
}

// POST attendance/check-out/: closes today's day with its hours.
stub::Response checkOut(const ViewContext &c)
{
    const std::optional<QJsonObject> day = dayRecord(c, RecordStore::indiaToday());
    if (!day || !day->value(QLatin1String("check_out")).isNull())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("There is no open check-in today.")}});
    const QString at = indiaNowText();
    const qint64 seconds =
        QDateTime::fromString(day->value(QLatin1String("check_in")).toString(), Qt::ISODate)
            .secsTo(QDateTime::fromString(at, Qt::ISODate));
    const double hours = std::round(std::max<qint64>(0, seconds) / 360.0) / 10.0;
    c.store.update(c.collection, day->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("check_out"), at}, {QStringLiteral("work_hours"), hours}});
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                                      {QStringLiteral("check_out"), at},
                                                      {QStringLiteral("work_hours"), hours}});
}


// The balances: allocated + carried forward − used, less what the types it funds used.
QJsonArray leaveBalancesOf(const RecordStore &store, const QString &collection)
{
    const QJsonArray all = store.all(collection);
    QJsonArray out;
    for (const QJsonValue &v : all) {
        QJsonObject b = v.toObject();
        double balance = 0;
        if (b.value(QLatin1String("has_quota")).toBool()) {
            balance = numberOf(b.value(QLatin1String("allocated"))) +
                      numberOf(b.value(QLatin1String("carried_forward"))) -
                      numberOf(b.value(QLatin1String("used")));
            for (const QJsonValue &f : all) {
                if (f.toObject().value(QLatin1String("funded_by_name")) == b.value(QLatin1String("leave_type_name")))
                    balance -= numberOf(f.toObject().value(QLatin1String("used")));
            }
        }
        b.insert(QStringLiteral("balance"), balance);
        b.remove(QStringLiteral("id"));
        out.append(b);
    }
    return out;
}

stub::Response leaveBalances(const ViewContext &c)
{
    return stub::Response::json(c.status, leaveBalancesOf(c.store, c.collection));
}

// GET dashboard/: the home's record with today's attendance and the annual leave left taken
// from the days and the balances ("<collection>" holds the home, "attendance_days" and
// "leave_balances" the rest).
stub::Response hrmsDashboard(const ViewContext &c)
{
    const QJsonArray homes = c.store.all(c.collection);
    QJsonObject home = homes.isEmpty() ? QJsonObject() : homes.first().toObject();
    home.remove(QStringLiteral("id"));
    const QDate today = RecordStore::indiaToday();
    home.insert(QStringLiteral("date"), today.toString(Qt::ISODate));
    QJsonObject me = home.value(QLatin1String("me")).toObject();
    QJsonObject attendance;
    for (const QJsonValue &v : c.store.all(QStringLiteral("attendance_days"))) {
        const QJsonObject d = v.toObject();
        if (d.value(QLatin1String("date")).toString() != today.toString(Qt::ISODate))
            continue;
        attendance = QJsonObject{{QStringLiteral("check_in"), d.value(QLatin1String("check_in"))},
                                 {QStringLiteral("check_out"), d.value(QLatin1String("check_out"))},
                                 {QStringLiteral("is_late"), d.value(QLatin1String("is_late"))},
                                 {QStringLiteral("late_by_minutes"), d.value(QLatin1String("late_by_minutes"))},
                                 {QStringLiteral("on_break"), false},
                                 {QStringLiteral("breaks"), d.value(QLatin1String("breaks"))},
                                 {QStringLiteral("work_hours"), d.value(QLatin1String("work_hours"))},
                                 {QStringLiteral("standard_work_hours"), 9},
                                 {QStringLiteral("overtime_hours"), 0}};
    }
    me.insert(QStringLiteral("attendance"), attendance);
    QJsonObject leave = me.value(QLatin1String("leave")).toObject();
    for (const QJsonValue &b : leaveBalancesOf(c.store, QStringLiteral("leave_balances"))) {
        if (b.toObject().value(QLatin1String("leave_type_name")) == QJsonValue(QStringLiteral("Annual Leave"))) {
            leave.insert(QStringLiteral("remaining"), b.toObject().value(QLatin1String("balance")));
            leave.insert(QStringLiteral("annual_total"), b.toObject().value(QLatin1String("allocated")));
        }
    }
    me.insert(QStringLiteral("leave"), leave);
    home.insert(QStringLiteral("me"), me);
    return stub::Response::json(c.status, home);
}

// GET crm/stats/: the CRM home's figures, worked out from the records they sum: the stock
// desk's batches, the approvals queue, the stamp duty still due and the sales register
// (payments as the home's record gives them).
stub::Response crmStats(const ViewContext &c)
{
    const QJsonArray homes = c.store.all(c.collection);
    QJsonObject stats = homes.isEmpty() ? QJsonObject() : homes.first().toObject();
    stats.remove(QStringLiteral("id"));
    QSet<QString> products;
    double available = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("stock_batches"))) {
        products.insert(v.toObject().value(QLatin1String("product")).toString());
        available += numberOf(v.toObject().value(QLatin1String("qty_available_for_sale")));
    }
    int approvals = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("approvals")))
        approvals += v.toObject().value(QLatin1String("status")) == QJsonValue(QStringLiteral("PENDING"));
    int stampCount = 0;
    double stampDue = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("stamp_duty"))) {
        const QJsonObject r = v.toObject();
        const double due = numberOf(r.value(QLatin1String("pending_stamp")));
        if (!r.value(QLatin1String("settled")).toBool() && due > 0) {
            ++stampCount;
            stampDue += due;
        }
    }
    int sales = 0;
    double salesAmount = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("share_sales"))) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("is_deleted")).toBool() || !r.value(QLatin1String("id")).isDouble())
            continue;
        ++sales;
        salesAmount += numberOf(r.value(QLatin1String("net_sale")));
    }
    stats.insert(QStringLiteral("allocated_products"), products.size());
    stats.insert(QStringLiteral("available_stock"), available);
    stats.insert(QStringLiteral("approval_pending"), approvals);
    stats.insert(QStringLiteral("stamp_pending"), stampCount);
    stats.insert(QStringLiteral("stamp_pending_amount"), std::round(stampDue * 100) / 100);
    stats.insert(QStringLiteral("sales_count"), sales);
    stats.insert(QStringLiteral("sales_amount"), std::round(salesAmount * 100) / 100);
    return stub::Response::json(c.status, stats);
}

// POST stamp/bulk-settle/ {"items": [{deal_type, deal_id, deal_code, paid_by}]}: each open
// row of the list is settled (a row may carry the refusal its settlement meets).
stub::Response stampSettle(const ViewContext &c)
{
    const QJsonArray items = c.request.json().toObject().value(QLatin1String("items")).toArray();
    if (items.isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("message"), QStringLiteral("Pick the deals to settle.")}});
    QJsonArray results;
    int settled = 0;
    double amount = 0;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        QJsonObject result{{QStringLiteral("ok"), false},
                           {QStringLiteral("deal_type"), item.value(QLatin1String("deal_type"))},
                           {QStringLiteral("deal_id"), item.value(QLatin1String("deal_id"))},
                           {QStringLiteral("deal_code"), item.value(QLatin1String("deal_code"))}};
        std::optional<QJsonObject> row;
        for (const QJsonValue &r : c.store.all(c.collection)) {
            const QJsonObject o = r.toObject();
            if (o.value(QLatin1String("deal_id")) == item.value(QLatin1String("deal_id")) &&
                o.value(QLatin1String("deal_type")) == item.value(QLatin1String("deal_type")))
                row = o;
        }
        const double due = row ? numberOf(row->value(QLatin1String("pending_stamp"))) : 0;
        const QString refusal = row ? row->value(QLatin1String("settle_refusal")).toString() : QString();
        if (!row || row->value(QLatin1String("settled")).toBool() || due <= 0) {
            result.insert(QStringLiteral("error"), QStringLiteral("Nothing is due on this deal."));
        } else if (!refusal.isEmpty()) {
            result.insert(QStringLiteral("error"), refusal);
        } else {
            c.store.update(c.collection, row->value(QLatin1String("id")).toInteger(),
                           QJsonObject{{QStringLiteral("settled"), true},
                                       {QStringLiteral("paid_stamp"),
                                        numberOf(row->value(QLatin1String("paid_stamp"))) + due},
                                       {QStringLiteral("pending_stamp"), 0},
                                       {QStringLiteral("settled_date"),
                                        RecordStore::indiaToday().toString(Qt::ISODate)},
                                       {QStringLiteral("bearer_name"), item.value(QLatin1String("paid_by"))}});
            result.insert(QStringLiteral("ok"), true);
            ++settled;
            amount += due;
        }
        results.append(result);
    }
    const int failed = int(items.size()) - settled;
    return stub::Response::json(
        c.status,
        QJsonObject{{QStringLiteral("message"), failed == 0 ? QStringLiteral("Stamp duty settled")
                                                            : QStringLiteral("Some deals could not be settled")},
                    {QStringLiteral("settled_count"), settled},
                    {QStringLiteral("failed_count"), failed},
                    {QStringLiteral("settled_amount"), std::round(amount * 100) / 100},
                    {QStringLiteral("results"), results}});
}

// GET crm/entities/: the payment parties. Vendors and associates as the record keeps them;
// the clients are its clients and every client the sales register names, once each.
stub::Response crmEntities(const ViewContext &c)
{
    const QJsonArray records = c.store.all(c.collection);
    QJsonObject parties = records.isEmpty() ? QJsonObject() : records.first().toObject();
    parties.remove(QStringLiteral("id"));
    QJsonArray clients = parties.value(QLatin1String("clients")).toArray();
    QSet<qint64> known;
    for (const QJsonValue &v : clients)
        known.insert(v.toObject().value(QLatin1String("id")).toInteger());
    for (const QJsonValue &v : c.store.all(QStringLiteral("share_sales"))) {
        const QJsonObject sale = v.toObject();
        const QJsonValue id = sale.value(QLatin1String("client"));
        if (!id.isDouble() || known.contains(id.toInteger()) || sale.value(QLatin1String("is_deleted")).toBool())
            continue;
        known.insert(id.toInteger());
        clients.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), sale.value(QLatin1String("client_name"))},
                                   {QStringLiteral("code"), sale.value(QLatin1String("client_code")).toString()}});
    }
    parties.insert(QStringLiteral("clients"), clients);
    return stub::Response::json(c.status, parties);
}

// ---- People: one table serves the user directory, the impersonation directory and names.

QString nameOf(const QJsonObject &person)
{
    return person.value(QLatin1String("full_name")).toString();
}

// GET users-management/: the people in the user directory's shape.
stub::Response usersDirectory(const ViewContext &c)
{
    QHash<qint64, QString> names;
    const QJsonArray people = c.store.all(c.collection);
    for (const QJsonValue &v : people)
        names.insert(v.toObject().value(QLatin1String("id")).toInteger(), nameOf(v.toObject()));
    QJsonArray rows;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        QJsonObject row = p.value(QLatin1String("directory")).toObject();
        row.insert(QStringLiteral("id"), p.value(QLatin1String("id")));
        row.insert(QStringLiteral("username"), p.value(QLatin1String("username")));
        row.insert(QStringLiteral("full_name"), nameOf(p));
        row.insert(QStringLiteral("allowed_portals"), p.value(QLatin1String("portals")));
        row.insert(QStringLiteral("is_active"), p.value(QLatin1String("is_active")));
        row.insert(QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")));
        // Every *_id of the row names its person by the same table.
        const QStringList keys = row.keys();
        for (const QString &key : keys) {
            if (key.endsWith(QLatin1String("_id")) && row.value(key).isDouble())
                row.insert(key.chopped(3) + QStringLiteral("_name"), names.value(row.value(key).toInteger()));
        }
        rows.append(row);
    }
    return stub::Response::json(c.status, rows);
}

// GET impersonate/users/: the same people in the impersonation directory's shape.
stub::Response impersonationDirectory(const ViewContext &c)
{
    QJsonArray users;
    QJsonObject open;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject p = v.toObject();
        const bool active = p.value(QLatin1String("is_active")).toBool();
        QJsonObject u = p.value(QLatin1String("impersonation")).toObject();
        u.insert(QStringLiteral("id"), p.value(QLatin1String("id")));
        u.insert(QStringLiteral("username"), p.value(QLatin1String("username")));
        u.insert(QStringLiteral("display_name"), nameOf(p));
        u.insert(QStringLiteral("email"), p.value(QLatin1String("email")));
        u.insert(QStringLiteral("is_active"), active);
        u.insert(QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")));
        u.insert(QStringLiteral("portals"), p.value(QLatin1String("portals")));
        if (!active) {
            u.insert(QStringLiteral("can_impersonate"), false);
            u.insert(QStringLiteral("blocked_reason"), QStringLiteral("Account is disabled"));
        }
        users.append(u);
        if (p.contains(QLatin1String("open_session")))
            open = p.value(QLatin1String("open_session")).toObject();
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("users"), users},
                                                      {QStringLiteral("open_session"),
                                                       open.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(open)}});
}

// GET attendance/biometric-report/?from_date&to_date: the biometric days of the period, with
// the summary worked out from them.
stub::Response biometricReport(const ViewContext &c)
{
    const QDate from = QDate::fromString(c.request.query.queryItemValue(QStringLiteral("from_date")), Qt::ISODate);
    const QDate to = QDate::fromString(c.request.query.queryItemValue(QStringLiteral("to_date")), Qt::ISODate);
    QJsonArray rows;
    QSet<QString> days;
    QSet<QString> people;
    int punches = 0;
    double hours = 0;
    int withHours = 0;
    for (const QJsonValue &v : filteredRecords(c)) {
        QJsonObject r = v.toObject();
        const QDate day = QDate::fromString(r.value(QLatin1String("date")).toString(), Qt::ISODate);
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        r.remove(QStringLiteral("id"));
        rows.append(r);
        days.insert(r.value(QLatin1String("date")).toString());
        people.insert(r.value(QLatin1String("employee_code")).toString());
        punches += r.value(QLatin1String("check_in_source")) == QJsonValue(QStringLiteral("BIOMETRIC"));
        punches += r.value(QLatin1String("check_out_source")) == QJsonValue(QStringLiteral("BIOMETRIC"));
        if (r.value(QLatin1String("work_hours")).isDouble()) {
            hours += r.value(QLatin1String("work_hours")).toDouble();
            ++withHours;
        }
    }
    const QJsonObject summary{{QStringLiteral("days"), days.size()},
                              {QStringLiteral("distinct_employees"), people.size()},
                              {QStringLiteral("biometric_punches"), punches},
                              {QStringLiteral("avg_work_hours"),
                               withHours ? std::round(hours / withHours * 100) / 100 : 0.0}};
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("next"), QJsonValue::Null},
                                                      {QStringLiteral("summary"), summary},
                                                      {QStringLiteral("results"), rows}});
}

// A one-record answer: the collection's first record, without the store's id.
stub::Response single(const ViewContext &c)
{
    const QJsonArray all = c.store.all(c.collection);
    QJsonObject record = all.isEmpty() ? QJsonObject() : all.first().toObject();
    record.remove(QStringLiteral("id"));
    return stub::Response::json(c.status, record);
}

const QHash<QString, StoreView> &views()
{
    static const QHash<QString, StoreView> all{
        {QStringLiteral("list"), list},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("create"), create},
        {QStringLiteral("update"), update},
        {QStringLiteral("delete"), remove},
        {QStringLiteral("single"), single},
        {QStringLiteral("meetings_page"), meetingsPage},
        {QStringLiteral("deleted_sales"), deletedSales},
        {QStringLiteral("net_margin"), deal_reports::netMargin},
        {QStringLiteral("detailed_margin"), deal_reports::detailedMargin},
        {QStringLiteral("sale_transfer_list"), deal_reports::saleTransferList},
        {QStringLiteral("management_margin"), deal_reports::managementMargin},
        {QStringLiteral("transaction_list"), deal_reports::transactionList},
        {QStringLiteral("transaction_save"), deal_reports::transactionSave},
        {QStringLiteral("team_report"), deal_reports::teamReport},
        {QStringLiteral("buy_received_list"), deal_reports::buyReceivedList},
        {QStringLiteral("wa_thread"), waThread},
        {QStringLiteral("wa_send"), waSend},
        {QStringLiteral("lead_timeline"), leadTimeline},
        {QStringLiteral("my_attendance"), myAttendance},
        {QStringLiteral("check_in"), checkIn},
        {QStringLiteral("check_out"), checkOut},
        {QStringLiteral("leave_balances"), leaveBalances},
        {QStringLiteral("hrms_dashboard"), hrmsDashboard},
        {QStringLiteral("crm_stats"), crmStats},
        {QStringLiteral("stamp_settle"), stampSettle},
        {QStringLiteral("crm_entities"), crmEntities},
        {QStringLiteral("biometric_report"), biometricReport},
        {QStringLiteral("users_directory"), usersDirectory},
        {QStringLiteral("impersonation_directory"), impersonationDirectory},
        {QStringLiteral("payslip_list"), payroll::payslipList},
        {QStringLiteral("payslip_detail"), payroll::payslipDetail},
        {QStringLiteral("payslip_finalize"), payroll::payslipFinalize},
        {QStringLiteral("payslip_deduction"), payroll::payslipDeduction},
        {QStringLiteral("payroll_preview"), payroll::preview},
        {QStringLiteral("campaign_people"), campaigns::people},
        {QStringLiteral("campaign_create"), campaigns::create},
        {QStringLiteral("campaign_rename"), campaigns::rename},
        {QStringLiteral("campaign_assign_owner"), campaigns::assignOwner},
        {QStringLiteral("campaign_unassign_owner"), campaigns::unassignOwner},
        {QStringLiteral("campaign_assign_leads"), campaigns::assignLeads},
        {QStringLiteral("campaign_auto_assign"), campaigns::autoAssign},
        {QStringLiteral("campaign_remove_lead"), campaigns::removeLead},
        {QStringLiteral("journal_meta"), journal::meta},
        {QStringLiteral("journal_entries"), journal::entries},
        {QStringLiteral("journal_open_balances"), journal::openBalances},
        {QStringLiteral("journal_preview"), journal::preview},
        {QStringLiteral("journal_create"), journal::create},
        {QStringLiteral("journal_approve"), journal::approve},
        {QStringLiteral("journal_reject"), journal::reject},
        {QStringLiteral("pending_receivable_summary"), party_reports::receivableSummary},
        {QStringLiteral("pending_receivable_detail"), party_reports::receivableDetail},
        {QStringLiteral("pending_payable_summary"), party_reports::payableSummary},
        {QStringLiteral("pending_payable_detail"), party_reports::payableDetail},
        {QStringLiteral("ba_payable_summary"), party_reports::associateSummary},
        {QStringLiteral("ba_payable_detail"), party_reports::associateDetail},
        {QStringLiteral("party_ledger"), ledger::partyLedger},
        {QStringLiteral("statement_parties"), ledger::statementParties},
        {QStringLiteral("party_statement"), ledger::partyStatement},
        {QStringLiteral("day_book"), day_book::dayBook},
        {QStringLiteral("bank_book_banks"), bank_book::banks},
        {QStringLiteral("bank_book"), bank_book::book},
        {QStringLiteral("bank_book_parties"), bank_book::parties},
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
