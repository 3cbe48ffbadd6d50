/*
 * Answers the development backend's requests from a record store: a route names a view, storeView
 * finds it in one static table, and the view turns a ViewContext (route settings, request, caller,
 * store) into a stub::Response. The general list answers share a path: filteredRecords picks the
 * records, the view shapes rows, enveloped wraps them. The store is the common state, so a write
 * by one view shows in the next read of another. As nothing is rolled back, a view that can refuse
 * a request does so before it writes. approvalRequests rebuilds the inbox on each call for the
 * queue, the report and the CRM home.
 */
#include "store_views.h"

#include "media_placeholder.h"

#include "deal_reports_views.h"
#include "active_role_views.h"
#include "admin_rights_views.h"
#include "deal_rights_views.h"
#include "employees_views.h"
#include "employees_b_views.h"
#include "org_views.h"
#include "iepf_views.h"
#include "leave_record_views.h"
#include "hr_todos_views.h"
#include "purchase_reversal_views.h"
#include "recovery_sheet_views.h"
#include "people_views.h"
#include "onboarding_views.h"
#include "campaigns_views.h"
#include "journal_views.h"
#include "party_reports_views.h"
#include "ledger_views.h"
#include "day_book_views.h"
#include "lead_insights_views.h"
#include "wa_bots_views.h"
#include "assistant_views.h"
#include "lead_followups_views.h"
#include "lead_import_views.h"
#include "lead_followups_mail_views.h"
#include "wa_control_views.h"
#include "lead_meetings_views.h"
#include "lms_dashboards_views.h"
#include "approval_queues_views.h"
#include "wa_broadcasts_views.h"
#include "lead_cases_views.h"
#include "lead_views.h"
#include "settle_views.h"
#include "whatsapp_views.h"
#include "user_account_views.h"
#include "email_link_views.h"
#include "direct_onboarding_views.h"
#include "tracking_attachment_views.h"
#include "sale_invoice_views.h"
#include "impersonation_views.h"
#include "catalog_views.h"
#include "bank_book_views.h"
#include "masters_views.h"
#include "attendance_views.h"
#include "campaign_views.h"
#include "notification_views.h"
#include "tasks_views.h"
#include "payment_views.h"
#include "payroll_views.h"
#include "recruitment_views.h"
#include "training_views.h"
#include "reimbursement_views.h"
#include "assets_views.h"
#include "associate_credentials_views.h"
#include "performance_views.h"
#include "purchase_charges.h"
#include "recovery_views.h"
#include "stock_views.h"
#include "meetings_hub_views.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <functional>
#include <QJsonDocument>
#include <QSet>
#include <cmath>
#include <QUrlQuery>
#include <QTimeZone>

#include <algorithm>

namespace norvane::devserver {

namespace {

// Compares a stored JSON value with text from a query string, where a number or a flag has lost
// its type. A stored 7 matches "7", a stored 12.5 matches "12.5" and a stored true matches "true".
// matchesWhere is the strict counterpart: it compares JSON values, so there 7 and "7" differ.
bool fieldEquals(const QJsonValue &field, const QString &wanted)
{
    // The whole-number form is needed beside the plain one because QString::number keeps six
    // significant digits of a double: an id of 12345678 would otherwise read "1.23457e+07" and
    // match nothing a client sends.
    if (field.isDouble())
        return QString::number(field.toInteger()) == wanted ||
               QString::number(field.toDouble()) == wanted;
    if (field.isBool())
        return (field.toBool() ? QStringLiteral("true") : QStringLiteral("false")) == wanted;
    // A missing field, a null, a list or an object reads as empty text here, so it matches nothing
    // but an empty wanted text.
    return field.toString() == wanted;
}

// The 404 the general views share. It serves a route called without an id as well as an id the
// store does not hold, so a client reads one body for both.
stub::Response notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// Amounts are kept as numbers in some records and as text in others; this reads both, "1250.50"
// and 1250.5 alike. Null, a missing field and text that is no plain number give 0, so a sum simply
// passes over them. Text with thousands commas is such a case ("1,250" gives 0); the approvals
// report strips the commas first for that reason.
double numberOf(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The row as the route's "project" shapes it ({key: record field}).
QJsonObject projected(const QJsonObject &record, const QJsonObject &project)
{
    // No projection means the record goes out whole, the store's id included.
    if (project.isEmpty())
        return record;
    QJsonObject row;
    // The keys of the projection are the names the client sees and its values are the record's
    // field names. A field the record lacks reads as undefined, and inserting undefined into a
    // QJsonObject leaves the key out, so the row has no such key rather than a null.
    for (auto it = project.begin(); it != project.end(); ++it)
        row.insert(it.key(), record.value(it.value().toString()));
    return row;
}

// The records sorted by a field's text ("-field": descending), ties in store order.
QJsonArray ordered(const QJsonArray &records, const QString &orderBy)
{
    if (orderBy.isEmpty())
        return records;
    // The leading minus is a marker and not part of the field name: "-created_at" sorts by
    // created_at with the largest text first.
    const bool descending = orderBy.startsWith(QLatin1Char('-'));
    const QString field = descending ? orderBy.mid(1) : orderBy;
    QList<QJsonValue> rows(records.begin(), records.end());
    std::stable_sort(rows.begin(), rows.end(), [&](const QJsonValue &a, const QJsonValue &b) {
        // Going through QVariant lets numbers and flags take part, but the comparison stays one of
        // text: 10 sorts before 9, while ISO dates of one shape fall in time order. A missing
        // field reads as empty text and comes first when ascending.
        const QString x = a.toObject().value(field).toVariant().toString();
        const QString y = b.toObject().value(field).toVariant().toString();
        // Descending swaps the operands instead of negating the result. Two equal rows must both
        // answer "not less", or the comparison would no longer be a valid order for stable_sort
        // and ties would lose their store order.
        return descending ? y < x : x < y;
    });
    QJsonArray out;
    for (const QJsonValue &r : rows)
        out.append(r);
    return out;
}

// The general list: records are filtered, sorted while they still have all their fields, narrowed
// to the parent named in the path, projected, and then wrapped. Because the sort comes before the
// projection, a route may order by a field it does not send.
stub::Response list(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : ordered(filteredRecords(c), c.orderBy)) {
        const QJsonObject r = v.toObject();
        // With a path field set, a row must belong to the record the path names, as in the notes
        // of one lead. A path without an id yields no rows rather than the whole collection, and a
        // record that lacks the field reads -1, which no ordinary id equals.
        if (!c.pathField.isEmpty() &&
            (c.ids.isEmpty() || r.value(c.pathField).toInteger(-1) != c.ids.first()))
            continue;
        rows.append(projected(r, c.project));
    }
    QJsonValue body = enveloped(rows, c.envelope);
    // A bare array has no room for further keys, so "extra", the count and the sums apply to the
    // object envelopes alone.
    if (body.isObject()) {
        QJsonObject o = body.toObject();
        // The order decides who wins on a shared key: the envelope's own keys come first, "extra"
        // overwrites them, then the row count, then the sums.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            o.insert(it.key(), it.value());
        if (!c.countAs.isEmpty())
            o.insert(c.countAs, rows.size());
        // Each sum is {answer key: row field}. It runs over the projected rows, so it must name
        // the field as the projection does, and a field the projection leaves out adds 0 for each
        // row.
        for (auto it = c.sums.begin(); it != c.sums.end(); ++it) {
            double sum = 0;
            for (const QJsonValue &r : rows)
                sum += numberOf(r.toObject().value(it.value().toString()));
            // Rounded to two decimals after adding, since binary fractions drift: 0.1 + 0.2 is
            // held as 0.30000000000000004 and goes out as 0.3.
            o.insert(it.key(), std::round(sum * 100) / 100);
        }
        body = o;
    }
    return stub::Response::json(c.status, body);
}

// Reduces a phone number to what identifies it, whatever its spacing or country code: "+91 90000
// 00001" has twelve digits and gives "9000000001", the same as "9000000001" itself. Fewer than ten
// digits come back as they are. A value that is not text gives an empty result, which create
// treats as nothing to compare.
QString lastTenDigits(const QJsonValue &value)
{
    QString digits;
    for (const QChar ch : value.toString()) {
        if (ch.isDigit())
            digits.append(ch);
    }
    return digits.right(10);
}

// Looks the record up by the first id of the path and sends it whole, without the route's
// projection; the status comes from the route.
stub::Response detail(const ViewContext &c)
{
    const std::optional<QJsonObject> record =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    return record ? stub::Response::json(c.status, *record) : notFound();
}

// Builds the record in layers, each overwriting the one before: the route's defaults, the sent
// body, the caller in creatorField, then the fields copied from joined records. After that come
// the resend check, the duplicate check, the store's create and last the codes that need the new
// id. The steps depend on this order.
stub::Response create(const ViewContext &c)
{
    // A body that is no JSON object is refused before anything is built; an empty object passes
    // and gives a record of the defaults alone.
    const QJsonValue sent = c.request.json();
    if (!sent.isObject())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A JSON object is needed.")}});
    QJsonObject record = c.defaults;
    // A default "@me" names the signed-in person (who owns what they create).
    for (auto it = record.begin(); it != record.end(); ++it)
        if (it.value() == QJsonValue(QStringLiteral("@me")))
            it.value() = signedInName(c.store, c.creator);
    const QJsonObject body = sent.toObject();
    for (auto it = body.begin(); it != body.end(); ++it)
        record.insert(it.key(), it.value());
    // The days are resolved on the merged record, so relative days in the defaults and in the body
    // are measured from the same store day.
    record = RecordStore::resolveDays(record, c.store.today()).toObject();
    // Written after the body is merged, so the record names the signed-in person even when the
    // body carries a value under the same key.
    if (!c.creatorField.isEmpty())
        record.insert(c.creatorField, c.creator);
    // A joined field copies fields of the record it names: {"supplier": {"collection":
    // "purchase_vendors", "fields": {"supplier_name": "name"}}}.
    for (auto it = c.joins.begin(); it != c.joins.end(); ++it) {
        const QJsonObject join = it.value().toObject();
        const QJsonValue id = record.value(it.key());
        // A form sends the id as text ("21"): the record names the same one.
        bool whole = id.isDouble();
        // Numbers are taken as they are and text is trimmed and parsed: " 21 " gives 21, while ""
        // or "abc" clears whole and no lookup is made.
        const qint64 number = whole ? id.toInteger() : id.toString().trimmed().toLongLong(&whole);
        const std::optional<QJsonObject> named =
            whole ? c.store.find(join.value(QLatin1String("collection")).toString(), number) : std::nullopt;
        // An id that names no record is left as it was sent and its companion fields stay as the
        // body gave them; the create still goes through.
        if (!named)
            continue;
        // The id is stored as a number even when it came as text, because the views that match
        // records by id read it with toInteger, which gives 0 for text.
        record.insert(it.key(), number);
        const QJsonObject fields = join.value(QLatin1String("fields")).toObject();
        for (auto f = fields.begin(); f != fields.end(); ++f)
            record.insert(f.key(), named->value(f.value().toString()));
    }
    // A resend under the key of a create already done answers that record, not a duplicate of it.
    if (const std::optional<QJsonObject> done = c.store.createdWith(c.collection, c.request.header("Idempotency-Key")))
        return stub::Response::json(c.status, *done);
    // This stands after the resend check on purpose. A resend would find the record its first
    // attempt made, see the same digits and be answered with 409 instead of that record.
    if (!c.uniqueDigits.isEmpty()) {
        const QString digits = lastTenDigits(record.value(c.uniqueDigits));
        for (const QJsonValue &v : c.store.all(c.collection)) {
            // A record without digits in this field conflicts with nothing, else two records with
            // no number would block each other. The match is on the last ten digits, so "+91 90000
            // 00001" and "9000000001" count as one number.
            if (!digits.isEmpty() && lastTenDigits(v.toObject().value(c.uniqueDigits)) == digits)
                return stub::Response::bytes(409, c.conflictBody, "application/json");
        }
    }
    // The key goes to the store along with the record; that is what lets createdWith recognise a
    // later resend.
    QJsonObject created = c.store.create(c.collection, record, c.request.header("Idempotency-Key"));
    QJsonObject coded;
    // "{year}" is the server's year; "{year:field}" the year of the record's date in field
    // (the server's when it has none).
    static const QRegularExpression fieldYear(QStringLiteral("\\{year:(\\w+)\\}"));
    // Codes are given after the create because they end in the id the store has just assigned.
    // Each entry is {record field: prefix}, and the results are gathered so that they cost one
    // further write.
    for (auto it = c.codes.begin(); it != c.codes.end(); ++it) {
        // A code that was sent or came from the defaults is kept; only an empty or missing one is
        // filled.
        if (!created.value(it.key()).toString().isEmpty())
            continue;
        QString prefix = it.value().toString().replace(QLatin1String("{year}"), QString::number(c.store.today().year()));
        // Replaces one placeholder per turn and searches again from the start, as the replacement
        // may change the length. A year holds no braces, so each turn leaves one placeholder fewer
        // and the loop ends.
        for (QRegularExpressionMatch m = fieldYear.match(prefix); m.hasMatch(); m = fieldYear.match(prefix)) {
            // The first ten characters are the date part of a plain date and of a full moment
            // alike: "2024-12-31T10:00:00Z" gives 2024 even when the server's year is 2025.
            const QDate date = QDate::fromString(created.value(m.captured(1)).toString().left(10), Qt::ISODate);
            prefix.replace(m.capturedStart(), m.capturedLength(),
                           QString::number(date.isValid() ? date.year() : c.store.today().year()));
        }
        // The id is padded to four digits: prefix "INV-2025-" and id 7 give "INV-2025-0007", and
        // id 12345 stays "12345". The number is formatted by itself and then appended, so a
        // percent sign in the prefix is not taken for an argument marker.
        coded.insert(it.key(), prefix + QStringLiteral("%1").arg(created.value(QLatin1String("id")).toInteger(), 4, 10, QLatin1Char('0')));
    }
    // The answer must carry the codes, so it is taken from the second write; if that finds no
    // record, the record as first created is sent.
    if (!coded.isEmpty())
        created = c.store.update(c.collection, created.value(QLatin1String("id")).toInteger(), coded).value_or(created);
    return stub::Response::json(c.status, created);
}

// Whether the record matches the route's "where" (field: value, or field: {"not": value}).
bool matchesWhere(const QJsonObject &record, const QJsonObject &where)
{
    // All pairs must hold, and an empty "where" lets each record through. Values are compared as
    // JSON, type included, so a route that means the number 5 must not write "5".
    for (auto it = where.begin(); it != where.end(); ++it) {
        const QJsonObject negated = it.value().toObject();
        // An object with a "not" key turns the test round. A field the record lacks is undefined
        // and differs from whatever value is named, so {"status": {"not": "DELETED"}} keeps
        // records with no status, while a plain {"status": null} does not match them.
        const bool keep = negated.contains(QLatin1String("not"))
                              ? record.value(it.key()) != negated.value(QLatin1String("not"))
                              : record.value(it.key()) == it.value();
        if (!keep)
            return false;
    }
    return true;
}

// Changes one record, and with groupBy the others of its group. The changes are the route's "set"
// with days and "@me" filled in, then the body's fields when the route merges it. The state test
// reads the record before anything is written, so a refused update leaves it as it was.
stub::Response update(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return notFound();
    // An update's "where" names the states it may change: any other is refused.
    if (!c.where.isEmpty()) {
        // The state is read separately so that a record that is not there (404) can be told from
        // one in a state the route may not change (400).
        const std::optional<QJsonObject> now = c.store.find(c.collection, c.ids.first());
        if (!now)
            return notFound();
        if (!matchesWhere(*now, c.where))
            return c.conflictBody.isEmpty()
                       ? stub::Response::json(
                             400, QJsonObject{{QStringLiteral("error"),
                                               QStringLiteral("This record can no longer be changed so.")}})
                       : stub::Response::bytes(400, c.conflictBody, "application/json");
    }
    QJsonObject changes = RecordStore::resolveDays(c.set, c.store.today()).toObject();
    // "@me" names the signed-in person (who approved, rejected, deleted).
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.value() == QJsonValue(QStringLiteral("@me")))
            it.value() = signedInName(c.store, c.creator);
    // Without mergeBody the body is ignored, and a route such as an approval writes just its own
    // "set". With it, the body is laid over "set" and wins on a shared key.
    if (c.mergeBody) {
        const QJsonObject body = c.request.json().toObject();
        // bodyAs renames on the way in: with {"reason": "rejection_reason"} a sent reason lands in
        // rejection_reason. A key it does not mention keeps its own name.
        for (auto it = body.begin(); it != body.end(); ++it)
            changes.insert(c.bodyAs.value(it.key()).toString(it.key()), it.value());
    }
    // The store answers with the whole record after the change, or with nothing for an unknown id,
    // which becomes the 404 at the end.
    const std::optional<QJsonObject> record = c.store.update(c.collection, c.ids.first(), changes);
    // A group is the records that share one value of the groupBy field, such as the parts of one
    // payment. Deciding one of them decides the others.
    if (record && !c.groupBy.isEmpty()) {
        // The rest of its group, in the states the route may change.
        const QJsonValue group = record->value(c.groupBy);
        for (const QJsonValue &v : c.store.all(c.collection)) {
            const QJsonObject other = v.toObject();
            const qint64 id = other.value(QLatin1String("id")).toInteger();
            // Every other member is tested against "where" in its own present state, so one that
            // has already moved on is left alone. The record of the path is skipped as it has been
            // written above.
            if (id != c.ids.first() && other.value(c.groupBy) == group && matchesWhere(other, c.where))
                c.store.update(c.collection, id, changes);
        }
    }
    return record ? stub::Response::json(c.status, *record) : notFound();
}

// Takes the record out of the store for good, unlike deleteSale, which marks it and keeps it. The
// answer has no body and no content type, just the route's status.
stub::Response remove(const ViewContext &c)
{
    if (c.ids.isEmpty() || !c.store.remove(c.collection, c.ids.first()))
        return notFound();
    return stub::Response::bytes(c.status, {}, {});
}

// The meetings list: the page of one "when" tab (India days) with the counts of every tab.
QString meetingTab(const QJsonObject &m, QDate today)
{
    // The status is looked at first: a meeting that is running, done or cancelled keeps that tab
    // whatever its date. Only the remaining ones are placed by day, against the India date of
    // their scheduled moment.
    const QString status = m.value(QLatin1String("status")).toString();
    if (status == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("in_progress");
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("completed");
    if (status == QLatin1String("CANCELLED"))
        return QStringLiteral("cancelled");
    const QDateTime at = QDateTime::fromString(
        m.value(QLatin1String("scheduled_datetime")).toString(), Qt::ISODate);
    // India is 5 h 30 min ahead of UTC (19800 s), so the moment is shifted before its date is
    // taken: 2025-03-01T20:00:00Z is 01:30 on 2 March there and counts as 2 March.
    const QDate day = at.toUTC().addSecs(5 * 3600 + 1800).date();
    if (day == today)
        return QStringLiteral("today");
    // The split is by day and not by hour: a meeting of this morning that was not started stays
    // under "today" and turns "overdue" tomorrow.
    return day > today ? QStringLiteral("upcoming") : QStringLiteral("overdue");
}

// GET crm/meetings/{id}/: the meeting, with whether the signed-in person manages it.
stub::Response meetingDetail(const ViewContext &c)
{
    // Whether the caller manages the meeting is worked out on each read and goes into the answer
    // alone; the stored record does not get the field, as it differs from person to person.
    std::optional<QJsonObject> m =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!m)
        return notFound();
    m->insert(QStringLiteral("can_manage"), meetings_hub::managesMeeting(c, *m));
    return stub::Response::json(200, *m);
}

// Makes one pass over the filtered meetings: party and search narrow them, each survivor is
// counted under its tab, and those of the asked tab become rows. The counts therefore follow the
// party and the search but not "when", so the numbers on the tabs stay put while the user switches
// between them.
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
    // Each tab starts at 0 so that the answer names all six even when a tab has no meeting.
    for (const char *tab : {"today", "upcoming", "in_progress", "overdue", "completed", "cancelled"})
        counts.insert(QLatin1String(tab), 0);
    QJsonArray rows;
    for (const QJsonValue &v : filteredRecords(c)) {
        const QJsonObject m = v.toObject();
        // The lowered party type is itself the name of the record's field: party_type=CLIENT with
        // party_id=12 keeps meetings whose "client" is 12.
        if (!partyType.isEmpty() && !fieldEquals(m.value(partyType), partyId))
            continue;
        if (!search.isEmpty() &&
            !m.value(QLatin1String("title")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        const QString tab = meetingTab(m, today);
        // Counted before the tab test below; moved after it, the other tabs would show 0.
        counts.insert(tab, counts.value(tab).toInt() + 1);
        // No "when" and "all" both list the meetings of every tab; the counts are the same either
        // way.
        if (when.isEmpty() || when == QLatin1String("all") || when == tab) {
            QJsonObject row = m;
            row.insert(QStringLiteral("can_manage"), meetings_hub::managesMeeting(c, m));
            rows.append(row);
        }
    }
    QJsonObject page = enveloped(rows, QStringLiteral("page")).toObject();
    page.insert(QStringLiteral("counts"), counts);
    return stub::Response::json(c.status, page);
}

// A sale moved to the recycle bin, noted with who moved it (their name in the people table)
// and when; a sale already in the bin is refused.
stub::Response deleteSale(const ViewContext &c)
{
    // The sale is looked up first but reported later: the right is tested before the 404, so a
    // caller without it gets 403 whether or not the sale exists. The record stays in the store
    // with is_deleted set, and the sales figures and the client list pass over it.
    const std::optional<QJsonObject> sale = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!deal_rights::mayDelete(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You do not have permission to perform this action.")}});
    if (!sale)
        return notFound();
    if (sale->value(QLatin1String("is_deleted")).toBool())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("This sale is already deleted.")}});
    // The username stands in when the people table has no such person or gives no full name.
    QString by = c.creator;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator)
            by = v.toObject().value(QLatin1String("full_name")).toString(c.creator);
    // Written with India's offset, so 2025-03-01T20:00:00Z is stored as 2025-03-02T01:30:00+05:30:
    // the same moment, showing the Indian day.
    const QString at = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate);
    c.store.update(c.collection, c.ids.first(),
                   QJsonObject{{QStringLiteral("is_deleted"), true}, {QStringLiteral("deleted_by"), by},
                               {QStringLiteral("deleted_at"), at}});
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}});
}

// The sales recycle bin: the deleted sales in the bin's own row shape.
stub::Response deletedSales(const ViewContext &c)
{
    // Nothing here looks at is_deleted; which sales appear is settled by the route's filters in
    // filteredRecords. The rows rename two fields, product_name to product and client_name to
    // client.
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

// A text sent to a thread: appended to its messages as sent now.
stub::Response waSend(const ViewContext &c)
{
    // The thread is the records of "<collection>_messages" with the same phone. Nothing leaves the
    // machine: the message is stored with status SENT and direction OUT, and the next read of the
    // thread finds it.
    const QJsonObject body = c.request.json().toObject();
    const QString phone = body.value(QLatin1String("phone")).toString();
    const QString text = body.value(QLatin1String("message")).toString();
    // Trimming is for the test alone: a message of blanks is refused, while an accepted one is
    // stored with its spaces and line breaks as typed.
    if (phone.isEmpty() || text.trimmed().isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("success"), false},
                             {QStringLiteral("error"), QStringLiteral("phone and message are needed")}});
    // One reading of the clock fills time, ts and date, so the three cannot disagree across a
    // second or a midnight. The first two are UTC; date is the India day, so a message of 20:00
    // UTC carries the next day's date.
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
// "Lead created" event (LEAD_CREATED) its record tells when it has none; 404 for a lead that is
// not there.
stub::Response leadTimeline(const ViewContext &c)
{
    // The events are not sorted here: they come in the order the store gives them, and the
    // worked-out creation event is appended behind them as the oldest.
    const std::optional<QJsonObject> lead =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!lead)
        return notFound();
    QJsonArray events;
    for (const QJsonValue &v : c.store.all(c.collection + QStringLiteral("_events"))) {
        QJsonObject e = v.toObject();
        if (e.value(QLatin1String("lead")).toInteger() != c.ids.first())
            continue;
        // The answer names the lead once at its top, so the events drop their link to it.
        e.remove(QStringLiteral("lead"));
        events.append(e);
    }
    bool created = false;
    for (const QJsonValue &e : events)
        created = created ||
                  e.toObject().value(QLatin1String("event_type")).toString() == QLatin1String("LEAD_CREATED");
    // A lead whose creation was recorded keeps that event and gets no second one. Otherwise one is
    // composed from the lead's source, campaign and created_at for this answer; it is not stored
    // and is made afresh on each read.
    if (!created) {
        const QString campaign = lead->value(QLatin1String("campaign_name")).toString();
        QString description =
            QStringLiteral("Source: ") + lead->value(QLatin1String("source")).toString();
        if (!campaign.isEmpty())
            description += QStringLiteral("\nCampaign: ") + campaign;
        // The id is derived from the lead so that it stays the same between reads: lead 7 gives
        // 701.
        events.append(QJsonObject{{QStringLiteral("id"), c.ids.first() * 100 + 1},
                                  {QStringLiteral("event_type"), QStringLiteral("LEAD_CREATED")},
                                  {QStringLiteral("title"), QStringLiteral("Lead created")},
                                  {QStringLiteral("description"), description},
                                  {QStringLiteral("reference_id"), QJsonValue::Null},
                                  {QStringLiteral("created_by"), QJsonValue::Null},
                                  {QStringLiteral("created_at"), lead->value(QLatin1String("created_at"))}});
    }
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("lead"), c.ids.first()}, {QStringLiteral("timeline"), events}});
}

// The LMS onboarding list serves the master onboarding records' ids: such an id opens that
// record's form (its own name, phone and e-mail, and the documents of its side).
stub::Response masterOnboardingForm(const ViewContext &c, const QString &section)
{
    // leadOnboarding comes here when the id is no lead of its own collection. The answer has the
    // same shape as a lead's form, so the client need not know which of the two collections it
    // came from.
    const std::optional<QJsonObject> record =
        c.ids.isEmpty() ? std::nullopt : c.store.find(QStringLiteral("master_onboarding"), c.ids.first());
    if (!record)
        return notFound();
    const QJsonObject form = record->value(QLatin1String("form")).toObject();
    // The e-mail is the one detail kept inside the saved form rather than on the record itself;
    // anything but text goes out as null.
    const QJsonValue email = form.value(QLatin1String("lead")).toObject().value(QLatin1String("email"));
    const QJsonObject lead{{QStringLiteral("id"), record->value(QLatin1String("id"))},
                           {QStringLiteral("name"), record->value(QLatin1String("name"))},
                           {QStringLiteral("phone"), record->value(QLatin1String("mobile"))},
                           {QStringLiteral("email"), email.isString() ? email : QJsonValue(QJsonValue::Null)},
                           {QStringLiteral("client_type"), record->value(QLatin1String("onboarding_type"))}};
    // The asked section comes first. If the form has none, the one named by the record's own type
    // is used, so an ASSOCIATE record opened through the client route shows its "associate"
    // documents. They are still sent under the asked key, where the client looks for them, and as
    // an empty object when neither exists.
    QJsonValue documents = form.value(section);
    if (!documents.isObject())
        documents = form.value(record->value(QLatin1String("onboarding_type")).toString().toLower());
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("lead"), lead},
                                                      {section, documents.isObject() ? documents : QJsonObject()}});
}

// GET lms/client/{id}/ and lms/associate/{id}/: the onboarding form of a lead, from its
// record (its own name, phone, status and the onboarding type saved on it) with what "<collection>_onboarding" holds for it
// under the route's "extra" "section" ("client" or "associate").
stub::Response leadOnboarding(const ViewContext &c)
{
    // Layers the form: fields of the lead's record, then the "lead_fields" saved for its
    // onboarding, which win on a shared key. An id unknown to the collection is handed to
    // masterOnboardingForm, which has its own 404.
    const std::optional<QJsonObject> lead =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    const QString section = c.extra.value(QLatin1String("section")).toString(QStringLiteral("client"));
    if (!lead)
        return masterOnboardingForm(c, section);
    // The starting form has empty products and prefill, so a lead with nothing saved still opens a
    // form. A saved section replaces this object whole; the two are not merged.
    QJsonObject form{{QStringLiteral("products"), QJsonArray()}, {QStringLiteral("prefill"), QJsonObject()}};
    QJsonObject fields{{QStringLiteral("id"), lead->value(QLatin1String("id"))}};
    for (const char *key : {"name", "email", "phone", "source", "status", "onboarding_type", "client_type",
                            "product_type"}) {
        // A key the lead lacks is left out rather than sent as null.
        if (lead->contains(QLatin1String(key)))
            fields.insert(QLatin1String(key), lead->value(QLatin1String(key)));
    }
    // If more than one saved record names the lead, the later one in store order overwrites the
    // fields and the section of the earlier.
    for (const QJsonValue &v : c.store.all(c.collection + QStringLiteral("_onboarding"))) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("lead")).toInteger() != c.ids.first())
            continue;
        const QJsonObject more = o.value(QLatin1String("lead_fields")).toObject();
        for (auto it = more.begin(); it != more.end(); ++it)
            fields.insert(it.key(), it.value());
        if (o.value(section).isObject())
            form = o.value(section).toObject();
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("lead"), fields}, {section, form}});
}

// ---- HRMS: one employee's days, leave balances and home (the signed-in user's records)

QString indiaNowText()
{
    // The text is in UTC and ends in Z. The punches are stored in this form, and indiaTime turns
    // them to India's clock where a view shows or adds to them.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// A stored or sent moment on India's clock, keeping the moment itself: a text without an offset
// is India wall-clock time, whatever the machine's zone.
QDateTime indiaTime(const QJsonValue &text)
{
    // The zone is a fixed offset of 19800 s. India has no daylight saving, so the offset serves
    // for the whole year.
    const QTimeZone india(5 * 3600 + 1800);
    QDateTime at = QDateTime::fromString(text.toString(), Qt::ISODate);
    // An invalid moment goes back as it is; callers test isValid or print it, which gives empty
    // text.
    if (!at.isValid())
        return at;
    // Qt gives a text without an offset the machine's local time, which would make the result
    // depend on where the server runs. Its date and time are therefore read again in India's zone:
    // "2025-03-01T09:30:00" becomes 09:30+05:30, the moment that "2025-03-01T04:00:00Z" also
    // names.
    if (at.timeSpec() == Qt::LocalTime)
        at = QDateTime(at.date(), at.time(), india);
    return at.toTimeZone(india);
}

// The punches of the register ("register_days") are each employee's: the signed-in person's
// employee record names theirs. "attendance_days" is the one employee's own.
bool punchesOfRegister(const ViewContext &c)
{
    return c.collection == QLatin1String("register_days");
}

// Finds the caller's own record of one day. The check-in, check-out and break views all go through
// it, so they agree on which record is today's. Days are compared as ISO text, the form in which
// checkIn writes them.
std::optional<QJsonObject> dayRecord(const ViewContext &c, const QDate &day)
{
    const qint64 employee = punchesOfRegister(c) ? attendance::employeeOf(c.store, c.creator) : 0;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        // The test for an employee number of 0 or less matters: a register record without an
        // employee also reads 0, and a caller the employee master does not know would otherwise be
        // taken for its owner.
        if (punchesOfRegister(c) && (employee <= 0 || r.value(QLatin1String("employee")).toInteger() != employee))
            continue;
        if (r.value(QLatin1String("date")).toString() == day.toString(Qt::ISODate))
            return r;
    }
    return std::nullopt;
}

// A punch of someone the employee master does not know: refused, nothing is written.
std::optional<stub::Response> noEmployee(const ViewContext &c)
{
    // An empty result means "go on". The punch and break views call this before anything else, so
    // the refusal comes ahead of messages about today's state. Punches kept in attendance_days
    // need no employee record and pass.
    if (!punchesOfRegister(c) || attendance::employeeOf(c.store, c.creator) > 0)
        return std::nullopt;
    return stub::Response::json(
        400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No employee record is linked to your account.")}});
}

// GET attendance/me/?month&year: the signed-in employee's days of that month (every day without
// the query).
stub::Response myAttendance(const ViewContext &c)
{
    // A missing or unreadable number reads as 0, and 0 switches that filter off. The two work
    // apart: month=3 without a year gives the Marches of all years.
    const int month = c.request.query.queryItemValue(QStringLiteral("month")).toInt();
    const int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt();
    const qint64 employee = punchesOfRegister(c) ? attendance::employeeOf(c.store, c.creator) : 0;
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject r = v.toObject();
        if (punchesOfRegister(c) && (employee <= 0 || r.value(QLatin1String("employee")).toInteger() != employee))
            continue;
        const QDate day = QDate::fromString(r.value(QLatin1String("date")).toString(), Qt::ISODate);
        // A record whose date cannot be read has month and year 0, so it drops out as soon as one
        // of the filters is on and is listed when neither is.
        if ((month > 0 && day.month() != month) || (year > 0 && day.year() != year))
            continue;
        r.remove(QStringLiteral("id"));
        rows.append(r);
    }
    return stub::Response::json(c.status, rows);
}

// POST attendance/check-in/: today's day, late after the signed-in employee's shift start; refused
// when today has one already.
stub::Response checkIn(const ViewContext &c)
{
    if (const auto refused = noEmployee(c))
        return *refused;
    const QDate today = RecordStore::indiaToday();
    // One record per person and day is the rule that dayRecord relies on, as it returns the first
    // match.
    if (dayRecord(c, today))
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You have already checked in today.")}});
    // The moment is read once, and the lateness, the stored check-in and the answer all use it.
    const QString at = indiaNowText();
    const QJsonObject location = attendance::punchLocation(c.request.json().toObject());
    const int lateBy = attendance::lateMinutes(c.store, attendance::employeeOf(c.store, c.creator), at);
    // check_out is stored as an explicit null, and that null is what marks the day as open for
    // checkOut and the breaks. Leaving the key out would not do, as isNull is false for an
    // undefined value. The empty breaks list is what breakStart appends to.
    QJsonObject day{{QStringLiteral("date"), today.toString(Qt::ISODate)},
                    {QStringLiteral("status"), QStringLiteral("PRESENT")},
                    {QStringLiteral("check_in"), at},
                    {QStringLiteral("check_out"), QJsonValue::Null},
                    {QStringLiteral("work_hours"), 0},
                    {QStringLiteral("is_late"), lateBy > 0},
                    {QStringLiteral("late_by_minutes"), lateBy},
                    {QStringLiteral("check_in_source"), location.value(QLatin1String("source"))},
                    {QStringLiteral("check_in_location"), location},
                    {QStringLiteral("breaks"), QJsonArray()}};
    // Without the employee number dayRecord could not find this record again in the register:
    // check-out would see no open day and a second check-in would be accepted.
    if (punchesOfRegister(c))
        day.insert(QStringLiteral("employee"), attendance::employeeOf(c.store, c.creator));
    c.store.create(c.collection, day, c.request.header("Idempotency-Key"));
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                                      {QStringLiteral("check_in"), at},
                                                      {QStringLiteral("is_late"), lateBy > 0},
                                                      {QStringLiteral("late_by_minutes"), lateBy}});
}

// POST attendance/check-out/: closes today's day with its hours.
stub::Response checkOut(const ViewContext &c)
{
    if (const auto refused = noEmployee(c))
        return *refused;
    const std::optional<QJsonObject> day = dayRecord(c, RecordStore::indiaToday());
    // The day must exist and its check_out must be null. A second check-out therefore meets this
    // refusal and cannot overwrite the first one's time.
    if (!day || !day->value(QLatin1String("check_out")).isNull())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("There is no open check-in today.")}});
    const QString at = indiaNowText();
    const QJsonObject location = attendance::punchLocation(c.request.json().toObject());
    // Both moments carry their offset, so the difference is true elapsed time whatever zones the
    // two texts are written in. It runs from check-in to check-out, and breaks are not taken off.
    const qint64 seconds =
        QDateTime::fromString(day->value(QLatin1String("check_in")).toString(), Qt::ISODate)
            .secsTo(QDateTime::fromString(at, Qt::ISODate));
    // Dividing by 360 counts tenths of an hour, which are rounded and brought back to hours: 8 h
    // 20 min is 30000 s, 83.3 tenths, 83 after rounding, so 8.3. A check-in that lies after the
    // present moment gives 0 rather than a negative figure.
    const double hours = std::round(std::max<qint64>(0, seconds) / 360.0) / 10.0;
    c.store.update(c.collection, day->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("check_out"), at}, {QStringLiteral("work_hours"), hours},
                               {QStringLiteral("check_out_source"), location.value(QLatin1String("source"))},
                               {QStringLiteral("check_out_location"), location}});
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                                      {QStringLiteral("check_out"), at},
                                                      {QStringLiteral("work_hours"), hours}});
}

// The signed-in person's balances of a year: their year as HR's leave record and the register
// show it. Someone the employee master does not know has no balances.
QJsonArray leaveBalancesOf(const RecordStore &store, const QString &user, int year)
{
    // The leave page and the home both take their balances from here, so the two show the same
    // figures for the same year.
    const qint64 employee = attendance::employeeOf(store, user);
    return employee > 0 ? leave_record::yearBalances(store, employee, year) : QJsonArray();
}

// GET leave-balances/me/[?year=]: the signed-in person's balances of the year (this India year
// when none is asked).
stub::Response leaveBalances(const ViewContext &c)
{
    // The flag tells a year that was sent from one that was not: toInt gives 0 in both the missing
    // and the unreadable case, and both fall back to the current year.
    bool ok = false;
    int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt(&ok);
    if (!ok)
        year = RecordStore::indiaToday().year();
    // Refused as the other employee-only routes refuse it.
    if (attendance::employeeOf(c.store, c.creator) <= 0)
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("detail"),
                              QStringLiteral("No employee record is linked to your account.")}});
    return stub::Response::json(c.status, leaveBalancesOf(c.store, c.creator, year));
}

// POST leave-requests/ {leave_type, from_date, to_date, reason, day_portion}: a pending
// request of the signed-in user, its type named by "leave_types" and its days counted.
stub::Response leaveApply(const ViewContext &c)
{
    // Checks the type first and the dates second, each with its own message under the field the
    // form should mark. The request starts as PENDING, with the username as requester; the
    // employee's fields are added in a second write.
    const QJsonObject body = c.request.json().toObject();
    // The type is read as a JSON number. Its name is copied into the request, so a later renaming
    // of the type does not change requests already made.
    const auto type = c.store.find(QStringLiteral("leave_types"), body.value(QLatin1String("leave_type")).toInteger());
    const QDate from = QDate::fromString(body.value(QLatin1String("from_date")).toString(), Qt::ISODate);
    const QDate to = QDate::fromString(body.value(QLatin1String("to_date")).toString(), Qt::ISODate);
    if (!type)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("leave_type"), QJsonArray{QStringLiteral("Pick a leave type.")}}});
    if (!from.isValid() || !to.isValid() || to < from)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("to_date"), QJsonArray{QStringLiteral("The leave must end on or after its first day.")}}});
    const QString portion = body.value(QLatin1String("day_portion")).toString(QStringLiteral("FULL"));
    // Both ends count, so 3 March to 5 March is 2 + 1 = 3 days, weekends and holidays included. A
    // portion other than FULL or empty counts as half a day.
    const double days = portion == QLatin1String("FULL") || portion.isEmpty() ? double(from.daysTo(to) + 1) : 0.5;
    const QJsonObject created = c.store.create(
        c.collection,
        QJsonObject{{QStringLiteral("leave_type"), type->value(QLatin1String("id"))},
                    {QStringLiteral("leave_type_name"), type->value(QLatin1String("name"))},
                    {QStringLiteral("from_date"), from.toString(Qt::ISODate)},
                    {QStringLiteral("to_date"), to.toString(Qt::ISODate)},
                    {QStringLiteral("days"), days},
                    {QStringLiteral("day_portion"), portion.isEmpty() ? QStringLiteral("FULL") : portion},
                    {QStringLiteral("reason"), body.value(QLatin1String("reason"))},
                    {QStringLiteral("status"), QStringLiteral("PENDING")},
                    {QStringLiteral("applied_on"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                    {QStringLiteral("requester"), c.creator}},
        c.request.header("Idempotency-Key"));
    // The request names its employee as the employee master does.
    const QJsonObject person = leave_record::employeeFields(c.store, c.creator);
    // A caller without employee fields keeps a request that has the username alone, and a request
    // that already has a full name is not written again.
    if (!person.isEmpty() && !created.contains(QLatin1String("full_name")))
        c.store.update(c.collection, created.value(QLatin1String("id")).toInteger(), person);
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), created.value(QLatin1String("id"))},
                                                 {QStringLiteral("status"), QStringLiteral("PENDING")},
                                                 {QStringLiteral("message"), QStringLiteral("Leave request submitted")}});
}

// POST holidays/bulk/ {year, holidays: [{id?, name, date, description}], delete_ids}.
stub::Response holidaysBulk(const ViewContext &c)
{
    // Works through the list entry by entry and keeps three counts, so one save of the form can
    // add, change and remove holidays. Removal comes last: an id that stands in both lists is
    // updated and then removed, and is counted twice.
    const QJsonObject body = c.request.json().toObject();
    int created = 0, updated = 0, deleted = 0;
    for (const QJsonValue &v : body.value(QLatin1String("holidays")).toArray()) {
        QJsonObject h = v.toObject();
        // The id is taken out of the entry before it is written, so it serves to find the record
        // and does not travel with the changes or into a new record.
        const QJsonValue id = h.value(QLatin1String("id"));
        h.remove(QStringLiteral("id"));
        // An entry whose id is known is updated. One without an id, or with an id the store no
        // longer holds, is created if it has a name. A nameless new entry, such as a blank line of
        // the form, is passed over and counted nowhere.
        if (id.isDouble() && c.store.update(c.collection, id.toInteger(), h))
            ++updated;
        else if (!h.value(QLatin1String("name")).toString().trimmed().isEmpty()) {
            c.store.create(c.collection, h);
            ++created;
        }
    }
    // The store's answer is added up, so an id that is already gone does not raise the count.
    for (const QJsonValue &id : body.value(QLatin1String("delete_ids")).toArray())
        deleted += c.store.remove(c.collection, id.toInteger());
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("created"), created},
                                                      {QStringLiteral("updated"), updated},
                                                      {QStringLiteral("deleted"), deleted}});
}

// A break runs as long as its end is null; breakStart writes that null and breakEnd replaces it. A
// day without a breaks list is not on a break.
bool onBreak(const QJsonObject &day)
{
    for (const QJsonValue &b : day.value(QLatin1String("breaks")).toArray())
        if (b.toObject().value(QLatin1String("end")).isNull())
            return true;
    return false;
}

// POST attendance/break/start/ {break_type, note} and break/end/: a break of today's open
// day, one at a time; the home reads it as on break.
stub::Response breakStart(const ViewContext &c)
{
    if (const auto refused = noEmployee(c))
        return *refused;
    const std::optional<QJsonObject> day = dayRecord(c, RecordStore::indiaToday());
    if (!day || !day->value(QLatin1String("check_out")).isNull())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Check in first.")}});
    QJsonArray breaks = day->value(QLatin1String("breaks")).toArray();
    // At most one break may be open. breakEnd closes the first open one it meets and stops, so a
    // second one would stay open after the employee has come back.
    for (const QJsonValue &b : breaks)
        if (b.toObject().value(QLatin1String("end")).isNull())
            return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You are already on a break.")}});
    const QJsonObject body = c.request.json().toObject();
    // A break sent without a type counts as SHORT, and the answer reports the type actually
    // stored.
    const QString type = body.value(QLatin1String("break_type")).toString(QStringLiteral("SHORT"));
    breaks.append(QJsonObject{{QStringLiteral("type"), type},
                              {QStringLiteral("note"), body.value(QLatin1String("note"))},
                              {QStringLiteral("start"), indiaNowText()},
                              {QStringLiteral("end"), QJsonValue::Null}});
    // The list was read as a copy, so it has to be written back whole; the appended break would
    // otherwise be lost when the view returns.
    c.store.update(c.collection, day->value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("breaks"), breaks}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                                 {QStringLiteral("on_break"), true},
                                                 {QStringLiteral("active_break_type"), type},
                                                 {QStringLiteral("active_break_note"), body.value(QLatin1String("note"))}});
}

stub::Response breakEnd(const ViewContext &c)
{
    if (const auto refused = noEmployee(c))
        return *refused;
    const std::optional<QJsonObject> day = dayRecord(c, RecordStore::indiaToday());
    // Without a day the list is empty, the loop does not run and the caller is told there is no
    // break. Inside the loop the day is therefore known to exist.
    QJsonArray breaks = day ? day->value(QLatin1String("breaks")).toArray() : QJsonArray();
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        QJsonObject b = breaks.at(i).toObject();
        if (!b.value(QLatin1String("end")).isNull())
            continue;
        b.insert(QStringLiteral("end"), indiaNowText());
        breaks.replace(i, b);
        // The day is written and the answer sent at the first open break; closed ones before it
        // are stepped over unchanged.
        c.store.update(c.collection, day->value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("breaks"), breaks}});
        return stub::Response::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("on_break"), false}});
    }
    return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You are not on a break.")}});
}

// Missed check-outs. GET missed-checkouts/: the signed-in person's past days with a check-in
// and no check-out that no request explains yet; POST missed-checkouts/ {date, check_out,
// reason}: a request for one; POST missed-checkouts/{id}/cancel/: a pending request of one's
// own withdrawn; GET missed-checkouts/approval-queue/: the others' pending requests, each
// named from the employee master; POST missed-checkouts/{id}/decide/ {decision, remarks}.
stub::Response missedDays(const ViewContext &c)
{
    // Days and requests live in separate collections and are joined here by their date text: first
    // the caller's requests are gathered, then the days are listed that none of them covers.
    const QDate today = RecordStore::indiaToday();
    // A request counts unless it was cancelled, so a rejected one also keeps its day off the list,
    // while withdrawing a request brings the day back.
    QSet<QString> explained;
    for (const QJsonValue &v : c.store.all(QStringLiteral("missed_checkouts")))
        if (v.toObject().value(QLatin1String("requester")).toString() == c.creator &&
            v.toObject().value(QLatin1String("status")).toString() != QLatin1String("CANCELLED"))
            explained.insert(v.toObject().value(QLatin1String("date")).toString());
    QJsonArray days;
    for (const QJsonValue &v : c.store.all(QStringLiteral("attendance_days"))) {
        const QJsonObject d = v.toObject();
        const QString date = d.value(QLatin1String("date")).toString();
        // ISO dates sort as text in time order, so the comparison needs no parsing. Today is left
        // out because its check-out may still come, and a day without a check-in has nothing to
        // close.
        if (date >= today.toString(Qt::ISODate) || !d.value(QLatin1String("check_out")).isNull() ||
            d.value(QLatin1String("check_in")).isNull() || explained.contains(date))
            continue;
        // The suggestion is the check-in plus nine hours on India's clock: a check-in of 04:00 UTC
        // is 09:30 there, and 18:30+05:30 is offered.
        const QDateTime in = indiaTime(d.value(QLatin1String("check_in")).toString());
        days.append(QJsonObject{{QStringLiteral("date"), date},
                                {QStringLiteral("check_in"), d.value(QLatin1String("check_in"))},
                                {QStringLiteral("suggested_check_out"), in.addSecs(9 * 3600).toString(Qt::ISODate)}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("days"), days}});
}

// Stores the request as PENDING in "missed_checkouts", the collection that missedDays and
// regularisation read to see which days are taken care of. The claimed time is kept here under
// check_out, whereas regularisationCreate keeps it under claimed_check_out.
stub::Response missedExplain(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString date = body.value(QLatin1String("date")).toString();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    // The date must parse, since it is later matched as ISO text against the days; the reason must
    // hold more than blanks. The check-out time is just required to be there and is stored as
    // sent.
    if (!QDate::fromString(date, Qt::ISODate).isValid() || reason.isEmpty() ||
        body.value(QLatin1String("check_out")).toString().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A day, a check-out time and a reason are needed.")}});
    const QJsonObject made = c.store.create(QStringLiteral("missed_checkouts"),
                                            QJsonObject{{QStringLiteral("requester"), c.creator},
                                                        {QStringLiteral("date"), date},
                                                        {QStringLiteral("check_out"), body.value(QLatin1String("check_out"))},
                                                        {QStringLiteral("reason"), reason},
                                                        {QStringLiteral("status"), QStringLiteral("PENDING")},
                                                        {QStringLiteral("applied_on"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}},
                                            c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), made.value(QLatin1String("id"))},
                                                 {QStringLiteral("status"), QStringLiteral("PENDING")},
                                                 {QStringLiteral("date"), date},
                                                 {QStringLiteral("check_out"), body.value(QLatin1String("check_out"))}});
}

// Withdrawing sets a status and keeps the record. missedDays and regularisation ignore cancelled
// requests, so the day can be explained again.
stub::Response missedCancel(const ViewContext &c)
{
    // The list's value(0) gives 0 when the path has no id, so a call without one ends in the 404
    // below instead of reading past the list.
    const std::optional<QJsonObject> r = c.store.find(QStringLiteral("missed_checkouts"), c.ids.value(0));
    // Somebody else's request gets the same answer as one that does not exist, so its presence is
    // not given away.
    if (!r || r->value(QLatin1String("requester")).toString() != c.creator)
        return notFound();
    if (r->value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Only a pending request can be withdrawn.")}});
    c.store.update(QStringLiteral("missed_checkouts"), c.ids.value(0), QJsonObject{{QStringLiteral("status"), QStringLiteral("CANCELLED")}});
    return stub::Response::json(200, QJsonObject{});
}

// The days of the window an employee of the register may put right, from their own punches:
// a day clocked in and not out wants a fix (its suggested clock-out a standard day later), a
// complete day may still be corrected.
QJsonArray registerDaysToFix(const ViewContext &c, const QJsonObject &window)
{
    // Collects the caller's punched days inside the window, sorts them by date and shapes each as
    // either complete or in want of a fix. An empty list means the caller has no employee record
    // or no such days.
    QJsonArray days;
    const qint64 employee = attendance::employeeOf(c.store, c.creator);
    if (employee <= 0)
        return days;
    // Each bound counts for itself: one that is missing or unreadable is invalid and simply does
    // not restrict that side. The first ten characters are enough, so a full moment works as well
    // as a date.
    const QDate first = QDate::fromString(
        window.value(QLatin1String("earliest_date")).toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(
        window.value(QLatin1String("latest_date")).toString().left(10), Qt::ISODate);
    // Falls back to 8 when the window names no number of hours.
    const double hours = window.value(QLatin1String("standard_hours")).toDouble(8);
    QList<QJsonObject> own;
    for (const QJsonValue &v : c.store.all(QStringLiteral("register_days"))) {
        const QJsonObject r = v.toObject();
        const QDate day = QDate::fromString(r.value(QLatin1String("date")).toString(), Qt::ISODate);
        // A day needs a check-in as text to be listed at all; one with neither punch is an
        // absence, not a forgotten clock-out.
        if (r.value(QLatin1String("employee")).toInteger() != employee || !day.isValid() ||
            (first.isValid() && day < first) || (last.isValid() && day > last) ||
            !r.value(QLatin1String("check_in")).isString())
            continue;
        own.append(r);
    }
    std::stable_sort(own.begin(), own.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("date")).toString() <
               b.value(QLatin1String("date")).toString();
    });
    for (const QJsonObject &r : own) {
        // Null, a missing key and empty text all mean that the employee has not clocked out.
        const bool complete = r.value(QLatin1String("check_out")).isString() &&
                              !r.value(QLatin1String("check_out")).toString().isEmpty();
        // A complete day carries its real check_out and an open one a suggested_check_out; a row
        // does not have both. With 8.5 standard hours the suggestion is the check-in plus 30600 s,
        // written with India's offset.
        QJsonObject day{{QStringLiteral("date"), r.value(QLatin1String("date"))},
                        {QStringLiteral("needs_fix"), !complete},
                        {QStringLiteral("is_complete"), complete},
                        {QStringLiteral("check_in"), r.value(QLatin1String("check_in"))}};
        if (complete)
            day.insert(QStringLiteral("check_out"), r.value(QLatin1String("check_out")));
        else
            day.insert(QStringLiteral("suggested_check_out"),
                       indiaTime(r.value(QLatin1String("check_in")))
                           .addSecs(qint64(hours * 3600))
                           .toString(Qt::ISODate));
        days.append(day);
    }
    return days;
}

// GET attendance-regularizations/: the days to fix (those no request covers yet) and the
// signed-in person's own requests, newest first; POST: a request for one day.
stub::Response regularisation(const ViewContext &c)
{
    // The collection's first record is the template of the answer: it holds the window and may
    // hold days of its own. The days come either from it or from the register, are marked where a
    // request covers them, and go back in with the caller's requests.
    const QJsonArray records = c.store.all(c.collection);
    QJsonObject answer = records.isEmpty() ? QJsonObject() : records.first().toObject();
    answer.remove(QStringLiteral("id"));
    // Anyone but the stored employee works from their own days of the register.
    if (c.extra.value(QLatin1String("days")).toString() == QLatin1String("register_days"))
        answer.insert(QStringLiteral("days"), registerDaysToFix(c, answer));
    QList<QJsonObject> mine;
    // Dates of the caller's requests that still count; cancelled ones are listed among the
    // requests but free their day.
    QSet<QString> covered;
    for (const QJsonValue &v : c.store.all(QStringLiteral("missed_checkouts"))) {
        QJsonObject r = v.toObject();
        if (r.value(QLatin1String("requester")).toString() != c.creator)
            continue;
        if (r.value(QLatin1String("status")).toString() != QLatin1String("CANCELLED"))
            covered.insert(r.value(QLatin1String("date")).toString());
        // The list holds the caller's own requests alone, so the fields that say whose they are
        // would tell the client nothing.
        r.remove(QStringLiteral("requester"));
        r.remove(QStringLiteral("employee"));
        mine.append(r);
    }
    // applied_on is written in UTC in one fixed form, so comparing the texts is comparing the
    // moments; the greater one, the newer, goes first.
    std::stable_sort(mine.begin(), mine.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("applied_on")).toString() > b.value(QLatin1String("applied_on")).toString();
    });
    QJsonArray requests, days;
    for (const QJsonObject &r : mine)
        requests.append(r);
    // A covered day stays in the list with needs_fix set to false. It is not removed, so the
    // client can still show the day beside its request.
    for (const QJsonValue &v : answer.value(QLatin1String("days")).toArray()) {
        QJsonObject day = v.toObject();
        if (covered.contains(day.value(QLatin1String("date")).toString()))
            day.insert(QStringLiteral("needs_fix"), false);
        days.append(day);
    }
    // Replaces the list that was read just above, whether it came from the template or from the
    // register.
    answer.insert(QStringLiteral("days"), days);
    answer.insert(QStringLiteral("requests"), requests);
    return stub::Response::json(200, answer);
}

// The steps are ordered for resends: the fields are checked, then a second pending request for the
// day is refused, and after that the key is marked as used. A refused request leaves its key
// unused and may be sent again with it.
stub::Response regularisationCreate(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString date = body.value(QLatin1String("date")).toString();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    if (!QDate::fromString(date, Qt::ISODate).isValid() || reason.isEmpty() || body.value(QLatin1String("check_out")).toString().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A day, the times and a reason are needed.")}});
    // A resend meets the pending request its own first attempt made. The key tells the two cases
    // apart: if it was used before, the refusal is skipped and the call runs on to the create,
    // which is given the same key.
    for (const QJsonValue &v : c.store.all(QStringLiteral("missed_checkouts")))
        if (v.toObject().value(QLatin1String("requester")).toString() == c.creator &&
            v.toObject().value(QLatin1String("date")).toString() == date &&
            v.toObject().value(QLatin1String("status")).toString() == QLatin1String("PENDING") &&
            !c.store.keyUsed(QStringLiteral("regularise"), c.request.header("Idempotency-Key")))
            return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A request for this day is already pending.")}});
    // Both times go through indiaTime so that a text with an offset and one without can be
    // subtracted. The claimed hours are kept to hundredths: 8 h 20 min is 30000 s, divided by 36
    // gives 833.3, rounded 833, so 8.33. If either time cannot be read, the claim is 0.
    const QDateTime in = indiaTime(body.value(QLatin1String("check_in")));
    const QDateTime out = indiaTime(body.value(QLatin1String("check_out")));
    c.store.useKey(QStringLiteral("regularise"), c.request.header("Idempotency-Key"));
    const QJsonObject made = c.store.create(
        QStringLiteral("missed_checkouts"),
        QJsonObject{{QStringLiteral("requester"), c.creator},
                    {QStringLiteral("date"), date},
                    {QStringLiteral("status"), QStringLiteral("PENDING")},
                    {QStringLiteral("check_in"), body.value(QLatin1String("check_in"))},
                    {QStringLiteral("claimed_check_out"), body.value(QLatin1String("check_out"))},
                    {QStringLiteral("claimed_hours"), in.isValid() && out.isValid() ? std::round(in.secsTo(out) / 36.0) / 100 : 0},
                    {QStringLiteral("reason"), reason},
                    {QStringLiteral("applied_on"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}},
        c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), made.value(QLatin1String("id"))},
                                                 {QStringLiteral("status"), QStringLiteral("PENDING")}});
}

// Whether the signed-in person decides missed check-outs: a super user or a holder of
// hrms_attendance_edit (the sign-in files of the route's "data"), as the decision's route checks.
bool decidesMissedCheckouts(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        // A request without a signed-in name matches nobody, even if the table has a person with
        // an empty username.
        if (c.creator.isEmpty() || p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        // A person without the flag counts as active. An inactive one is turned down before the
        // rights are looked at, super user or not.
        if (!p.value(QLatin1String("is_active")).toBool(true))
            return false;
        // The sign-in data is optional. Without it the permission cannot be read and just the
        // super user flag counts.
        return p.value(QLatin1String("is_superuser")).toBool() ||
               (c.data && c.data->value(c.creator).toObject().value(QLatin1String("user")).toObject()
                              .value(QLatin1String("permissions")).toArray().contains(QStringLiteral("hrms_attendance_edit")));
    }
    return false;
}

// Someone who may not decide gets an empty list with status 200, not a refusal, so the page that
// shows the queue opens with nothing in it.
stub::Response missedQueue(const ViewContext &c)
{
    QJsonArray rows;
    if (!decidesMissedCheckouts(c))
        return stub::Response::json(200, rows);
    const qint64 own = attendance::employeeOf(c.store, c.creator);
    for (const QJsonValue &v : c.store.all(QStringLiteral("missed_checkouts"))) {
        QJsonObject r = v.toObject();
        // Leaves out what is decided, what cannot be tied to an employee and the caller's own. Own
        // requests are recognised both by username and by employee number, as a record may have
        // been filed under another username for the same person.
        if (r.value(QLatin1String("status")).toString() != QLatin1String("PENDING") ||
            r.value(QLatin1String("requester")).toString() == c.creator || !r.value(QLatin1String("employee")).isDouble() ||
            (own > 0 && r.value(QLatin1String("employee")).toInteger() == own))
            continue;
        const QJsonObject person = employees::personFields(c.store, r.value(QLatin1String("employee")).toInteger());
        r.insert(QStringLiteral("full_name"), person.value(QLatin1String("full_name")));
        r.insert(QStringLiteral("username"), person.value(QLatin1String("username")));
        // The times may be stored with India's offset or with none; they go out in UTC in one
        // form. A key the request lacks is not added.
        for (const char *key : {"check_in", "claimed_check_out", "recorded_check_in", "recorded_check_out"})
            if (r.contains(QLatin1String(key)))
                r.insert(QLatin1String(key), indiaTime(r.value(QLatin1String(key)).toString()).toUTC().toString(Qt::ISODate));
        rows.append(r);
    }
    return stub::Response::json(200, rows);
}

// The refusals come in a set order: unknown request, one's own request, already decided, bad
// decision. The state test makes a decision final, as a second one finds a status other than
// PENDING.
stub::Response missedDecide(const ViewContext &c)
{
    const std::optional<QJsonObject> r = c.store.find(QStringLiteral("missed_checkouts"), c.ids.value(0));
    if (!r)
        return notFound();
    // Two tests for "own", by username and by employee number, as in missedQueue; a request that
    // carries no employee number is judged by its username alone.
    if (r->value(QLatin1String("requester")).toString() == c.creator ||
        (r->value(QLatin1String("employee")).isDouble() &&
         r->value(QLatin1String("employee")).toInteger() == attendance::employeeOf(c.store, c.creator)))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You cannot decide your own request.")}});
    if (r->value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("This request is already decided.")}});
    const QString decision = c.request.json().toObject().value(QLatin1String("decision")).toString();
    if (decision != QLatin1String("APPROVED") && decision != QLatin1String("REJECTED"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("The decision is APPROVED or REJECTED.")}});
    c.store.update(QStringLiteral("missed_checkouts"), c.ids.value(0),
                   QJsonObject{{QStringLiteral("status"), decision},
                               {QStringLiteral("remarks"), c.request.json().toObject().value(QLatin1String("remarks"))}});
    const bool approved = decision == QLatin1String("APPROVED");
    // The attendance fields of the answer follow from the decision: an approval reports PRESENT
    // with the hours claimed in the request, a rejection ABSENT with 0.
    return stub::Response::json(200, QJsonObject{{QStringLiteral("status"), decision},
                                                 {QStringLiteral("attendance_status"), approved ? QStringLiteral("PRESENT") : QStringLiteral("ABSENT")},
                                                 {QStringLiteral("attendance_work_hours"), approved ? r->value(QLatin1String("claimed_hours")) : QJsonValue(0)}});
}

// A celebration's wishes: GET celebrations/comments/?employee_code=&kind= (the thread, named
// from the employee master), POST celebrations/comments/ (a comment added, its count on the
// home) and POST celebrations/react/ {employee_code, kind, emoji} (the caller's reaction set or
// changed; the same emoji again takes it back).
namespace {

// The comments of one celebration, told apart by employee code and kind together, since one person
// can have a birthday and a work anniversary. They keep the store's order.
QJsonArray celebrationThread(const RecordStore &store, const QString &code, const QString &kind)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(QStringLiteral("celebration_comments"))) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("employee_code")).toString() != code || r.value(QLatin1String("kind")).toString() != kind)
            continue;
        // The name is looked up at reading time and not stored with the comment: first in the
        // employee records, then in the people table, and failing both the username is shown,
        // which is what signedInName falls back to.
        QString name;
        for (const QJsonValue &e : store.all(QStringLiteral("hr_employee_records")))
            if (e.toObject().value(QLatin1String("username")) == r.value(QLatin1String("username")))
                name = e.toObject().value(QLatin1String("full_name")).toString();
        if (name.isEmpty())
            name = signedInName(store, r.value(QLatin1String("username")).toString());
        out.append(QJsonObject{{QStringLiteral("full_name"), name},
                               {QStringLiteral("username"), r.value(QLatin1String("username"))},
                               {QStringLiteral("created_at"), indiaTime(r.value(QLatin1String("created_at"))).toUTC().toString(Qt::ISODate)},
                               {QStringLiteral("text"), r.value(QLatin1String("text"))}});
    }
    return out;
}

// Calls edit on the home's wishes of that celebration; false when there is none.
bool editWishes(const ViewContext &c, const QString &code, const QString &kind, const std::function<void(QJsonObject &)> &edit)
{
    // Qt's JSON values are copies, so a change deep inside the home has to be put back level by
    // level: wishes into the person, the person into the list, the list into the announcements,
    // and those into the store. Skipping one level would lose the edit without an error.
    const QJsonArray homes = c.store.all(QStringLiteral("hrms_home"));
    if (homes.isEmpty())
        return false;
    QJsonObject home = homes.first().toObject();
    QJsonObject announcements = home.value(QLatin1String("announcements")).toObject();
    // Whatever is not BIRTHDAY is looked up among the work anniversaries; wishState makes the same
    // choice, so a change and the read after it meet in the same list.
    const QString list = kind == QLatin1String("BIRTHDAY") ? QStringLiteral("birthdays") : QStringLiteral("work_anniversaries");
    QJsonArray people = announcements.value(list).toArray();
    for (qsizetype i = 0; i < people.size(); ++i) {
        QJsonObject person = people.at(i).toObject();
        if (person.value(QLatin1String("employee_code")).toString() != code)
            continue;
        QJsonObject wishes = person.value(QLatin1String("wishes")).toObject();
        // The callback runs at most once, on the first person with this code. When nobody matches
        // it does not run and nothing is written, which the callers turn into a 404.
        edit(wishes);
        person.insert(QStringLiteral("wishes"), wishes);
        people.replace(i, person);
        announcements.insert(list, people);
        c.store.update(QStringLiteral("hrms_home"), home.value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("announcements"), announcements}});
        return true;
    }
    return false;
}

// A celebration's wishes as one caller reads them: "my_reaction" is that caller's own, kept
// per person in "reacted_by".
QJsonObject wishesFor(QJsonObject wishes, const QString &user)
{
    // Works on its own copy of the wishes: the map of who reacted with what is dropped and the
    // caller's entry put in its place. A caller who has not reacted gets an explicit null.
    const QJsonValue mine = wishes.value(QLatin1String("reacted_by")).toObject().value(user);
    wishes.remove(QStringLiteral("reacted_by"));
    wishes.insert(QStringLiteral("my_reaction"), mine.isString() ? mine : QJsonValue(QJsonValue::Null));
    return wishes;
}

// The wish state every celebration answer carries: the home's reactions, the caller's own and
// the comment count, with the thread.
QJsonObject wishState(const ViewContext &c, const QString &code, const QString &kind)
{
    // Reads the store afresh, so the views that have just written call it last to answer with the
    // new state. A celebration the home does not list still gives a count and a thread, without
    // reactions.
    QJsonObject state;
    const QJsonArray homes = c.store.all(QStringLiteral("hrms_home"));
    const QString list = kind == QLatin1String("BIRTHDAY") ? QStringLiteral("birthdays") : QStringLiteral("work_anniversaries");
    if (!homes.isEmpty())
        for (const QJsonValue &p : homes.first().toObject().value(QLatin1String("announcements")).toObject().value(list).toArray())
            if (p.toObject().value(QLatin1String("employee_code")).toString() == code)
                state = wishesFor(p.toObject().value(QLatin1String("wishes")).toObject(), c.creator);
    const QJsonArray thread = celebrationThread(c.store, code, kind);
    // The count is taken from the thread itself and overwrites the one stored with the wishes, so
    // the number and the list in one answer agree.
    state.insert(QStringLiteral("comment_count"), int(thread.size()));
    state.insert(QStringLiteral("comments"), thread);
    return state;
}

} // namespace

stub::Response celebrationComments(const ViewContext &c)
{
    // Reading changes nothing, and an employee code without a celebration is no error here: it
    // answers with count 0 and an empty thread.
    return stub::Response::json(200, wishState(c, c.request.query.queryItemValue(QStringLiteral("employee_code")),
                                               c.request.query.queryItemValue(QStringLiteral("kind"))));
}

stub::Response celebrationComment(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString code = body.value(QLatin1String("employee_code")).toString();
    const QString kind = body.value(QLatin1String("kind")).toString();
    const QString text = body.value(QLatin1String("text")).toString().trimmed();
    if (text.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Write a wish.")}});
    const QByteArray key = c.request.header("Idempotency-Key");
    // A resend gets the present state with the status of the first attempt and adds no second
    // comment.
    if (c.store.keyUsed(QStringLiteral("celebration-comment"), key))
        return stub::Response::json(201, wishState(c, code, kind));
    // The comment itself is not stored yet, hence the + 1: with two comments in the thread the
    // home is given 3. The home is edited first because that is what shows whether the celebration
    // exists; the other way round, a comment for none would be left in the store.
    const int count = int(celebrationThread(c.store, code, kind).size()) + 1;
    if (!editWishes(c, code, kind, [count](QJsonObject &w) { w.insert(QStringLiteral("comment_count"), count); }))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No such celebration today.")}});
    // Marked once the celebration has been found, so a request that ended in 404 can be repeated
    // with the same key.
    c.store.useKey(QStringLiteral("celebration-comment"), key);
    c.store.create(QStringLiteral("celebration_comments"),
                   QJsonObject{{QStringLiteral("employee_code"), code}, {QStringLiteral("kind"), kind},
                               {QStringLiteral("username"), c.creator}, {QStringLiteral("text"), text},
                               {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    return stub::Response::json(201, wishState(c, code, kind));
}

// Keeps one reaction per person. The earlier one is taken off first, then the new one is counted
// unless it is the same. Suppose the caller holds A (count 1) and sends B: A falls to 0 and is
// removed, B is added with 1. Sending B again takes it off and leaves the caller without a
// reaction.
stub::Response celebrationReact(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString emoji = body.value(QLatin1String("emoji")).toString();
    if (emoji.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Pick a reaction.")}});
    const bool found = editWishes(c, body.value(QLatin1String("employee_code")).toString(), body.value(QLatin1String("kind")).toString(),
                                  [&](QJsonObject &w) {
        QJsonArray reactions = w.value(QLatin1String("reactions")).toArray();
        QJsonObject reactedBy = w.value(QLatin1String("reacted_by")).toObject();
        const QString mine = reactedBy.value(c.creator).toString();
        // Moves the count of one emoji by one step. An entry that reaches 0 is removed so that the
        // home shows no empty reactions; an emoji not in the list is added when counting up and
        // ignored when counting down.
        const auto bump = [&](const QString &e, int by) {
            for (qsizetype i = 0; i < reactions.size(); ++i) {
                QJsonObject r = reactions.at(i).toObject();
                if (r.value(QLatin1String("emoji")).toString() != e)
                    continue;
                r.insert(QStringLiteral("count"), r.value(QLatin1String("count")).toInt() + by);
                if (r.value(QLatin1String("count")).toInt() <= 0)
                    reactions.removeAt(i);
                else
                    reactions.replace(i, r);
                // The search must end here, since the list may just have been shortened by the
                // removal.
                return;
            }
            if (by > 0)
                reactions.append(QJsonObject{{QStringLiteral("emoji"), e}, {QStringLiteral("count"), by}});
        };
        if (!mine.isEmpty())
            bump(mine, -1);
        // Compared with the reaction read before the counts were changed, so the choice between
        // changing and taking back does not depend on the bumps.
        const bool takeBack = mine == emoji;
        if (!takeBack)
            bump(emoji, 1);
        w.insert(QStringLiteral("reactions"), reactions);
        if (takeBack)
            reactedBy.remove(c.creator);
        else
            reactedBy.insert(c.creator, emoji);
        w.insert(QStringLiteral("reacted_by"), reactedBy);
        // The caller's own reaction belongs in an answer, not in the shared record, where it would
        // be shown to everybody; wishesFor works it out from reacted_by.
        w.remove(QStringLiteral("my_reaction"));
    });
    if (!found)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No such celebration today.")}});
    return stub::Response::json(200, wishState(c, body.value(QLatin1String("employee_code")).toString(),
                                               body.value(QLatin1String("kind")).toString()));
}

// GET dashboard/: the home's record with today's attendance and the annual leave left taken
// from the days and the balances ("<collection>" holds the home, "attendance_days" and
// "leave_balances" the rest).
stub::Response hrmsDashboard(const ViewContext &c)
{
    // Starts from the stored home and replaces what depends on the day or the caller: the wishes,
    // the attendance summary and the "me" block. The changes are made on a copy, so the stored
    // home keeps its shape and the next caller starts from the same record.
    const QJsonArray homes = c.store.all(c.collection);
    QJsonObject home = homes.isEmpty() ? QJsonObject() : homes.first().toObject();
    home.remove(QStringLiteral("id"));
    const QDate today = RecordStore::indiaToday();
    home.insert(QStringLiteral("date"), today.toString(Qt::ISODate));
    QJsonObject announcements = home.value(QLatin1String("announcements")).toObject();
    // Each person's wishes are reduced to what this caller may read of them, as in the comment
    // views; a person without wishes is passed on unchanged.
    for (const QString list : {QStringLiteral("birthdays"), QStringLiteral("work_anniversaries")}) {
        QJsonArray people = announcements.value(list).toArray();
        for (qsizetype i = 0; i < people.size(); ++i) {
            QJsonObject person = people.at(i).toObject();
            if (person.contains(QLatin1String("wishes")))
                person.insert(QStringLiteral("wishes"), wishesFor(person.value(QLatin1String("wishes")).toObject(), c.creator));
            people.replace(i, person);
        }
        announcements.insert(list, people);
    }
    home.insert(QStringLiteral("announcements"), announcements);
    // The day's figures are the breakdown's people counted.
    home.insert(QStringLiteral("attendance_summary"), people::attendanceSummary(c.store, today));
    // "me" is the signed-in person's own: their employee record and their own day of today
    // (the route's "extra" "days" names where their punches are kept).
    QJsonObject me = home.value(QLatin1String("me")).toObject();
    // Everything under "me" hangs on this number. At 0 or less the name comes from the people
    // table, the employee code is empty, the leave block is empty and a day kept in the register
    // is not looked for.
    const qint64 employee = attendance::employeeOf(c.store, c.creator);
    const QJsonObject person = employees::personFields(c.store, employee);
    me.insert(QStringLiteral("has_employee_profile"), employee > 0);
    me.insert(QStringLiteral("full_name"), employee > 0
                                               ? person.value(QLatin1String("full_name"))
                                               : QJsonValue(signedInName(c.store, c.creator)));
    me.insert(QStringLiteral("employee_code"),
              employee > 0 ? person.value(QLatin1String("employee_code")) : QJsonValue(QString()));
    const QString daysOf =
        c.extra.value(QLatin1String("days")).toString(QStringLiteral("attendance_days"));
    const bool ofRegister = daysOf == QLatin1String("register_days");
    QJsonObject attendance;
    // Without an employee record the register is not searched at all: a register day that names no
    // employee reads 0 too and could pass for the caller's.
    for (const QJsonValue &v : employee > 0 || !ofRegister ? c.store.all(daysOf) : QJsonArray()) {
        const QJsonObject d = v.toObject();
        if (d.value(QLatin1String("date")).toString() != today.toString(Qt::ISODate) ||
            (ofRegister && d.value(QLatin1String("employee")).toInteger() != employee))
            continue;
        // The fields of the day are copied one by one, so its id and locations stay out of the
        // home. No day today leaves an empty object, which stands for "not checked in". The
        // standard nine hours and the overtime of 0 are fixed values, not worked out.
        attendance = QJsonObject{{QStringLiteral("check_in"), d.value(QLatin1String("check_in"))},
                                 {QStringLiteral("check_out"), d.value(QLatin1String("check_out"))},
                                 {QStringLiteral("is_late"), d.value(QLatin1String("is_late"))},
                                 {QStringLiteral("late_by_minutes"), d.value(QLatin1String("late_by_minutes"))},
                                 {QStringLiteral("on_break"), onBreak(d)},
                                 {QStringLiteral("breaks"), d.value(QLatin1String("breaks"))},
                                 {QStringLiteral("work_hours"), d.value(QLatin1String("work_hours"))},
                                 {QStringLiteral("standard_work_hours"), 9},
                                 {QStringLiteral("overtime_hours"), 0}};
    }
    me.insert(QStringLiteral("attendance"), attendance);
    // The home's leave figures are the person's own; without an employee record there are none.
    QJsonObject leave = employee > 0 ? me.value(QLatin1String("leave")).toObject() : QJsonObject();
    for (const QJsonValue &b :
         leaveBalancesOf(c.store, c.creator, RecordStore::indiaToday().year())) {
        // The home shows one type of leave, picked by its exact name. If the balances hold none of
        // that name, the figures already in the leave block stay.
        if (b.toObject().value(QLatin1String("leave_type_name")) == QJsonValue(QStringLiteral("Annual Leave"))) {
            leave.insert(QStringLiteral("remaining"), b.toObject().value(QLatin1String("balance")));
            leave.insert(QStringLiteral("annual_total"), b.toObject().value(QLatin1String("allocated")));
        }
    }
    me.insert(QStringLiteral("leave"), leave);
    home.insert(QStringLiteral("me"), me);
    return stub::Response::json(c.status, home);
}

// Declared ahead of its definition, which stands with the approvals inbox further down, because
// crmStats counts its pending rows.
QJsonArray approvalRequests(const RecordStore &store, const QString &collection);

// GET crm/stats/: the CRM home's figures, worked out from the records they sum: the stock
// desk's batches, the approvals queue, the stamp duty still due and the sales register
// (payments as the home's record gives them).
stub::Response crmStats(const ViewContext &c)
{
    // The stored home supplies the figures that are not derived, such as the payments; the keys
    // inserted at the end overwrite the derived ones. No figure is kept between calls, so each
    // answer follows the records as they stand.
    const QJsonArray homes = c.store.all(c.collection);
    QJsonObject stats = homes.isEmpty() ? QJsonObject() : homes.first().toObject();
    stats.remove(QStringLiteral("id"));
    QSet<QString> products;
    double available = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("stock_batches"))) {
        const QJsonObject batch = stock::batchWithFigures(c.store, v.toObject());
        // A set of names, so a product held in three batches counts once, while the stock of all
        // three is added up.
        products.insert(batch.value(QLatin1String("product")).toString());
        available += numberOf(batch.value(QLatin1String("qty_available_for_sale")));
    }
    int approvals = 0;
    // Counts the pending requests of all kinds without asking what the caller may decide, so the
    // tile can show more than the person's own queue lists.
    for (const QJsonValue &v : approvalRequests(c.store, QStringLiteral("approvals")))
        approvals += v.toObject().value(QLatin1String("status")) == QJsonValue(QStringLiteral("PENDING"));
    int stampCount = 0;
    double stampDue = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("stamp_duty"))) {
        const QJsonObject r = v.toObject();
        const double due = numberOf(r.value(QLatin1String("pending_stamp")));
        // A row counts when it is open and has an amount due; a row with nothing left to pay is
        // passed over even if it was not marked as settled.
        if (!r.value(QLatin1String("settled")).toBool() && due > 0) {
            ++stampCount;
            stampDue += due;
        }
    }
    int sales = 0;
    double salesAmount = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("share_sales"))) {
        const QJsonObject r = v.toObject();
        // Sales in the recycle bin and records without a numeric id count neither in the number
        // nor in the amount.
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
    // Settles the items one after the other and reports on each. A refused item does not stop the
    // rest or undo earlier ones, so the route's status can come with failed_count above 0 and the
    // client has to read the results.
    const QJsonArray items = c.request.json().toObject().value(QLatin1String("items")).toArray();
    if (items.isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("message"), QStringLiteral("Pick the deals to settle.")}});
    QJsonArray results;
    int settled = 0;
    double amount = 0;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        // Starts as a failure and names the deal as it was sent, so that even an item without a
        // match can be found again in the answer; "ok" turns true after the write.
        QJsonObject result{{QStringLiteral("ok"), false},
                           {QStringLiteral("deal_type"), item.value(QLatin1String("deal_type"))},
                           {QStringLiteral("deal_id"), item.value(QLatin1String("deal_id"))},
                           {QStringLiteral("deal_code"), item.value(QLatin1String("deal_code"))}};
        std::optional<QJsonObject> row;
        // The rows are read again for each item. If a deal is named twice in one call, the second
        // finds it settled and is told that nothing is due, so the amount is not counted double.
        for (const QJsonValue &r : c.store.all(c.collection)) {
            const QJsonObject o = r.toObject();
            // The id alone is not enough, as deals of different types are told apart by deal_type.
            // The comparison is of JSON values, so an id sent as "12" does not match a stored 12.
            if (o.value(QLatin1String("deal_id")) == item.value(QLatin1String("deal_id")) &&
                o.value(QLatin1String("deal_type")) == item.value(QLatin1String("deal_type")))
                row = o;
        }
        const double due = row ? numberOf(row->value(QLatin1String("pending_stamp"))) : 0;
        const QString refusal = row ? row->value(QLatin1String("settle_refusal")).toString() : QString();
        // "Nothing is due" is tested before the stored refusal, so a row already settled says so
        // even if it also carries a refusal.
        if (!row || row->value(QLatin1String("settled")).toBool() || due <= 0) {
            result.insert(QStringLiteral("error"), QStringLiteral("Nothing is due on this deal."));
        } else if (!refusal.isEmpty()) {
            result.insert(QStringLiteral("error"), refusal);
        } else {
            // The due amount moves from pending to paid: 100 paid and 250 pending become 350 and
            // 0. Together with the flag this takes the row out of the home's stamp figures.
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
    // Starts from the stored lists and adds the clients that appear in sales alone. The set of
    // known ids is filled from the record first, so a client kept there retains its own details
    // and a sale does not add it a second time.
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
        // A sale without a numeric client id cannot be told apart from others and is skipped, as
        // is one in the recycle bin. A client known from deleted sales alone is therefore not
        // listed.
        if (!id.isDouble() || known.contains(id.toInteger()) || sale.value(QLatin1String("is_deleted")).toBool())
            continue;
        known.insert(id.toInteger());
        // The first sale that names the client supplies name and code. A missing code becomes
        // empty text, so the key is there for every client added this way.
        clients.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), sale.value(QLatin1String("client_name"))},
                                   {QStringLiteral("code"), sale.value(QLatin1String("client_code")).toString()}});
    }
    parties.insert(QStringLiteral("clients"), clients);
    return stub::Response::json(c.status, parties);
}

// GET clients/?count=1: {"count"} of the clients the entity list names (the CRM home's tile).
stub::Response crmClientCount(const ViewContext &c)
{
    // Counts by reading back the entity answer instead of repeating its rules, so the tile and the
    // list cannot drift apart.
    const stub::Response all = crmEntities(c);
    const qsizetype n = QJsonDocument::fromJson(all.body).object().value(QLatin1String("clients")).toArray().size();
    return stub::Response::json(200, QJsonObject{{QStringLiteral("count"), n}});
}

// GET reports/margin/: the approved and reversed sales bought at a known rate, each with its
// margin: profit_loss = (landing_rate_to_client − buy_rate) × quantity.
stub::Response salesMargin(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject sale = v.toObject();
        const QString status = sale.value(QLatin1String("status")).toString();
        const QJsonValue buy = sale.value(QLatin1String("buy_rate"));
        // The buying rate must be there as a number or as text; without it no margin can be given,
        // and the sale is left out rather than shown with a margin of 0.
        if ((status != u"APPROVED" && status != u"REVERSED") || !(buy.isDouble() || buy.isString()) ||
            sale.value(QLatin1String("is_deleted")).toBool())
            continue;
        const double rate = buy.isString() ? buy.toString().toDouble() : buy.toDouble();
        const QJsonValue landing = sale.value(QLatin1String("landing_rate_to_client"));
        const double sell = landing.isString() ? landing.toString().toDouble() : landing.toDouble();
        const QJsonValue qty = sale.value(QLatin1String("quantity"));
        const double quantity = qty.isString() ? qty.toString().toDouble() : qty.toDouble();
        // Rounded to two decimals after multiplying: sold at 120.5, bought at 100, quantity 10
        // gives 205. A sale below the buying rate gives a negative figure.
        sale.insert(QStringLiteral("profit_loss"), std::round((sell - rate) * quantity * 100) / 100);
        const QString delivered = sale.value(QLatin1String("delivery_date")).toString();
        // A missing date becomes empty text in this field and null in the ISO one, whose value is
        // otherwise the first ten characters, the date without its time.
        sale.insert(QStringLiteral("delivery_date"), delivered);
        sale.insert(QStringLiteral("delivery_date_iso"), delivered.isEmpty() ? QJsonValue() : QJsonValue(delivered.left(10)));
        rows.append(sale);
    }
    return stub::Response::json(200, rows);
}

// GET sale-clients/?q=: the entity list's clients whose name, code, PAN or mobile holds q, as the sale
// form picks them ({id, name, client_code, pan_no}).
stub::Response saleClients(const ViewContext &c)
{
    // An empty q returns all clients. The list is read back from crmEntities, so it holds the
    // clients known from sales as well; those have neither PAN nor mobile and are found by name or
    // code.
    const QString q = c.request.query.queryItemValue(QStringLiteral("q")).trimmed();
    const QJsonObject entities = QJsonDocument::fromJson(crmEntities(c).body).object();
    QJsonArray rows;
    for (const QJsonValue &v : entities.value(QLatin1String("clients")).toArray()) {
        const QJsonObject client = v.toObject();
        const QString name = client.value(QLatin1String("name")).toString();
        const QString code = client.value(QLatin1String("code")).toString();
        QString pan = client.value(QLatin1String("pan")).toString();
        // The PAN may stand under either of two keys; the row sends it as pan_no, and as null when
        // neither has one.
        if (pan.isEmpty())
            pan = client.value(QLatin1String("pan_no")).toString();
        QString mobile;
        // Only the digits are kept, so a stored "+91 90000 00001" is found by typing "90000000".
        // Text without digits leaves it empty, and the search then skips the mobile.
        for (const QChar ch : client.value(QLatin1String("mobile")).toString())
            if (ch.isDigit())
                mobile.append(ch);
        const bool found = name.contains(q, Qt::CaseInsensitive) || code.contains(q, Qt::CaseInsensitive) ||
                           pan.contains(q, Qt::CaseInsensitive) || (!mobile.isEmpty() && mobile.contains(q));
        if (!q.isEmpty() && !found)
            continue;
        rows.append(QJsonObject{{QStringLiteral("id"), client.value(QLatin1String("id"))},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("client_code"), code},
                                {QStringLiteral("pan_no"), pan.isEmpty() ? QJsonValue() : QJsonValue(pan)}});
    }
    return stub::Response::json(200, rows);
}

// ---- People: one table serves the user directory, the impersonation directory and names.

QString nameOf(const QJsonObject &person)
{
    return person.value(QLatin1String("full_name")).toString();
}

// GET users-management/: the people in the user directory's shape.
stub::Response usersDirectory(const ViewContext &c)
{
    // The names are gathered in a first pass so that a row can name someone who stands later in
    // the table, such as a manager added after the employee.
    QHash<qint64, QString> names;
    const QJsonArray people = c.store.all(c.collection);
    for (const QJsonValue &v : people)
        names.insert(v.toObject().value(QLatin1String("id")).toInteger(), nameOf(v.toObject()));
    QJsonArray rows;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        // The stored "directory" part is the base of the row, and the person's own fields are
        // written over it, so a stale copy of the name or the username in it cannot show.
        QJsonObject row = p.value(QLatin1String("directory")).toObject();
        row.insert(QStringLiteral("id"), p.value(QLatin1String("id")));
        row.insert(QStringLiteral("username"), p.value(QLatin1String("username")));
        row.insert(QStringLiteral("full_name"), nameOf(p));
        row.insert(QStringLiteral("allowed_portals"), p.value(QLatin1String("portals")));
        row.insert(QStringLiteral("is_active"), p.value(QLatin1String("is_active")));
        row.insert(QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")));
        // Every *_id of the row names its person by the same table.
        const QStringList keys = row.keys();
        // Runs over a list of keys taken beforehand, since the loop adds keys to the row it is
        // reading.
        for (const QString &key : keys) {
            // manager_id 12 adds manager_name with the name of person 12, empty if the table has
            // none. The plain "id" has no underscore and gets no name.
            if (key.endsWith(QLatin1String("_id")) && row.value(key).isDouble())
                row.insert(key.chopped(3) + QStringLiteral("_name"), names.value(row.value(key).toInteger()));
        }
        rows.append(row);
    }
    return stub::Response::json(c.status, rows);
}

// GET impersonate/users/: the same people in the impersonation directory's shape.
// POST auth/refresh/ {refresh}: a new access token for the active person the refresh token
// names (the tokens are unsigned fixtures: the same claims, marked as an access token); 401 for
// a token that names nobody of the people table.
stub::Response tokenRefresh(const ViewContext &c)
{
    // Splits the token into its three dot-separated parts and reads the claims from the middle
    // one. When the parts are not three or the middle one does not decode, the claims stay empty,
    // no username is found, and the call ends in the same 401 as an unknown person.
    const QStringList parts = c.request.json().toObject().value(QLatin1String("refresh")).toString().split(QLatin1Char('.'));
    // Tokens use the URL alphabet of base64 and drop the padding. The same options serve for
    // reading and writing, so the new token has the form of the old one.
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    QJsonObject claims;
    if (parts.size() == 3)
        if (const auto payload = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(), options | QByteArray::AbortOnBase64DecodingErrors))
            claims = QJsonDocument::fromJson(*payload).object();
    const QString user = claims.value(QLatin1String("username")).toString();
    bool known = false;
    // The person is looked up on each refresh, so someone deactivated since signing in gets no new
    // token. A person without the flag counts as active.
    for (const QJsonValue &v : c.store.all(c.collection))
        known = known || (!user.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == user &&
                          v.toObject().value(QLatin1String("is_active")).toBool(true));
    if (!known)
        return stub::Response::json(401, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Token is invalid or expired")},
                                                     {QStringLiteral("code"), QStringLiteral("token_not_valid")}});
    claims.insert(QStringLiteral("token_type"), QStringLiteral("access"));
    // The first and the third part are carried over as they came; the middle one is encoded again
    // with the changed token_type.
    const QString access = parts.at(0) + QLatin1Char('.') +
                           QString::fromLatin1(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(options)) +
                           QLatin1Char('.') + parts.at(2);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("access"), access}});
}

stub::Response impersonationDirectory(const ViewContext &c)
{
    // The refusal is returned as it is, before any person is read from the store.
    if (const auto refused = impersonation::refusedUnlessSuper(c))
        return *refused;
    QJsonArray users;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject p = v.toObject();
        const bool active = p.value(QLatin1String("is_active")).toBool();
        // The stored "impersonation" part is the base, and the account's own fields are written
        // over it, as in usersDirectory.
        QJsonObject u = p.value(QLatin1String("impersonation")).toObject();
        u.insert(QStringLiteral("id"), p.value(QLatin1String("id")));
        u.insert(QStringLiteral("username"), p.value(QLatin1String("username")));
        u.insert(QStringLiteral("display_name"), nameOf(p));
        u.insert(QStringLiteral("email"), p.value(QLatin1String("email")));
        u.insert(QStringLiteral("is_active"), active);
        u.insert(QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")));
        u.insert(QStringLiteral("portals"), p.value(QLatin1String("portals")));
        // Comes last so that it overrides what the stored part says: a disabled account cannot be
        // impersonated, whatever reason or permission was kept for it.
        if (!active) {
            u.insert(QStringLiteral("can_impersonate"), false);
            u.insert(QStringLiteral("blocked_reason"), QStringLiteral("Account is disabled"));
        }
        users.append(u);
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("users"), users},
                                                      {QStringLiteral("open_session"),
                                                       impersonation::openSessionOf(c.store, c.creator)}});
}

// PATCH share-purchases/{id}/edit-charges/: the charges worked out again (purchase_charges.h,
// with the route's "tds" data file) and written on the purchase.
stub::Response purchaseEditCharges(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return notFound();
    // The shared data files are copied so that the live purchases can be put among them without
    // changing them for other requests. The calculation then works from the records as the store
    // holds them now.
    DataFiles data;
    if (c.data)
        data = *c.data;
    data.insert(QStringLiteral("purchases"), c.store.all(c.collection));
    stub::Response answer = purchase_charges::editCharges(c.request, data);
    // A refusal of the calculation goes to the client unchanged, and the purchase is not written.
    if (answer.status != 200)
        return answer;
    QJsonObject charges = QJsonDocument::fromJson(answer.body).object();
    // The answer serves two purposes. The client gets it whole, while the id and the message are
    // taken out of what is written on the purchase.
    charges.remove(QStringLiteral("id"));
    charges.remove(QStringLiteral("message"));
    if (const auto record = c.store.find(c.collection, c.ids.first())) {
        // What is left to pay follows the new dues.
        const double paid = numberOf(record->value(QLatin1String("already_paid")));
        charges.insert(QStringLiteral("remaining_vendor"),
                       std::round((numberOf(charges.value(QLatin1String("due_payment_vendor"))) - paid) * 100) / 100);
        charges.insert(QStringLiteral("remaining_tds"), charges.value(QLatin1String("vendor_tds_amount")));
        charges.insert(QStringLiteral("remaining_stamp"), charges.value(QLatin1String("stamp_duty_value")));
    }
    c.store.update(c.collection, c.ids.first(), charges);
    return answer;
}

// ---- The approvals inbox: its own requests, one PAYMENT request per pending payment group
// ("payments"), and one PURCHASE request per purchase that is pending or was decided
// ("share_purchases"), so the inbox, the approval desks and the CRM home count the same.

QDate indiaDayOf(const QString &text)
{
    // A moment is turned to its India day: 2025-03-01T20:00:00Z gives 2 March. Text that does not
    // parse as a moment is tried as a date by its first ten characters, and if that fails the
    // result is an invalid date, which the callers test for.
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    return at.isValid() ? at.toUTC().addSecs(5 * 3600 + 1800).date() : QDate::fromString(text.left(10), Qt::ISODate);
}

// A request's waiting and turnaround, from its dates: a pending one's whole India days since it
// was raised, a decided one's hours from raised to decided.
QJsonObject withTimes(QJsonObject r, QDate today)
{
    // Stored values are removed first, since an age saved yesterday is wrong today. Afterwards a
    // pending request has age_days and a decided one at most turnaround_hours; inboxKeeps relies
    // on the missing age to tell them apart.
    r.remove(QStringLiteral("age_days"));
    r.remove(QStringLiteral("turnaround_hours"));
    const QString requested = r.value(QLatin1String("requested_at")).toString();
    if (r.value(QLatin1String("status")).toString() == QLatin1String("PENDING")) {
        const QDate day = indiaDayOf(requested);
        // Whole calendar days in India: raised on 2 March and read on 5 March gives 3, whatever
        // the hours. A request dated in the future gives 0, as does one without a readable date.
        r.insert(QStringLiteral("age_days"), day.isValid() ? std::max<qint64>(0, day.daysTo(today)) : 0);
        return r;
    }
    // Elapsed time in tenths of an hour: 90 minutes are 5400 s, 15 tenths, so 1.5. If either
    // moment cannot be read the field is left out, and the report does not count the request in
    // its average.
    const QDateTime from = QDateTime::fromString(requested, Qt::ISODate);
    const QDateTime to = QDateTime::fromString(r.value(QLatin1String("decided_at")).toString(), Qt::ISODate);
    if (from.isValid() && to.isValid())
        r.insert(QStringLiteral("turnaround_hours"), std::round(from.secsTo(to) / 360.0) / 10.0);
    return r;
}

// Gives a purchase the shape of an inbox request. The decision fields are added when it has been
// decided, and a reason when it was rejected, so a pending one carries no empty decision.
QJsonObject purchaseRequest(const QJsonObject &p)
{
    const QString status = p.value(QLatin1String("status")).toString();
    QJsonObject item{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                     {QStringLiteral("kind"), QStringLiteral("PURCHASE")},
                     {QStringLiteral("code"), p.value(QLatin1String("deal_code"))},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("party_name"), p.value(QLatin1String("supplier_name"))},
                     {QStringLiteral("amount"), p.value(QLatin1String("total_buy_payment"))},
                     {QStringLiteral("deal_type"), QStringLiteral("BUY")},
                     {QStringLiteral("requested_by"), p.value(QLatin1String("created_by_name"))},
                     {QStringLiteral("requested_at"), p.value(QLatin1String("created_at"))}};
    if (status == QLatin1String("PENDING"))
        return item;
    item.insert(QStringLiteral("decided_by"), p.value(QLatin1String("decided_by")));
    item.insert(QStringLiteral("decided_at"), p.value(QLatin1String("decided_at")));
    if (status == QLatin1String("REJECTED"))
        item.insert(QStringLiteral("reason"), p.value(QLatin1String("rejection_reason")));
    return item;
}

// Builds the whole inbox afresh: the collection's own requests, then payments, onboardings,
// profile edits and purchases from their own collections, each brought to the same keys. Times are
// added at the end and the rows sorted. As nothing is copied into the inbox, a decision at one of
// those desks shows on the next read.
QJsonArray approvalRequests(const RecordStore &store, const QString &collection)
{
    QJsonArray items;
    // These kinds are built from their own collections below. Rows of such a kind in the inbox
    // collection are dropped, as the same request would otherwise be listed twice.
    static const QStringList derived{QStringLiteral("PURCHASE"), QStringLiteral("PAYMENT"),
                                     QStringLiteral("ONBOARDING"), QStringLiteral("PROFILE_EDIT")};
    for (const QJsonValue &v : store.all(collection)) {
        if (!derived.contains(v.toObject().value(QLatin1String("kind")).toString()))
            items.append(v);
    }
    for (const QJsonValue &v : payments::pendingGroupRequests(store, QStringLiteral("payments")))
        items.append(v);
    // The onboarding desk's pending submissions and the edit requests.
    static const QHash<QString, QString> prefixes{{QStringLiteral("CLIENT"), QStringLiteral("CL-")},
                                                  {QStringLiteral("ASSOCIATE"), QStringLiteral("BA-")},
                                                  {QStringLiteral("INTRODUCER"), QStringLiteral("IN-")}};
    for (const QJsonValue &v : store.all(QStringLiteral("onboarding_approvals"))) {
        const QJsonObject o = v.toObject();
        // Decided submissions are left out, unlike purchases, which stay in the inbox after their
        // decision.
        if (o.value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
            continue;
        const QString type = o.value(QLatin1String("type")).toString();
        // The code is the type's prefix and the id padded to four digits: client 42 gives
        // "CL-0042". A type without a prefix gives the digits alone. onboard_as is set for a
        // client who is also an associate, and inboxKeeps prefers it to the type.
        items.append(QJsonObject{
            {QStringLiteral("id"), o.value(QLatin1String("id"))},
            {QStringLiteral("kind"), QStringLiteral("ONBOARDING")},
            {QStringLiteral("code"), prefixes.value(type) + QStringLiteral("%1").arg(o.value(QLatin1String("id")).toInteger(), 4, 10, QLatin1Char('0'))},
            {QStringLiteral("status"), QStringLiteral("PENDING")},
            {QStringLiteral("party_name"), o.value(QLatin1String("lead_name"))},
            {QStringLiteral("onboarding_type"), type},
            {QStringLiteral("onboard_as"), o.value(QLatin1String("is_associate_client")).toBool() ? QStringLiteral("ASSOCIATE_CLIENT") : QString()},
            {QStringLiteral("product"), o.value(QLatin1String("product"))},
            {QStringLiteral("pan_no"), o.value(QLatin1String("pan_no"))},
            {QStringLiteral("requested_by"), o.value(QLatin1String("requested_by")).toString(QStringLiteral("LMS"))},
            {QStringLiteral("requested_at"), o.value(QLatin1String("submitted_at"))}});
    }
    for (const QJsonValue &v : store.all(QStringLiteral("edit_requests"))) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
            continue;
        QJsonArray fields;
        // Turns the labels of the edit form into field keys: "Bank Account" becomes
        // "bank_account".
        for (const QJsonValue &f : e.value(QLatin1String("changed_fields")).toArray())
            fields.append(f.toString().toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        // The label BA is written out as Associate here, before mayDecide reads it; that function
        // looks for "Client", which passes through unchanged.
        items.append(QJsonObject{
            {QStringLiteral("id"), e.value(QLatin1String("id"))},
            {QStringLiteral("kind"), QStringLiteral("PROFILE_EDIT")},
            {QStringLiteral("code"), e.value(QLatin1String("party_code"))},
            {QStringLiteral("status"), QStringLiteral("PENDING")},
            {QStringLiteral("party_name"), e.value(QLatin1String("party_name"))},
            {QStringLiteral("party_type_label"), e.value(QLatin1String("party_type_label")).toString() == QLatin1String("BA")
                                                     ? QStringLiteral("Associate") : e.value(QLatin1String("party_type_label")).toString()},
            {QStringLiteral("changed_fields"), fields},
            {QStringLiteral("pan_no"), e.value(QLatin1String("pan_no"))},
            {QStringLiteral("requested_by"), e.value(QLatin1String("requested_by"))},
            {QStringLiteral("requested_at"), e.value(QLatin1String("requested_at"))}});
    }
    for (const QJsonValue &v : store.all(QStringLiteral("share_purchases"))) {
        const QJsonObject p = v.toObject();
        const QString status = p.value(QLatin1String("status")).toString();
        // Purchases in the bin and those in a state other than the three, such as a reversed one,
        // are no approval requests.
        if (p.value(QLatin1String("is_deleted")).toBool() ||
            !QStringList{QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED")}.contains(status))
            continue;
        items.append(purchaseRequest(p));
    }
    // Oldest first, as the inbox lists what waits.
    QList<QJsonObject> rows;
    // The times are worked out against the store's day, the same one the general views use for
    // "today".
    for (const QJsonValue &v : items)
        rows.append(withTimes(v.toObject(), store.today()));
    // The sort key. Comparing moments and not texts keeps requests in order even when some are
    // written in UTC and others with India's offset. A text that is no moment counts as midnight
    // in India on its day.
    const auto raised = [](const QJsonObject &r) {
        const QString text = r.value(QLatin1String("requested_at")).toString();
        const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
        return at.isValid() ? at : QDateTime(indiaDayOf(text), QTime(0, 0), QTimeZone(5 * 3600 + 1800));
    };
    // Requests raised at the same moment keep the order in which they were gathered above.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QJsonObject &a, const QJsonObject &b) { return raised(a) < raised(b); });
    QJsonArray sorted;
    for (const QJsonObject &r : rows)
        sorted.append(r);
    return sorted;
}

// The person filters send ids while the requests hold full names, so the id is turned into a name
// first. It arrives as text, which fieldEquals matches against a numeric id.
QString personNamed(const RecordStore &store, const QString &id)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (fieldEquals(v.toObject().value(QLatin1String("id")), id))
            return v.toObject().value(QLatin1String("full_name")).toString();
    return {};
}

// The inbox's kinds in the order of its kind chips, each with the CRM rights its desk decides it
// under (none: a super user's or a CRM ADMIN's only, as the purchase desk checks).
struct KindRights
{
    QString kind;
    QStringList rights;
};

// One list serves both the order of the chips and the rights. Onboarding and profile edits carry
// the client's and the associate's right, as a holder of either has part of these requests to
// decide; mayDecide then looks at the party of the single request.
const QList<KindRights> &inboxKinds()
{
    // Stands before the list of kinds, which copies it while it is being built on the first call.
    static const QStringList onboarding{payments::onboardingApprovalRight(QStringLiteral("CLIENT")),
                                        payments::onboardingApprovalRight(QStringLiteral("ASSOCIATE"))};
    static const QList<KindRights> kinds{
        {QStringLiteral("SALE"), {QStringLiteral("approve_sales_team")}},
        {QStringLiteral("PURCHASE"), {}},
        {QStringLiteral("PAYMENT"), {QStringLiteral("payment_approval")}},
        {QStringLiteral("ONBOARDING"), onboarding},
        {QStringLiteral("PROFILE_EDIT"), onboarding},
        {QStringLiteral("STAMP_DUTY"), {QStringLiteral("settle_stamp_duty")}},
        {QStringLiteral("TDS"), {QStringLiteral("settle_stamp_duty")}}};
    return kinds;
}

// The kinds the signed-in person may approve, in the chips' order.
QStringList allowedKinds(const ViewContext &c)
{
    // The queue sends this list to the client, while the report and the export refuse when it is
    // empty. The queue itself does not refuse: without a kind it answers with no rows.
    QStringList allowed;
    for (const KindRights &k : inboxKinds())
        if (payments::holdsCrmRight(c, k.rights))
            allowed << k.kind;
    return allowed;
}

// Whether the signed-in person may decide this request at its desk: its kind is allowed, and an
// onboarding or an edit is decided under its party's own right.
bool mayDecide(const ViewContext &c, const QStringList &allowed, const QJsonObject &r)
{
    // The allowed kinds are passed in, so the rights of all kinds are read once per request and
    // not once per row.
    const QString kind = r.value(QLatin1String("kind")).toString();
    if (!allowed.contains(kind))
        return false;
    // The kind may be allowed because the person holds the associate's right; a client's
    // onboarding still needs the client's.
    if (kind == QLatin1String("ONBOARDING"))
        return payments::holdsCrmRight(
            c, {payments::onboardingApprovalRight(r.value(QLatin1String("onboarding_type")).toString())});
    // An edit is known by its label and not by a type code: "Client" asks for the client right,
    // and other labels pass an empty type on to onboardingApprovalRight.
    if (kind == QLatin1String("PROFILE_EDIT"))
        return payments::holdsCrmRight(
            c, {payments::onboardingApprovalRight(r.value(QLatin1String("party_type_label")).toString() == QLatin1String("Client")
                                                      ? QStringLiteral("CLIENT") : QString())});
    return true;
}

// The refusal shared by the report and its export.
stub::Response noApprovalAccess()
{
    return stub::Response::json(
        403, QJsonObject{{QStringLiteral("detail"), QStringLiteral("You do not have permission to perform this action.")}});
}

// The inbox's filters as the app sends them: status (ALL for every one), kind (codes joined by
// ","), onb_type, requester_id / actor_id (people of the table), party_q, q, date_from and
// date_to on the requested or decided day (date_basis), age_min_days and age_max_days.
bool inboxKeeps(const QJsonObject &r, const QUrlQuery &query, const RecordStore &store)
{
    // Each filter can only drop a row; one that was not sent or is blank is skipped, and a row
    // that survives them all is kept. The row must have been through withTimes, as the age filters
    // read its age_days.
    const auto sent = [&query](const char *key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
    };
    const auto holds = [&r](const char *field, const QString &text) {
        return r.value(QLatin1String(field)).toString().contains(text, Qt::CaseInsensitive);
    };
    const QString status = sent("status");
    // ALL and no status mean the same. A status is compared in full and in its exact case.
    if (!status.isEmpty() && status != QLatin1String("ALL") && r.value(QLatin1String("status")).toString() != status)
        return false;
    const QString kind = r.value(QLatin1String("kind")).toString();
    const QString kinds = sent("kind");
    // Several kinds may be sent at once: "SALE,TDS" keeps both, and empty pieces such as a
    // trailing comma are ignored.
    if (!kinds.isEmpty() && !kinds.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(kind))
        return false;
    const QString onbType = sent("onb_type");
    // Applies to onboarding requests alone; a sale passes whatever onb_type says. onboard_as goes
    // before the type, so an associate client is found under ASSOCIATE_CLIENT and not under
    // CLIENT.
    if (!onbType.isEmpty() && kind == QLatin1String("ONBOARDING")) {
        const QString as = r.value(QLatin1String("onboard_as")).toString();
        if ((as.isEmpty() ? r.value(QLatin1String("onboarding_type")).toString() : as) != onbType)
            return false;
    }
    // The two person filters differ just in the field they look at, hence the loop over pairs.
    // Both compare full names, so two people of one name cannot be told apart here.
    for (const auto &[key, field] : {std::pair{"requester_id", "requested_by"}, std::pair{"actor_id", "decided_by"}}) {
        const QString id = sent(key);
        if (!id.isEmpty() && r.value(QLatin1String(field)).toString() != personNamed(store, id))
            return false;
    }
    if (const QString party = sent("party_q"); !party.isEmpty() && !holds("party_name", party))
        return false;
    // One hit among code, party name and PAN is enough, in either case of letters.
    if (const QString q = sent("q");
        !q.isEmpty() && !holds("code", q) && !holds("party_name", q) && !holds("pan_no", q))
        return false;
    // A date that cannot be read is treated as not sent and does not empty the list.
    const QDate from = QDate::fromString(sent("date_from"), Qt::ISODate);
    const QDate to = QDate::fromString(sent("date_to"), Qt::ISODate);
    if (from.isValid() || to.isValid()) {
        // Both ends belong to the range, in India days. With date_basis=decided a pending request
        // has no day to compare and is dropped.
        const bool decided = sent("date_basis") == QLatin1String("decided");
        const QDate day = indiaDayOf(r.value(QLatin1String(decided ? "decided_at" : "requested_at")).toString());
        if (!day.isValid() || (from.isValid() && day < from) || (to.isValid() && day > to))
            return false;
    }
    const QString least = sent("age_min_days");
    const QString most = sent("age_max_days");
    if (!least.isEmpty() || !most.isEmpty()) {
        // A decided request has no age, so either age filter limits the list to pending ones, even
        // age_min_days=0.
        if (!r.contains(QLatin1String("age_days")))
            return false;
        const qint64 age = r.value(QLatin1String("age_days")).toInteger();
        if ((!least.isEmpty() && age < least.toLongLong()) || (!most.isEmpty() && age > most.toLongLong()))
            return false;
    }
    return true;
}

// GET approvals/queue/: the requests the signed-in person may decide that the route's "where"
// and the sent filters keep, with "extra", the kinds they may approve and their count.
stub::Response approvalsQueue(const ViewContext &c)
{
    const QStringList allowed = allowedKinds(c);
    QJsonArray rows;
    for (const QJsonValue &v : approvalRequests(c.store, c.collection)) {
        // The right to decide is tested first, so a request of another desk is not shown or
        // counted whatever the filters ask for.
        if (mayDecide(c, allowed, v.toObject()) && matchesWhere(v.toObject(), c.where) &&
            inboxKeeps(v.toObject(), c.request.query, c.store))
            rows.append(v);
    }
    // The route's envelope must be one that gives an object. With "array" the conversion would
    // yield an empty object and the rows would be lost.
    QJsonObject body = enveloped(rows, c.envelope).toObject();
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
        body.insert(it.key(), it.value());
    // Inserted after "extra" so that a fixed value there cannot hide the kinds worked out for this
    // person.
    body.insert(QStringLiteral("allowed_kinds"), QJsonArray::fromStringList(allowed));
    if (!c.countAs.isEmpty())
        body.insert(c.countAs, rows.size());
    return stub::Response::json(c.status, body);
}

// GET approvals/report/: the requests the inbox keeps for its filters (self_approved=true: only
// those raised and decided by the same person), each marked self-approved or not, with the
// summary worked out from those rows; 403 for someone who may approve no kind.
stub::Response approvalsReport(const ViewContext &c)
{
    // Keeps the rows by the same three tests as the queue, then marks and sums them in the same
    // pass. The summary therefore covers the rows sent and nothing else; with self_approved=true
    // even the totals are those of the self-approved rows.
    const QStringList allowed = allowedKinds(c);
    if (allowed.isEmpty())
        return noApprovalAccess();
    const bool selfOnly = c.request.query.queryItemValue(QStringLiteral("self_approved")) == QLatin1String("true");
    const auto amountOf = [](const QJsonValue &v) {
        return v.isString() ? QString(v.toString()).remove(QLatin1Char(',')).toDouble() : v.toDouble();
    };
    // Amounts in the summary are text with two decimals, so 1234.5 is sent as "1234.50".
    const auto money = [](double v) { return QString::number(std::round(v * 100) / 100, 'f', 2); };
    QJsonArray rows;
    int approved = 0, settled = 0, rejected = 0, pending = 0, timed = 0, self = 0;
    double hours = 0, total = 0, selfAmount = 0;
    std::optional<qint64> oldest;
    for (const QJsonValue &v : approvalRequests(c.store, c.collection)) {
        QJsonObject r = v.toObject();
        if (!mayDecide(c, allowed, r) || !matchesWhere(r, c.where) || !inboxKeeps(r, c.request.query, c.store))
            continue;
        const QString status = r.value(QLatin1String("status")).toString();
        const QString decider = r.value(QLatin1String("decided_by")).toString();
        // A pending request has not been approved by anybody, and a decided one without a known
        // decider is not marked, else two empty names would count as the same person.
        const bool selfApproved = status != QLatin1String("PENDING") && !decider.isEmpty() &&
                                  decider == r.value(QLatin1String("requested_by")).toString();
        if (selfOnly && !selfApproved)
            continue;
        r.insert(QStringLiteral("self_approved"), selfApproved);
        const double amount = amountOf(r.value(QLatin1String("amount")));
        total += amount;
        // The order of the branches counts: a settled request is recognised by its label before
        // the status APPROVED is looked at, so it adds to settled and not to approved as well. A
        // row that fits none still counts in the total.
        if (status == QLatin1String("PENDING")) {
            ++pending;
            // Holds the greatest age so far. It stays unset while no pending row has come by,
            // which is how the summary tells "nothing pending" from "raised today", an age of 0.
            oldest = std::max(oldest.value_or(0), r.value(QLatin1String("age_days")).toInteger());
        } else if (status == QLatin1String("REJECTED")) {
            ++rejected;
        } else if (r.value(QLatin1String("status_label")).toString() == QLatin1String("SETTLED")) {
            ++settled;
        } else if (status == QLatin1String("APPROVED")) {
            ++approved;
        }
        // Counted separately from the decided rows, because a decided request without two readable
        // dates has no turnaround and would pull the average down.
        if (r.value(QLatin1String("turnaround_hours")).isDouble()) {
            ++timed;
            hours += r.value(QLatin1String("turnaround_hours")).toDouble();
        }
        if (selfApproved) {
            ++self;
            selfAmount += amount;
        }
        rows.append(r);
    }
    QJsonObject summary{{QStringLiteral("total"), rows.size()},
                        {QStringLiteral("approved"), approved},
                        {QStringLiteral("settled"), settled},
                        {QStringLiteral("rejected"), rejected},
                        {QStringLiteral("pending"), pending},
                        {QStringLiteral("total_amount"), money(total)},
                        {QStringLiteral("self_approved"), self},
                        {QStringLiteral("self_approved_amount"), money(selfAmount)}};
    // Averages and shares are left out when there is nothing to divide by, so the client sees a
    // missing key and not a 0. Four hours over three requests give 1.33.
    if (timed > 0)
        summary.insert(QStringLiteral("avg_turnaround_hours"), std::round(hours / timed * 100) / 100);
    if (oldest)
        summary.insert(QStringLiteral("oldest_pending_days"), *oldest);
    // The share is taken of the decided rows and not of all: one self-approved among three decided
    // is 333.3 thousandths, rounded 333, so 33.3 per cent.
    if (const int decided = rows.size() - pending; decided > 0)
        summary.insert(QStringLiteral("self_approved_pct"), std::round(self * 1000.0 / decided) / 10);
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("results"), rows},
                              {QStringLiteral("summary"), summary},
                              {QStringLiteral("generated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                              {QStringLiteral("generated_by"), signedInName(c.store, c.creator)},
                              {QStringLiteral("truncated"), false},
                              {QStringLiteral("downloadable"), true}});
}

// GET approvals/report/export/: the route's file for someone who may approve a kind, else 403.
stub::Response approvalsExport(const ViewContext &c)
{
    // The same test as the report's, so whoever may read the report may also export it.
    if (allowedKinds(c).isEmpty())
        return noApprovalAccess();
    return stub::Response::json(c.status, QJsonObject{});
}

// GET approvals/people/: the people of the table who asked for or decided a request of the
// inbox, so the person filter's ids are those the queue filters by.
stub::Response approvalsPeople(const ViewContext &c)
{
    // Requests name people by full name, so the two sets are of names, and the table is then
    // searched for them. One person can stand in both and gets both flags.
    QSet<QString> requesters;
    QSet<QString> approvers;
    for (const QJsonValue &v : approvalRequests(c.store, c.collection)) {
        requesters.insert(v.toObject().value(QLatin1String("requested_by")).toString());
        approvers.insert(v.toObject().value(QLatin1String("decided_by")).toString());
    }
    QJsonArray people;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QString name = v.toObject().value(QLatin1String("full_name")).toString();
        // Pending requests put an empty name among the approvers; this keeps a person without a
        // full name from matching it.
        if (name.isEmpty() || (!requesters.contains(name) && !approvers.contains(name)))
            continue;
        people.append(QJsonObject{{QStringLiteral("id"), v.toObject().value(QLatin1String("id"))},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("is_requester"), requesters.contains(name)},
                                  {QStringLiteral("is_approver"), approvers.contains(name)}});
    }
    return stub::Response::json(c.status, people);
}

// POST auth/roles/update-permissions/ {role_id, permissions} and data-scopes/update/
// {role_id, scopes}: the role's fields named by "extra" ({"body key": "role field"}).
stub::Response roleUpdate(const ViewContext &c)
{
    // The route's "extra" says which body keys are needed and into which role field each goes, so
    // one view serves both the permissions and the data scopes.
    const QJsonObject body = c.request.json().toObject();
    const qint64 id = body.value(QLatin1String("role_id")).toInteger();
    QJsonObject changes;
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it) {
        // All the lists are checked before the write, so a request with one bad field leaves the
        // role as it was.
        if (!body.value(it.key()).isArray())
            return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), it.key() + QStringLiteral(" must be a list.")}});
        changes.insert(it.value().toString(), body.value(it.key()));
    }
    if (!c.store.update(c.collection, id, changes))
        return notFound();
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("success"), true}});
}

// GET auth/roles/{id}/data-scopes/: the role's data scopes.
stub::Response roleScopes(const ViewContext &c)
{
    // A role without scopes answers with an empty list, and an unknown role with 404.
    const auto role = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    return role ? stub::Response::json(c.status, role->value(QLatin1String("data_scopes")).toArray()) : notFound();
}

// A one-record answer: the collection's first record, without the store's id.
stub::Response single(const ViewContext &c)
{
    // An empty collection answers with an empty object and not with 404, as the route stands for a
    // thing that exists once.
    const QJsonArray all = c.store.all(c.collection);
    QJsonObject record = all.isEmpty() ? QJsonObject() : all.first().toObject();
    record.remove(QStringLiteral("id"));
    return stub::Response::json(c.status, record);
}

// The table is built on the first call and lives until the program ends, which is what lets
// storeView hand out pointers into it. The names are the ones routes refer to, so renaming an
// entry cuts off the routes that use it. A further view needs an entry here to be reachable by
// name.
const QHash<QString, StoreView> &views()
{
    static const QHash<QString, StoreView> all{
        {QStringLiteral("list"), list},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("create"), create},
        {QStringLiteral("update"), update},
        {QStringLiteral("delete"), remove},
        {QStringLiteral("single"), single},
        {QStringLiteral("role_update"), roleUpdate},
        {QStringLiteral("role_scopes"), roleScopes},
        {QStringLiteral("purchase_edit_charges"), purchaseEditCharges},
        {QStringLiteral("approvals_queue"), approvalsQueue},
        {QStringLiteral("approvals_people"), approvalsPeople},
        {QStringLiteral("approvals_report"), approvalsReport},
        {QStringLiteral("approvals_export"), approvalsExport},
        {QStringLiteral("payment_reversal_preview"), payments::reversalPreview},
        {QStringLiteral("payment_reverse"), payments::reverse},
        {QStringLiteral("payment_create"), payments::create},
        {QStringLiteral("payable_sales"), payments::payableSales},
        {QStringLiteral("payments_register"), payments::registerList},
        {QStringLiteral("payments_approval_list"), payments::approvalList},
        {QStringLiteral("payment_decide"), payments::decide},
        {QStringLiteral("signups"), recovery::signUps},
        {QStringLiteral("signup_case_status"), recovery::signUpCaseStatus},
        {QStringLiteral("tracking_save"), recovery::trackingSave},
        {QStringLiteral("tracking_options"), recovery::trackingOptions},
        {QStringLiteral("media_file"), mediaFile},
        {QStringLiteral("recovery_queue"), recovery::approvalQueue},
        {QStringLiteral("stock_batches"), stock::batches},
        {QStringLiteral("stock_allocations"), stock::allocations},
        {QStringLiteral("stock_sale_batches"), stock::saleBatches},
        {QStringLiteral("stock_move"), stock::move},
        {QStringLiteral("recovery_deal"), recovery::deal},
        {QStringLiteral("recovery_decide"), recovery::decide},
        {QStringLiteral("meetings_page"), meetingsPage},
        {QStringLiteral("crm_meeting_detail"), meetingDetail},
        {QStringLiteral("deleted_sales"), deletedSales},
        {QStringLiteral("sale_delete"), deleteSale},
        {QStringLiteral("sale_decide"), deal_rights::saleDecide},
        {QStringLiteral("sale_create"), deal_rights::saleCreate},
        {QStringLiteral("emergency_note_rights"), deal_rights::emergencyNoteRights},
        {QStringLiteral("crm_guarded"), deal_rights::guarded},
        // The route's "file" as it stands, behind a guard such as crm_guarded.
        {QStringLiteral("fixed_answer"),
         [](const ViewContext &) { return stub::Response::json(200, QJsonObject{}); }},
        {QStringLiteral("admin_guarded"), admin_rights::guarded},
        {QStringLiteral("hrms_view_guarded"), admin_rights::hrmsViewGuarded},
        {QStringLiteral("lms_guarded"), leads::guarded},
        {QStringLiteral("lead_guarded"), leads::leadGuarded},
        {QStringLiteral("purchase_decide"), deal_rights::purchaseDecide},
        {QStringLiteral("deal_to_bin"), deal_rights::toBin},
        {QStringLiteral("deal_restore"), deal_rights::restore},
        {QStringLiteral("deal_purge"), deal_rights::purge},
        {QStringLiteral("net_margin"), deal_reports::netMargin},
        {QStringLiteral("detailed_margin"), deal_reports::detailedMargin},
        {QStringLiteral("sale_transfer_list"), deal_reports::saleTransferList},
        {QStringLiteral("management_margin"), deal_reports::managementMargin},
        {QStringLiteral("transaction_list"), deal_reports::transactionList},
        {QStringLiteral("transaction_save"), deal_reports::transactionSave},
        {QStringLiteral("team_report"), deal_reports::teamReport},
        {QStringLiteral("buy_received_list"), deal_reports::buyReceivedList},
        {QStringLiteral("perf_team_members"), performance::teamMembers},
        {QStringLiteral("perf_pip_check_in"), performance::pipCheckIn},
        {QStringLiteral("perf_pip_acknowledge"), performance::pipAcknowledge},
        {QStringLiteral("perf_pip_extend"), performance::pipExtend},
        {QStringLiteral("perf_pip_close"), performance::pipClose},
        {QStringLiteral("perf_team_goals"), performance::teamGoals},
        {QStringLiteral("perf_team_goal_create"), performance::createTeamGoal},
        {QStringLiteral("perf_goal_rate"), performance::rateGoal},
        {QStringLiteral("perf_reviews_for"), performance::reviewsFor},
        {QStringLiteral("perf_review_create"), performance::createReview},
        {QStringLiteral("perf_review_update"), performance::updateReview},
        {QStringLiteral("perf_review_submit"), performance::submitReview},
        {QStringLiteral("perf_review_acknowledge"), performance::acknowledgeReview},
        {QStringLiteral("perf_kra_assign_status"), performance::assignStatus},
        {QStringLiteral("perf_kra_assignment"), performance::kraAssignment},
        {QStringLiteral("perf_kra_assignment_save"), performance::saveKraAssignment},
        {QStringLiteral("perf_kra_assignment_delete"), performance::deleteKraAssignment},
        {QStringLiteral("perf_pip_list"), performance::pipList},
        {QStringLiteral("perf_pip_mine"), performance::pipMine},
        {QStringLiteral("training_programs"), training::programList},
        {QStringLiteral("training_program"), training::programDetail},
        {QStringLiteral("training_program_save"), training::programSave},
        {QStringLiteral("training_program_delete"), training::programDelete},
        {QStringLiteral("training_reschedule"), training::programReschedule},
        {QStringLiteral("training_cancel"), training::programCancel},
        {QStringLiteral("training_attendance"), training::programAttendance},
        {QStringLiteral("training_check_in"), training::programCheckIn},
        {QStringLiteral("training_feedback"), training::programFeedback},
        {QStringLiteral("training_reports"), training::reportList},
        {QStringLiteral("training_report_create"), training::reportCreate},
        {QStringLiteral("learning_material"), training::materialList},
        {QStringLiteral("learning_material_create"), training::materialCreate},
        {QStringLiteral("training_file_delete"), training::fileDelete},
        {QStringLiteral("perf_pip_create"), performance::pipCreate},
        {QStringLiteral("perf_pip_detail"), performance::pipDetail},
        {QStringLiteral("perf_pip_update"), performance::pipUpdate},
        {QStringLiteral("perf_pip_issue"), performance::pipIssue},
        {QStringLiteral("perf_kra_template_create"), performance::kraTemplateCreate},
        {QStringLiteral("perf_kra_template_update"), performance::kraTemplateUpdate},
        {QStringLiteral("perf_kra_template_delete"), performance::kraTemplateDelete},
        {QStringLiteral("employees_directory"), employees::directory},
        {QStringLiteral("employee_me"), employees::me},
        {QStringLiteral("profile_photo"), employees::profilePhoto},
        {QStringLiteral("employees_update"), employees::update},
        {QStringLiteral("employees_docs_mine"), employees::documentsMine},
        {QStringLiteral("employees_docs_of"), employees::documentsOf},
        {QStringLiteral("employees_docs_roster"), employees::documentsRoster},
        {QStringLiteral("employees_docs_add"), employees::documentsAdd},
        {QStringLiteral("employees_docs_zip"), employees::documentsZip},
        {QStringLiteral("employees_correction_request"), employees::correctionRequest},
        {QStringLiteral("employees_correction_cancel"), employees::correctionCancel},
        {QStringLiteral("employees_org_chart"), employees::orgChart},
        {QStringLiteral("login_access_list"), employees::loginAccessList},
        {QStringLiteral("login_access_insights"), employees::loginAccessInsights},
        {QStringLiteral("login_access_save"), employees::loginAccessSave},
        {QStringLiteral("employees_set_manager"), employees_b::setManager},
        {QStringLiteral("employees_set_hrms_role"), employees_b::setHrmsRole},
        {QStringLiteral("employees_decide_correction"), employees_b::decideCorrection},
        {QStringLiteral("employees_offboard"), employees_b::offboard},
        {QStringLiteral("employees_revise_exit"), employees_b::reviseExit},
        {QStringLiteral("org_ladder"), org::ladder},
        {QStringLiteral("org_people"), org::people},
        {QStringLiteral("org_chart"), org::chart},
        {QStringLiteral("org_manager_options"), org::managerOptions},
        {QStringLiteral("org_set_person"), org::setPerson},
        {QStringLiteral("org_position_create"), org::createPosition},
        {QStringLiteral("org_position_update"), org::updatePosition},
        {QStringLiteral("org_position_delete"), org::deletePosition},
        {QStringLiteral("iepf_list"), iepf::list},
        {QStringLiteral("leave_record"), leave_record::record},
        {QStringLiteral("leave_allocation"), leave_record::allocate},
        {QStringLiteral("leave_register"), leave_record::leaveRegister},
        {QStringLiteral("leave_queue"), leave_record::queue},
        {QStringLiteral("leave_unpaid_queue"), leave_record::unpaidQueue},
        {QStringLiteral("leave_make_paid"), leave_record::makePaid},
        {QStringLiteral("short_leave_apply"), leave_record::applyShortLeave},
        {QStringLiteral("hr_todo_update"), hr_todos::update},
        {QStringLiteral("hr_todo_delete"), hr_todos::remove},
        {QStringLiteral("leave_decide"), leave_record::decide},
        {QStringLiteral("leave_correct"), leave_record::correct},
        {QStringLiteral("leave_cancel"), leave_record::cancel},
        {QStringLiteral("purchase_reversal_preview"), purchase_reversal::preview},
        {QStringLiteral("purchase_reverse"), purchase_reversal::reverse},
        {QStringLiteral("recovery_sheet"), recovery_sheet::sheet},
        {QStringLiteral("recovery_sheet_save"), recovery_sheet::saveSheet},
        {QStringLiteral("recovery_sheet_create"), recovery_sheet::createSheet},
        {QStringLiteral("recovery_case_options"), recovery_sheet::caseOptions},
        {QStringLiteral("recovery_case"), recovery_sheet::caseRecord},
        {QStringLiteral("recovery_approval_options"), recovery_sheet::approvalOptions},
        {QStringLiteral("recovery_approvers"), recovery_sheet::approvers},
        {QStringLiteral("meeting_employee_options"), people::meetingEmployeeOptions},
        {QStringLiteral("my_crm_roles"), people::myCrmRoles},
        {QStringLiteral("crm_users"), people::crmUsers},
        {QStringLiteral("crm_user_choices"), people::crmUserChoices},
        {QStringLiteral("hr_breakdown"), people::hrBreakdown},
        {QStringLiteral("sign_in"), people::signIn},
        {QStringLiteral("me"), people::me},
        {QStringLiteral("menu"), people::menu},
        {QStringLiteral("recovery_case_agreement"), recovery_sheet::caseFromAgreement},
        {QStringLiteral("recovery_case_save"), recovery_sheet::saveCase},
        {QStringLiteral("recovery_attachment_queue"), recovery_sheet::attachmentQueue},
        {QStringLiteral("recovery_attachment_decide"), recovery_sheet::decideAttachment},
        {QStringLiteral("recovery_sales_report"), recovery_sheet::salesReport},
        {QStringLiteral("onboarding_pending"), onboarding::pendingList},
        {QStringLiteral("onboarding_approved"), onboarding::approvedList},
        {QStringLiteral("onboarding_form"), onboarding::form},
        {QStringLiteral("onboarding_client_save"), onboarding::saveClient},
        {QStringLiteral("onboarding_associate_create"), onboarding::createAssociate},
        {QStringLiteral("onboarding_associate_submit"), onboarding::submitAssociate},
        {QStringLiteral("onboarding_introducer_submit"), onboarding::submitIntroducer},
        {QStringLiteral("onboarding_reject"), onboarding::reject},
        {QStringLiteral("iepf_export"), iepf::exportWorkbook},
        {QStringLiteral("iepf_upload"), iepf::upload},
        {QStringLiteral("iepf_progress"), iepf::progress},
        {QStringLiteral("wa_thread"), whatsapp::thread},
        {QStringLiteral("wa_inbox"), whatsapp::inbox},
        {QStringLiteral("wa_schedule"), whatsapp::schedule},
        {QStringLiteral("wa_schedule_cancel"), whatsapp::cancelScheduled},
        {QStringLiteral("wa_opt_out"), whatsapp::optOut},
        {QStringLiteral("wa_bot_stop"), whatsapp::stopBot},
        {QStringLiteral("wa_convert"), whatsapp::convert},
        {QStringLiteral("wa_note_add"), whatsapp::addNote},
        {QStringLiteral("wa_note_delete"), whatsapp::deleteNote},
        {QStringLiteral("wa_chat"), whatsapp::setChat},
        {QStringLiteral("wa_send_media"), whatsapp::sendMedia},
        {QStringLiteral("wa_send_template"), whatsapp::sendTemplate},
        {QStringLiteral("wa_assignable"), whatsapp::assignable},
        {QStringLiteral("wa_send"), waSend},
        {QStringLiteral("lead_timeline"), leadTimeline},
        {QStringLiteral("lead_update"), leads::update},
        {QStringLiteral("lead_list"), leads::list},
        {QStringLiteral("lead_create"), leads::create},
        {QStringLiteral("crm_followup"), meetings_hub::followUp},
        {QStringLiteral("payslip_adjust"), payroll::payslipAdjust},
        {QStringLiteral("payslip_deduction_edit"), payroll::payslipDeductionEdit},
        {QStringLiteral("payslip_bulk_finalize"), payroll::bulkFinalize},
        {QStringLiteral("payroll_generate"), payroll::generate},
        {QStringLiteral("payroll_lop_days"), payroll::lopDays},
        {QStringLiteral("salary_structures"), payroll::structures},
        {QStringLiteral("salary_structure_create"), payroll::structureCreate},
        {QStringLiteral("user_detail"), users::detail},
        {QStringLiteral("email_link_requests"), email_links::requests},
        {QStringLiteral("direct_search"), direct_onboarding::search},
        {QStringLiteral("direct_search_pan"), direct_onboarding::searchPan},
        {QStringLiteral("direct_create"), direct_onboarding::create},
        {QStringLiteral("direct_detail"), direct_onboarding::detail},
        {QStringLiteral("direct_edit"), direct_onboarding::edit},
        {QStringLiteral("direct_status"), direct_onboarding::setStatus},
        {QStringLiteral("edit_request_decide"), direct_onboarding::decideEdit},
        {QStringLiteral("onboarding_decide"), direct_onboarding::decideOnboarding},
        {QStringLiteral("tracking_attachment_options"), tracking_attachments::options},
        {QStringLiteral("tracking_attachment_save"), tracking_attachments::save},
        {QStringLiteral("tracking_attachment_report"), tracking_attachments::report},
        {QStringLiteral("sale_invoice"), sale_invoices::invoice},
        {QStringLiteral("sale_invoice_send"), sale_invoices::send},
        {QStringLiteral("impersonation_history"), impersonation::history},
        {QStringLiteral("impersonation_start"), impersonation::start},
        {QStringLiteral("impersonation_stop"), impersonation::stop},
        {QStringLiteral("email_link_approve"), email_links::approve},
        {QStringLiteral("email_link_reject"), email_links::reject},
        {QStringLiteral("email_link_accounts"), email_links::accounts},
        {QStringLiteral("email_link_set"), email_links::set},
        {QStringLiteral("email_link_remove"), email_links::remove},
        {QStringLiteral("email_link_ask"), email_links::ask},
        {QStringLiteral("user_update"), users::update},
        {QStringLiteral("user_delete"), users::remove},
        {QStringLiteral("user_create_form"), users::createForm},
        {QStringLiteral("user_create"), users::create},
        {QStringLiteral("owner_transfer_preview"), users::transferPreview},
        {QStringLiteral("organisations"), users::organisations},
        {QStringLiteral("organisation_create"), users::organisationCreate},
        {QStringLiteral("organisation_update"), users::organisationUpdate},
        {QStringLiteral("organisation_delete"), users::organisationDelete},
        {QStringLiteral("organisation_people"), users::organisationPeople},
        {QStringLiteral("person_organisation"), users::personOrganisation},
        {QStringLiteral("owner_transfer"), users::transfer},
        {QStringLiteral("owner_transfer_undo"), users::undoTransfer},
        {QStringLiteral("catalog_tree"), catalog::tree},
        {QStringLiteral("catalog_create"), catalog::create},
        {QStringLiteral("catalog_update"), catalog::update},
        {QStringLiteral("catalog_remove"), catalog::remove},
        {QStringLiteral("catalog_usage"), catalog::usage},
        {QStringLiteral("lead_seen"), leads::seen},
        {QStringLiteral("lead_send_email"), leads::sendEmail},
        {QStringLiteral("token_refresh"), tokenRefresh},
        {QStringLiteral("lead_lost"), leads::lost},
        {QStringLiteral("lead_prospect"), leads::prospect},
        {QStringLiteral("lead_restore"), leads::restore},
        {QStringLiteral("lead_note"), leads::addNote},
        {QStringLiteral("lead_claim"), leads::claim},
        {QStringLiteral("lead_primary_phone"), leads::primaryPhone},
        {QStringLiteral("lead_contact_outcome"), leads::contactOutcome},
        {QStringLiteral("lead_number_check"), leads::numberCheck},
        {QStringLiteral("lead_bulk_label"), leads::bulkLabel},
        {QStringLiteral("lms_team"), leads::team},
        {QStringLiteral("lead_associates"), leads::associates},
        {QStringLiteral("lead_departed"), leads::departed},
        {QStringLiteral("lead_hand_over"), leads::handOver},
        {QStringLiteral("lms_team_leaders"), leads::teamLeaders},
        {QStringLiteral("lms_assignees"), leads::assignees},
        {QStringLiteral("lead_onboarding"), leadOnboarding},
        {QStringLiteral("my_attendance"), myAttendance},
        {QStringLiteral("check_in"), checkIn},
        {QStringLiteral("break_start"), breakStart},
        {QStringLiteral("celebration_comments"), celebrationComments},
        {QStringLiteral("celebration_comment"), celebrationComment},
        {QStringLiteral("celebration_react"), celebrationReact},
        {QStringLiteral("missed_days"), missedDays},
        {QStringLiteral("regularisation"), regularisation},
        {QStringLiteral("regularisation_create"), regularisationCreate},
        {QStringLiteral("missed_explain"), missedExplain},
        {QStringLiteral("missed_cancel"), missedCancel},
        {QStringLiteral("missed_queue"), missedQueue},
        {QStringLiteral("missed_decide"), missedDecide},
        {QStringLiteral("break_end"), breakEnd},
        {QStringLiteral("check_out"), checkOut},
        {QStringLiteral("leave_balances"), leaveBalances},
        {QStringLiteral("leave_apply"), leaveApply},
        {QStringLiteral("campaign_list"), campaigns::list},
        {QStringLiteral("notifications"), notifications::list},
        {QStringLiteral("tasks_summary"), tasks::summary},
        {QStringLiteral("tasks_list"), tasks::list},
        {QStringLiteral("task_detail"), tasks::detail},
        {QStringLiteral("task_create"), tasks::create},
        {QStringLiteral("task_update"), tasks::update},
        {QStringLiteral("task_status"), tasks::status},
        {QStringLiteral("task_review"), tasks::review},
        {QStringLiteral("task_delete"), tasks::remove},
        {QStringLiteral("task_people"), tasks::people},
        {QStringLiteral("task_ai_summary"), tasks::aiSummary},
        {QStringLiteral("forms_meta"), tasks::formsMeta},
        {QStringLiteral("form_templates"), tasks::formTemplates},
        {QStringLiteral("form_template"), tasks::formTemplate},
        {QStringLiteral("form_template_create"), tasks::formTemplateCreate},
        {QStringLiteral("form_my_submissions"), tasks::mySubmissions},
        {QStringLiteral("form_queue"), tasks::queue},
        {QStringLiteral("form_all_submissions"), tasks::allSubmissions},
        {QStringLiteral("form_submission"), tasks::submission},
        {QStringLiteral("form_submit"), tasks::submit},
        {QStringLiteral("form_decide"), tasks::decide},
        {QStringLiteral("form_cancel"), tasks::cancel},
        {QStringLiteral("notification_briefing"), notifications::briefing},
        {QStringLiteral("notification_read"), notifications::markRead},
        {QStringLiteral("notifications_read_all"), notifications::markAllRead},
        {QStringLiteral("campaign_detail"), campaigns::detail},
        {QStringLiteral("campaign_add_leads"), campaigns::addLeads},
        {QStringLiteral("attendance_register"), attendance::registerPage},
        {QStringLiteral("attendance_by_employee"), attendance::byEmployee},
        {QStringLiteral("attendance_update"), attendance::updateDay},
        {QStringLiteral("attendance_manual"), attendance::manualDay},
        {QStringLiteral("attendance_override"), attendance::overrideDays},
        {QStringLiteral("holidays_bulk"), holidaysBulk},
        {QStringLiteral("hrms_dashboard"), hrmsDashboard},
        {QStringLiteral("crm_stats"), crmStats},
        {QStringLiteral("stamp_settle"), stampSettle},
        {QStringLiteral("stamp_settle_one"), settle::stampOne},
        {QStringLiteral("tds_pending"), settle::tdsPending},
        {QStringLiteral("tds_client_report"), settle::tdsClientReport},
        {QStringLiteral("tds_settle"), settle::tdsSettle},
        {QStringLiteral("transfer_rows"), settle::transferRows},
        {QStringLiteral("sale_delivery"), settle::delivery},
        {QStringLiteral("sale_delivery_proof"), settle::deliveryProof},
        {QStringLiteral("sale_payments"), settle::salePayments},
        {QStringLiteral("tds_client_settle"), settle::tdsClientSettle},
        {QStringLiteral("crm_entities"), crmEntities},
        {QStringLiteral("associate_credentials"), associate_credentials::list},
        {QStringLiteral("associate_credential_update"), associate_credentials::update},
        {QStringLiteral("crm_client_count"), crmClientCount},
        {QStringLiteral("sale_clients"), saleClients},
        {QStringLiteral("sales_margin"), salesMargin},
        {QStringLiteral("biometric_report"), attendance::biometricReport},
        {QStringLiteral("biometric_unmatched"), attendance::biometricUnmatched},
        {QStringLiteral("biometric_mapping"), attendance::biometricMapping},
        {QStringLiteral("attendance_location_report"), attendance::locationReport},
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
        {QStringLiteral("pending_receivable_total"), party_reports::receivableTotal},
        {QStringLiteral("pending_receivable_dues"), party_reports::receivableDues},
        {QStringLiteral("pending_payable_total"), party_reports::payableTotal},
        {QStringLiteral("pending_receivable_detail"), party_reports::receivableDetail},
        {QStringLiteral("pending_payable_summary"), party_reports::payableSummary},
        {QStringLiteral("pending_payable_detail"), party_reports::payableDetail},
        {QStringLiteral("ba_payable_summary"), party_reports::associateSummary},
        {QStringLiteral("ba_payable_detail"), party_reports::associateDetail},
        {QStringLiteral("party_ledger"), ledger::partyLedger},
        {QStringLiteral("statement_parties"), ledger::statementParties},
        {QStringLiteral("party_statement"), ledger::partyStatement},
        {QStringLiteral("day_book"), day_book::dayBook},
        {QStringLiteral("lead_insights"), lead_insights::insights},
        {QStringLiteral("wa_templates"), wa_broadcasts::templateList},
        {QStringLiteral("wa_template_sync"), wa_broadcasts::templateSync},
        {QStringLiteral("wa_template_create"), wa_broadcasts::templateCreate},
        {QStringLiteral("wa_template_delete"), wa_broadcasts::templateDelete},
        {QStringLiteral("wa_template_ai_draft"), wa_broadcasts::aiDraft},
        {QStringLiteral("wa_broadcast_list"), wa_broadcasts::list},
        {QStringLiteral("wa_broadcast_create"), wa_broadcasts::create},
        {QStringLiteral("wa_broadcast_detail"), wa_broadcasts::detail},
        {QStringLiteral("wa_broadcast_update"), wa_broadcasts::update},
        {QStringLiteral("wa_broadcast_action"), wa_broadcasts::action},
        {QStringLiteral("wa_broadcast_recipients"), wa_broadcasts::recipients},
        {QStringLiteral("wa_broadcast_test"), wa_broadcasts::testSend},
        {QStringLiteral("wa_broadcast_audience"), wa_broadcasts::audience},
        {QStringLiteral("wa_broadcast_options"), wa_broadcasts::options},
        {QStringLiteral("wa_broadcast_delete"), wa_broadcasts::remove},
        {QStringLiteral("wa_broadcast_export"), wa_broadcasts::exportReport},
        {QStringLiteral("lead_recovery_case"), lead_cases::recoveryCase},
        {QStringLiteral("lead_recovery_save"), lead_cases::recoverySave},
        {QStringLiteral("lead_recovery_upload"), lead_cases::recoveryUpload},
        {QStringLiteral("lead_recovery_delete"), lead_cases::recoveryDelete},
        {QStringLiteral("lead_recovery_email"), lead_cases::recoveryEmail},
        {QStringLiteral("lead_recovery_quotation"), lead_cases::recoveryQuotation},
        {QStringLiteral("lead_recovery_quotation_template"), lead_cases::recoveryQuotationTemplate},
        {QStringLiteral("lead_unlisted_case"), lead_cases::unlistedCase},
        {QStringLiteral("lead_unlisted_save"), lead_cases::unlistedSave},
        {QStringLiteral("lead_case_lead_patch"), lead_cases::leadPatch},
        {QStringLiteral("lead_case_lead_engaged"), lead_cases::leadEngaged},
        {QStringLiteral("bank_book_banks"), bank_book::banks},
        {QStringLiteral("bank_book"), bank_book::book},
        {QStringLiteral("bank_book_parties"), bank_book::parties},
        {QStringLiteral("company_bank_remove"), bank_book::removeBank},
        {QStringLiteral("company_bank_save"), bank_book::saveBank},
        {QStringLiteral("set_active_role"), active_role::setActiveRole},
        {QStringLiteral("masters_vendor_list"), masters::vendorList},
        {QStringLiteral("masters_rms"), masters::relationshipManagers},
        {QStringLiteral("masters_sales_persons"), masters::salesPersons},
        {QStringLiteral("masters_vendor_create"), masters::vendorCreate},
        {QStringLiteral("masters_vendor_update"), masters::vendorUpdate},
        {QStringLiteral("masters_vendor_delete"), masters::vendorDelete},
        {QStringLiteral("masters_product_create"), masters::productCreate},
        {QStringLiteral("masters_product_update"), masters::productUpdate},
        {QStringLiteral("share_entity_create"), masters::shareEntityCreate},
        {QStringLiteral("masters_branches"), masters::branches},
        {QStringLiteral("masters_ifsc"), masters::ifsc},
        {QStringLiteral("my_payslips"), payroll::myPayslips},
        {QStringLiteral("wa_bot_flows"), wa_bots::flowList},
        {QStringLiteral("wa_bot_flow"), wa_bots::flowDetail},
        {QStringLiteral("wa_bot_flow_save"), wa_bots::flowSave},
        {QStringLiteral("wa_bot_flow_live"), wa_bots::flowLive},
        {QStringLiteral("wa_bot_test_chat"), wa_bots::testChat},
        {QStringLiteral("wa_automation"), wa_bots::automation},
        {QStringLiteral("wa_automation_save"), wa_bots::saveSettings},
        {QStringLiteral("wa_reply_test"), wa_bots::testReply},
        {QStringLiteral("wa_bot_ai_draft"), wa_bots::aiDraft},
        {QStringLiteral("wa_bots_admin_features"), wa_bots::adminFeatures},
        {QStringLiteral("wa_bots_forbidden"), wa_bots::forbidden},
        {QStringLiteral("assistant_profile"), assistant::profile},
        {QStringLiteral("assistant_stream"), assistant::stream},
        {QStringLiteral("assistant_upload"), assistant::upload},
        {QStringLiteral("assistant_conversations"), assistant::conversations},
        {QStringLiteral("assistant_conversation"), assistant::conversation},
        {QStringLiteral("assistant_conversation_update"), assistant::conversationUpdate},
        {QStringLiteral("assistant_conversation_delete"), assistant::conversationDelete},
        {QStringLiteral("assistant_feedback"), assistant::feedback},
        {QStringLiteral("assistant_actions"), assistant::actions},
        {QStringLiteral("assistant_action_confirm"), assistant::actionConfirm},
        {QStringLiteral("assistant_action_cancel"), assistant::actionCancel},
        {QStringLiteral("assistant_support_list"), assistant::supportList},
        {QStringLiteral("assistant_support_meta"), assistant::supportMeta},
        {QStringLiteral("assistant_support_detail"), assistant::supportDetail},
        {QStringLiteral("assistant_support_create"), assistant::supportCreate},
        {QStringLiteral("assistant_support_reply"), assistant::supportReply},
        {QStringLiteral("assistant_support_resolve"), assistant::supportResolve},
        {QStringLiteral("assistant_support_reopen"), assistant::supportReopen},
        {QStringLiteral("assistant_support_priority"), assistant::supportPriority},
        {QStringLiteral("assistant_support_rate"), assistant::supportRate},
        {QStringLiteral("assistant_support_react"), assistant::supportReact},
        {QStringLiteral("assistant_support_triage"), assistant::supportTriage},
        {QStringLiteral("assistant_support_ai"), assistant::supportAi},
        {QStringLiteral("lead_followups_dashboard"), lead_followups::dashboard},
        {QStringLiteral("lead_followups_reminders"), lead_followups::reminders},
        {QStringLiteral("lead_followups_briefing"), lead_followups::briefing},
        {QStringLiteral("lead_followups_ask"), lead_followups::assistantAsk},
        {QStringLiteral("lead_followups_add"), lead_followups::addFollowUp},
        {QStringLiteral("lead_followups_of"), lead_followups::followUpsOf},
        {QStringLiteral("lead_import_excel"), lead_import::importExcel},
        {QStringLiteral("lead_followups_quick_texts"), lead_followups::quickTexts},
        {QStringLiteral("lead_followups_quick_text_create"), lead_followups::quickTextCreate},
        {QStringLiteral("lead_followups_quick_text_update"), lead_followups::quickTextUpdate},
        {QStringLiteral("lead_followups_quick_text_delete"), lead_followups::quickTextDelete},
        {QStringLiteral("lead_followups_recordings"), lead_followups::recordings},
        {QStringLiteral("lead_followups_recording_lead"), lead_followups::recordingLead},
        {QStringLiteral("lead_followups_mail_folder"), lead_followups::mailFolder},
        {QStringLiteral("lead_followups_mail_thread"), lead_followups::mailThread},
        {QStringLiteral("lead_followups_mail_read"), lead_followups::mailRead},
        {QStringLiteral("lead_followups_mail_send"), lead_followups::mailSend},
        {QStringLiteral("wa_ctl_admin"), wa_control::admin},
        {QStringLiteral("wa_ctl_patch"), wa_control::patch},
        {QStringLiteral("wa_ctl_people"), wa_control::people},
        {QStringLiteral("wa_ctl_person"), wa_control::person},
        {QStringLiteral("wa_ctl_person_action"), wa_control::personAction},
        {QStringLiteral("wa_ctl_owner_only"), wa_control::ownerOnly},
        {QStringLiteral("wa_ctl_insights"), wa_control::insights},
        {QStringLiteral("wa_ctl_ads"), wa_control::ads},
        {QStringLiteral("wa_ctl_meta_refresh"), wa_control::metaRefresh},
        {QStringLiteral("wa_ctl_welcome"), wa_control::welcome},
        {QStringLiteral("wa_ctl_welcome_save"), wa_control::welcomeSave},
        {QStringLiteral("wa_ctl_no_right"), wa_control::noRight},
        {QStringLiteral("wa_ctl_report"), wa_control::report},
        {QStringLiteral("wa_ctl_ask"), wa_control::ask},
        {QStringLiteral("wa_ctl_explain"), wa_control::explain},
        {QStringLiteral("lead_meetings_dashboard"), lead_meetings::dashboard},
        {QStringLiteral("lead_meetings_for_lead"), lead_meetings::forLead},
        {QStringLiteral("lead_meetings_list"), lead_meetings::leadList},
        {QStringLiteral("lead_meetings_create"), lead_meetings::create},
        {QStringLiteral("lead_meetings_edit"), lead_meetings::edit},
        {QStringLiteral("lead_meetings_start"), lead_meetings::start},
        {QStringLiteral("lead_meetings_complete"), lead_meetings::complete},
        {QStringLiteral("lead_meetings_cancel"), lead_meetings::cancel},
        {QStringLiteral("lead_meetings_address"), lead_meetings::address},
        {QStringLiteral("hub_dashboard"), meetings_hub::dashboard},
        {QStringLiteral("hub_gaps"), meetings_hub::gaps},
        {QStringLiteral("hub_directory"), meetings_hub::directory},
        {QStringLiteral("hub_campaign_party_counts"), meetings_hub::campaignPartyCounts},
        {QStringLiteral("hub_profile"), meetings_hub::profile},
        {QStringLiteral("hub_contact"), meetings_hub::contact},
        {QStringLiteral("hub_timeline"), meetings_hub::timeline},
        {QStringLiteral("hub_add_note"), meetings_hub::addNote},
        {QStringLiteral("hub_update_note"), meetings_hub::updateNote},
        {QStringLiteral("hub_delete_note"), meetings_hub::deleteNote},
        {QStringLiteral("hub_party_meetings"), meetings_hub::partyMeetings},
        {QStringLiteral("hub_campaigns"), meetings_hub::campaigns},
        {QStringLiteral("hub_campaign_detail"), meetings_hub::campaignDetail},
        {QStringLiteral("hub_create_campaign"), meetings_hub::createCampaign},
        {QStringLiteral("hub_update_campaign"), meetings_hub::updateCampaign},
        {QStringLiteral("hub_delete_campaign"), meetings_hub::deleteCampaign},
        {QStringLiteral("hub_move_meetings"), meetings_hub::moveMeetings},
        {QStringLiteral("crm_meeting_guarded"), meetings_hub::guardedMeeting},
        {QStringLiteral("hub_read_moods"), meetings_hub::readMoods},
        {QStringLiteral("hub_contact_views"), meetings_hub::contactViews},
        {QStringLiteral("hub_contact_view_log"), meetings_hub::contactViewLog},
        {QStringLiteral("hub_insight"), meetings_hub::insight},
        {QStringLiteral("hub_read_insight"), meetings_hub::readInsight},
        {QStringLiteral("hub_briefing"), meetings_hub::briefing},
        {QStringLiteral("hub_ai_parse"), meetings_hub::aiParse},
        {QStringLiteral("reimb_mine"), reimbursement::mine},
        {QStringLiteral("reimb_queue"), reimbursement::queue},
        {QStringLiteral("reimb_all"), reimbursement::all},
        {QStringLiteral("reimb_create"), reimbursement::create},
        {QStringLiteral("reimb_edit"), reimbursement::edit},
        {QStringLiteral("reimb_submit"), reimbursement::submit},
        {QStringLiteral("reimb_cancel"), reimbursement::cancel},
        {QStringLiteral("reimb_decide"), reimbursement::decide},
        {QStringLiteral("reimb_amount"), reimbursement::amount},
        {QStringLiteral("reimb_mark_paid"), reimbursement::markPaid},
        {QStringLiteral("reimb_mark_paid_bulk"), reimbursement::markPaidBulk},
        {QStringLiteral("reimb_policy_save"), reimbursement::savePolicy},
        {QStringLiteral("recruit_postings"), recruitment::postings},
        {QStringLiteral("recruit_posting_create"), recruitment::postingCreate},
        {QStringLiteral("recruit_posting_update"), recruitment::postingUpdate},
        {QStringLiteral("recruit_posting_delete"), recruitment::postingDelete},
        {QStringLiteral("recruit_candidates"), recruitment::candidates},
        {QStringLiteral("recruit_candidate"), recruitment::candidate},
        {QStringLiteral("recruit_candidate_create"), recruitment::candidateCreate},
        {QStringLiteral("recruit_candidate_update"), recruitment::candidateUpdate},
        {QStringLiteral("recruit_interviews"), recruitment::interviews},
        {QStringLiteral("recruit_interview_pending"), recruitment::interviewPending},
        {QStringLiteral("recruit_interview_create"), recruitment::interviewCreate},
        {QStringLiteral("recruit_interview_update"), recruitment::interviewUpdate},
        {QStringLiteral("recruit_scorecard"), recruitment::scorecard},
        {QStringLiteral("recruit_report"), recruitment::report},
        {QStringLiteral("recruit_onboarding_pending"), recruitment::onboardingPending},
        {QStringLiteral("recruit_onboarding_approve"), recruitment::onboardingApprove},
        {QStringLiteral("recruit_onboarding_reject"), recruitment::onboardingReject},
        {QStringLiteral("recruit_onboarding_submit"), recruitment::onboardingSubmit},
        {QStringLiteral("lmsd_kpis"), lms_dashboards::kpis},
        {QStringLiteral("aq_admin_products"), approval_queues::adminProducts},
        {QStringLiteral("aq_customer_products"), approval_queues::customerProducts},
        {QStringLiteral("aq_product_detail"), approval_queues::productDetail},
        {QStringLiteral("aq_clients"), approval_queues::clients},
        {QStringLiteral("aq_associate_clients"), approval_queues::associateClients},
        {QStringLiteral("aq_customer_full_detail"), approval_queues::customerFullDetail},
        {QStringLiteral("aq_ba_document_status_update"), approval_queues::baDocumentStatusUpdate},
        {QStringLiteral("aq_ba_document_status_list"), approval_queues::baDocumentStatusList},
        {QStringLiteral("aq_team_associate_search"), approval_queues::teamAssociateSearch},
        {QStringLiteral("aq_onboarded_associates"), approval_queues::onboardedAssociates},
        {QStringLiteral("lmsd_pipeline_breakdown"), lms_dashboards::pipelineBreakdown},
        {QStringLiteral("lmsd_pipeline_page"), lms_dashboards::pipelinePage},
        {QStringLiteral("lmsd_calendar"), lms_dashboards::calendar},
        {QStringLiteral("lmsd_quote"), lms_dashboards::quote},
        {QStringLiteral("lmsd_insights"), lms_dashboards::insights},
        {QStringLiteral("lmsd_broadcast_list"), lms_dashboards::broadcastList},
        {QStringLiteral("lmsd_broadcast_send"), lms_dashboards::broadcastSend},
        {QStringLiteral("lmsd_broadcast_remove"), lms_dashboards::broadcastRemove},
        {QStringLiteral("lmsd_broadcast_active"), lms_dashboards::broadcastActive},
        {QStringLiteral("lmsd_targets"), lms_dashboards::targets},
        {QStringLiteral("lmsd_my_targets"), lms_dashboards::myTargets},
        {QStringLiteral("lmsd_target_assignees"), lms_dashboards::targetAssignees},
        {QStringLiteral("lmsd_target_save"), lms_dashboards::targetSave},
        {QStringLiteral("lmsd_target_delete"), lms_dashboards::targetDelete},
        {QStringLiteral("lmsd_hierarchy"), lms_dashboards::hierarchy},
        {QStringLiteral("lmsd_activity_summary"), lms_dashboards::activitySummary},
        {QStringLiteral("lmsd_activity_feed"), lms_dashboards::activityFeed},
        {QStringLiteral("lmsd_activity_export"), lms_dashboards::activityExport},
        {QStringLiteral("lmsd_onboarding_write"), lms_dashboards::onboardingWrite},
        {QStringLiteral("assets_list"), assets::list},
        {QStringLiteral("assets_detail"), assets::detail},
        {QStringLiteral("assets_create"), assets::create},
        {QStringLiteral("assets_update"), assets::update},
        {QStringLiteral("assets_route"), assets::route},
        {QStringLiteral("assets_delete"), assets::remove},
        {QStringLiteral("assets_incident_create"), assets::incidentCreate},
        {QStringLiteral("assets_mine"), assets::mine},
        {QStringLiteral("assets_request_create"), assets::requestCreate},
        {QStringLiteral("assets_queue"), assets::queue},
        {QStringLiteral("assets_decide"), assets::decide},
        {QStringLiteral("assets_record"), assets::record},
        {QStringLiteral("assets_policy_create"), assets::policyCreate},
        {QStringLiteral("assets_import"), assets::importSheet},
        {QStringLiteral("assets_assign_import"), assets::assignSheet},
    };
    return all;
}

} // namespace

// Brings a form and a JSON body to one shape, so a view can read its fields without asking how
// they were sent. If a name comes twice in a form, the later part wins.
QJsonObject sentTextFields(const stub::Request &request)
{
    QJsonObject out;
    for (const stub::Part &p : request.parts) {
        // A part with a file name is a file: its name is kept under "name" and its bytes are left
        // out, as they may be no text at all.
        if (!p.filename.isEmpty())
            out.insert(p.name, QJsonObject{{QStringLiteral("name"), p.filename}});
        else
            out.insert(p.name, QString::fromUtf8(p.data));
    }
    // The JSON body counts when there are no form parts; a body that is no object leaves the
    // result empty.
    if (request.parts.isEmpty() && request.json().isObject())
        out = request.json().toObject();
    return out;
}

// The one place where the route's filters meet the request. The tests run in turn (where, equal
// values, prefixes, the caller's own, ranges), and keep ends each loop at the first failure.
// Records come out in the store's order and whole, as sorting and shaping are left to the view.
QJsonArray filteredRecords(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject record = v.toObject();
        // {"not": value} keeps the records whose field is anything else (or missing).
        bool keep = matchesWhere(record, c.where);
        // Each entry is {query name: record field}. A name that was not sent or was sent empty
        // does not filter, so a cleared search field shows everything again.
        for (auto it = c.queryFilters.begin(); keep && it != c.queryFilters.end(); ++it) {
            if (!c.request.query.hasQueryItem(it.key()))
                continue;
            const QString wanted = c.request.query.queryItemValue(it.key(), QUrl::FullyDecoded);
            keep = wanted.isEmpty() || fieldEquals(record.value(it.value()), wanted);
        }
        // Keeps values that begin with what was sent, in the same case: "2025-03" on a date field
        // picks the days of March 2025.
        for (auto it = c.queryPrefixes.begin(); keep && it != c.queryPrefixes.end(); ++it) {
            const QString sent = c.request.query.queryItemValue(it.key(), QUrl::FullyDecoded);
            keep = sent.isEmpty() || record.value(it.value().toString()).toString().startsWith(sent);
        }
        if (keep && !c.userField.isEmpty()) {
            // A leading "!" turns the test round: "requester" keeps the caller's own records,
            // "!requester" those of the others, as a queue of requests to decide needs it.
            const bool others = c.userField.startsWith(QLatin1Char('!'));
            const QString field = others ? c.userField.mid(1) : c.userField;
            keep = (record.value(field).toString() == c.creator) != others;
        }
        // A rule is two characters of comparison and then the field: ">=date" sets the lower bound
        // on "date", any other pair the upper one. Shorter rules name no field and are skipped, as
        // are bounds not sent.
        for (auto it = c.queryRanges.begin(); keep && it != c.queryRanges.end(); ++it) {
            const QString bound = c.request.query.queryItemValue(it.key(), QUrl::FullyDecoded);
            const QString rule = it.value().toString();
            if (bound.isEmpty() || rule.size() < 3)
                continue;
            const QString value = record.value(rule.mid(2)).toString();
            // The comparison is one of text, right for ISO dates of equal length. A field with a
            // time is longer than a plain date: "2025-03-10T09:00" comes after the upper bound
            // "2025-03-10" and is left out. A missing field reads as empty and fails a lower
            // bound.
            keep = rule.startsWith(QLatin1String(">=")) ? value >= bound : value <= bound;
        }
        if (keep)
            out.append(record);
    }
    return out;
}

// Three shapes: "array" gives the bare rows, empty or "page" the paged form, and another name an
// object with the rows under that name.
QJsonValue enveloped(const QJsonArray &rows, const QString &envelope)
{
    if (envelope == QLatin1String("array"))
        return rows;
    // The rows go out in one page, so next and previous are null and the count is simply that of
    // the rows.
    if (envelope.isEmpty() || envelope == QLatin1String("page"))
        return QJsonObject{{QStringLiteral("count"), rows.size()},
                           {QStringLiteral("next"), QJsonValue::Null},
                           {QStringLiteral("previous"), QJsonValue::Null},
                           {QStringLiteral("results"), rows}};
    return QJsonObject{{envelope, rows}};
}

// An unknown name gives a null pointer, which the caller has to test before calling. A known one
// points into the static table and need not be freed or copied.
const StoreView *storeView(const QString &name)
{
    const auto it = views().constFind(name);
    return it == views().cend() ? nullptr : &it.value();
}

// Sorted because a QHash gives its keys in no fixed order, which may change from run to run.
QStringList storeViewNames()
{
    QStringList names = views().keys();
    names.sort();
    return names;
}

namespace {
// The collection that keepUpload writes and mediaFile reads; both use this name, so an uploaded
// file is found again.
const QString kUploads = QStringLiteral("uploaded_files");
} // namespace

// GET /media/...: a file uploaded to this backend as it was sent, else the stand-in.
stub::Response mediaFile(const ViewContext &c)
{
    // The stored path must equal the path of the request in full. The bytes are kept as base64 and
    // decoded here, and the content type is the one noted at the upload. A path that was not
    // uploaded gets the placeholder.
    for (const QJsonValue &v : c.store.all(kUploads)) {
        const QJsonObject f = v.toObject();
        if (f.value(QLatin1String("path")).toString() == c.request.path)
            return stub::Response::bytes(200, QByteArray::fromBase64(f.value(QLatin1String("data")).toString().toLatin1()),
                                         f.value(QLatin1String("content_type")).toString().toLatin1());
    }
    return mediaPlaceholder(c.request);
}

// Keeps one file per path: whatever is stored under the path is removed first. mediaFile sends the
// first match, so without this the old file would still be served after a new upload.
void keepUpload(RecordStore &store, const QString &path, const stub::Part &part)
{
    for (const QJsonValue &v : store.all(kUploads))
        if (v.toObject().value(QLatin1String("path")).toString() == path)
            store.remove(kUploads, v.toObject().value(QLatin1String("id")).toInteger());
    // Records are JSON, which cannot hold raw bytes, hence the base64, about a third larger than
    // the file. A part without a content type is noted as plain bytes, so mediaFile has a type to
    // send.
    store.create(kUploads, QJsonObject{{QStringLiteral("path"), path},
                                       {QStringLiteral("content_type"),
                                        part.contentType.isEmpty() ? QStringLiteral("application/octet-stream") : part.contentType},
                                       {QStringLiteral("data"), QString::fromLatin1(part.data.toBase64())}});
}

// The sign-in data is keyed by username, and the codes stand under user, then permissions. A
// missing step gives an empty object and in the end an empty list, so no data, an unknown user and
// a user without permissions all read as "no rights".
QJsonArray signInCodes(const ViewContext &c)
{
    return c.data ? c.data->value(c.creator)
                        .toObject()
                        .value(QLatin1String("user"))
                        .toObject()
                        .value(QLatin1String("permissions"))
                        .toArray()
                  : QJsonArray();
}

// Falls back to the username when nobody in the table has it, so a record stamped with "@me" still
// says who acted. A person found without a full name gives empty text, as the search ends at the
// first match.
QString signedInName(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject().value(QLatin1String("full_name")).toString();
    return username;
}

} // namespace norvane::devserver
