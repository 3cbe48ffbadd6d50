/*
 * Answers the development backend's requests about recovery deals from a record store: the sign-up
 * list with its case statuses, the tracking entries saved against a deal's case, and the approval
 * queue with its decisions. A case has no reference of its own across these collections, so it is
 * matched by the pair of "sale" (the deal's id) and "deal_code". Deciding a case writes its status
 * into the deal's "cases" array, and the sign-up list reads that array back to leave rejected
 * cases out. Saving a tracking entry copies the deal's details from the sign-up and can push a new
 * case status back onto it. Handlers take their collection, path ids and route settings from the
 * view context, and edit copies of records that change the store only through update or create.
 */
#include "recovery_views.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace norvane::devserver::recovery {

namespace {

const QString kSignUps = QStringLiteral("recovery_signups");
const QString kStatusUpdates = QStringLiteral("recovery_status_updates");

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// The two fallbacks differ on purpose: a record without a sale gives -1 and a request without one
// gives -2, so two missing sales do not match. Deal codes have no such guard, since a missing code
// reads as an empty string on both sides.
bool sameCase(const QJsonObject &record, const QJsonValue &sale, const QJsonValue &dealCode)
{
    return record.value(QLatin1String("sale")).toInteger(-1) == sale.toInteger(-2) &&
           record.value(QLatin1String("deal_code")).toString() == dealCode.toString();
}

// The first match in store order wins, and no match gives nullopt.
std::optional<QJsonObject> signUpOf(const RecordStore &store, const QJsonValue &sale, const QJsonValue &dealCode)
{
    for (const QJsonValue &v : store.all(kSignUps)) {
        if (sameCase(v.toObject(), sale, dealCode))
            return v.toObject();
    }
    return std::nullopt;
}

// The person of the people table with that id, as {id, name}; null for nobody.
QJsonValue personWithId(const RecordStore &store, qint64 id)
{
    const std::optional<QJsonObject> p = store.find(QStringLiteral("people"), id);
    if (!p)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), p->value(QLatin1String("full_name"))}};
}

// The row as the application reads it: the deal's id under "id", with its status updates and
// its service manager named by the people table.
QJsonObject signUpRow(const RecordStore &store, const QJsonObject &record)
{
    // The stored record's own id is replaced by the sale: a record with id 12 and sale 7 is sent
    // as id 7. Two cases of one deal therefore share an id in the list, and only their deal codes
    // tell them apart.
    QJsonObject row = record;
    int updates = 0;
    // Each match adds true, which counts as 1.
    for (const QJsonValue &v : store.all(kStatusUpdates))
        updates += sameCase(v.toObject(), record.value(QLatin1String("sale")), record.value(QLatin1String("deal_code")));
    row.insert(QStringLiteral("id"), record.value(QLatin1String("sale")));
    row.insert(QStringLiteral("updates"), updates);
    row.remove(QStringLiteral("sale"));
    row.remove(QStringLiteral("manager_id"));
    row.insert(QStringLiteral("service_manager"),
               personWithId(store, record.value(QLatin1String("manager_id")).toInteger()));
    return row;
}

// An empty result means the value is not among the choices, and callers use it as their validity
// check.
QString labelOf(const QJsonArray &statuses, const QString &value)
{
    for (const QJsonValue &s : statuses) {
        if (s.toObject().value(QLatin1String("value")).toString() == value)
            return s.toObject().value(QLatin1String("label")).toString();
    }
    return {};
}

// The sent fields: a JSON body, or the JSON of a multipart "payload" part.
std::optional<QJsonObject> sentFields(const stub::Request &request)
{
    // A "payload" part takes precedence over the body. If its JSON is broken or not an object the
    // result is nullopt, without falling back to the body.
    if (const stub::Part *payload = request.part(QStringLiteral("payload"))) {
        const QJsonDocument doc = QJsonDocument::fromJson(payload->data);
        return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
    }
    const QJsonValue body = request.json();
    return body.isObject() ? std::optional(body.toObject()) : std::nullopt;
}

// An unknown username still gives an object, with a null id and the username as the name, so
// callers can store or show it without a check.
QJsonObject personOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == username)
            return QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))}};
    }
    return QJsonObject{{QStringLiteral("id"), QJsonValue::Null}, {QStringLiteral("name"), username}};
}

} // namespace

// Whether the approval rejected this case of a deal.
bool rejectedCase(const RecordStore &store, const QJsonObject &signUp)
{
    // A sign-up whose deal is not in the store counts as not rejected, so it stays on the list.
    const auto deal = store.find(QStringLiteral("recovery_deals"), signUp.value(QLatin1String("sale")).toInteger());
    if (!deal)
        return false;
    for (const QJsonValue &v : deal->value(QLatin1String("cases")).toArray()) {
        const QJsonObject one = v.toObject();
        // The first case with this code settles the answer.
        if (one.value(QLatin1String("deal_code")) == signUp.value(QLatin1String("deal_code")))
            return one.value(QLatin1String("status")).toString() == QLatin1String("REJECTED");
    }
    return false;
}

stub::Response signUps(const ViewContext &c)
{
    QJsonObject body = c.extra;
    // The signed-in person is the manager; "own" keeps the deals they manage.
    const QJsonValue me = personOf(c.store, c.creator).value(QLatin1String("id"));
    body.insert(QStringLiteral("manager"), personWithId(c.store, me.toInteger()));
    // Any scope but "all" means own, a missing one included.
    const bool own = body.value(QLatin1String("scope")).toString() != QLatin1String("all");
    QJsonArray rows;
    for (const QJsonValue &v : filteredRecords(c)) {
        // A record without a manager reads as 0 and an unknown signed-in person as -1, so the two
        // do not match and such a person sees no unmanaged deals as their own.
        if (own && v.toObject().value(QLatin1String("manager_id")).toInteger() != me.toInteger(-1))
            continue;
        if (!rejectedCase(c.store, v.toObject()))
            rows.append(signUpRow(c.store, v.toObject()));
    }
    body.insert(QStringLiteral("rows"), rows);
    return stub::Response::json(c.status, body);
}

stub::Response signUpCaseStatus(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString status = body.value(QLatin1String("case_status")).toString();
    // The label lookup doubles as validation and runs before the record is sought, so an unknown
    // status answers 400 even for a case that does not exist.
    const QString label = labelOf(c.extra.value(QLatin1String("case_statuses")).toArray(), status);
    if (label.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("case_status"),
                                                      QJsonArray{QStringLiteral("Pick a case status.")}}});
    // The id in the path is the deal's, as signUpRow sends it, so the body's deal code is needed
    // to pick the case.
    const std::optional<QJsonObject> record =
        c.ids.isEmpty() ? std::nullopt : signUpOf(c.store, c.ids.first(), body.value(QLatin1String("deal_code")));
    if (!record)
        return notFound();
    // The update goes by the record's own id, not the path's. The record was found in the sign-ups
    // but is written to the route's collection, so the route must name that same collection.
    const auto updated = c.store.update(c.collection, record->value(QLatin1String("id")).toInteger(),
                                        QJsonObject{{QStringLiteral("case_status"), status},
                                                    {QStringLiteral("case_status_label"), label}});
    return stub::Response::json(c.status, signUpRow(c.store, *updated));
}

namespace {

// The code a new entry of the collection gets: the prefix and one past the highest number its
// entries carry, as wide as theirs ("SU-00027" makes "SU-00028").
QString nextCode(const ViewContext &c, const QString &prefix)
{
    qint64 highest = 0;
    // Four digits is the least width, so a collection without entries starts at the prefix and
    // "0001".
    int width = 4;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QString code = v.toObject().value(QLatin1String("code")).toString();
        if (!code.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 n = code.mid(prefix.size()).toLongLong(&ok);
        // A code with the prefix but no plain number after it is passed over, affecting neither
        // the number nor the width.
        if (!ok)
            continue;
        highest = std::max(highest, n);
        width = std::max(width, int(code.size() - prefix.size()));
    }
    // The width is a minimum, not a limit: "SU-0099" is followed by "SU-0100", and "SU-9999" by
    // "SU-10000".
    return prefix + QStringLiteral("%1").arg(highest + 1, width, 10, QLatin1Char('0'));
}

} // namespace

// GET options/: the form's choices, with the code the next entry will get.
stub::Response trackingOptions(const ViewContext &c)
{
    QJsonObject options = c.data ? c.data->value(QStringLiteral("options")).toObject() : QJsonObject();
    // This code is a preview and reserves nothing. trackingSave works it out again, so an entry
    // saved in between moves the number on.
    options.insert(QStringLiteral("next_code"), nextCode(c, c.extra.value(QLatin1String("code_prefix")).toString()));
    return stub::Response::json(200, options);
}

stub::Response trackingSave(const ViewContext &c)
{
    const std::optional<QJsonObject> sent = sentFields(c.request);
    if (!sent)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A payload is needed.")}});
    std::optional<QJsonObject> before;
    // A path id means an edit of that entry, and no id means a new one.
    if (!c.ids.isEmpty()) {
        before = c.store.find(c.collection, c.ids.first());
        if (!before)
            return notFound();
    }
    QJsonObject fields = *sent;
    // An edit may leave out the sale and the deal code and keeps the stored ones. A key sent with
    // null still counts as sent, and then fails the check below.
    const QJsonValue sale = fields.contains(QLatin1String("sale")) ? fields.value(QLatin1String("sale"))
                            : before ? before->value(QLatin1String("sale")) : QJsonValue();
    const QJsonValue dealCode = fields.contains(QLatin1String("deal_code")) ? fields.value(QLatin1String("deal_code"))
                                : before ? before->value(QLatin1String("deal_code")) : QJsonValue();
    if (!sale.isDouble() || dealCode.toString().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("deal_code"),
                                                      QJsonArray{QStringLiteral("Pick a deal.")}}});
    // The case's deal as the sign-up list holds it (a case off the list keeps what it had).
    const std::optional<QJsonObject> signUp = signUpOf(c.store, sale, dealCode);
    QJsonObject deal = before ? before->value(QLatin1String("deal")).toObject()
                              : QJsonObject{{QStringLiteral("id"), sale}, {QStringLiteral("deal_code"), dealCode}};
    // The details are rebuilt from the sign-up on every save, so an edit also picks up changes
    // made there since the last one.
    if (signUp) {
        deal = QJsonObject{{QStringLiteral("id"), sale}};
        for (const char *key : {"deal_code", "agreement_code", "client_name", "client_code", "company"})
            deal.insert(QLatin1String(key), signUp->value(QLatin1String(key)));
        deal.insert(QStringLiteral("case_type_label"),
                    signUp->value(QLatin1String("case_type_label")).toString(QStringLiteral("Transmission")));
    }
    // The resolved values go in after the sent ones and replace them, so a "deal" object in the
    // payload is not kept.
    fields.insert(QStringLiteral("sale"), sale);
    fields.insert(QStringLiteral("deal_code"), dealCode);
    fields.insert(QStringLiteral("deal"), deal);
    // A part with a file name is stored under its own part name, as a name and a media address
    // only. Parts without one, such as a plain "payload", are skipped.
    for (const stub::Part &part : c.request.parts) {
        if (part.filename.isEmpty())
            continue;
        fields.insert(part.name, QJsonObject{{QStringLiteral("name"), part.filename},
                                             {QStringLiteral("url"), QStringLiteral("/media/recovery/") + part.filename}});
    }
    fields.insert(QStringLiteral("updated_by"), personOf(c.store, c.creator));
    // The offset is 5 * 3600 + 1800 = 19800 seconds, so the time is stored as UTC+05:30.
    fields.insert(QStringLiteral("updated_at"),
                  QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate));
    // Where the route's settings list no case statuses the label stays empty, and the sign-up
    // further down is then left alone.
    const QString status = fields.value(QLatin1String("case_status")).toString();
    const QString label = labelOf(c.extra.value(QLatin1String("case_statuses")).toArray(), status);
    if (!label.isEmpty())
        fields.insert(QStringLiteral("case_status_label"), label);

    QJsonObject saved;
    if (before) {
        saved = *c.store.update(c.collection, c.ids.first(), fields);
    } else {
        // The number is taken just before the entry is created, and replaces any code the request
        // sent.
        fields.insert(QStringLiteral("code"), nextCode(c, c.extra.value(QLatin1String("code_prefix")).toString()));
        saved = c.store.create(c.collection, fields, c.request.header("Idempotency-Key"));
    }
    // A status update's case status is the case's from now on.
    if (signUp && !label.isEmpty())
        c.store.update(kSignUps, signUp->value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("case_status"), status}, {QStringLiteral("case_status_label"), label}});
    return stub::Response::json(before ? 200 : 201, saved);
}

// The codes of this sale's attachments are gathered once, then each case is looked up among them.
// The flag goes on copies, so the stored cases do not carry it.
QJsonArray casesWithDocuments(const RecordStore &store, qint64 sale, const QJsonArray &cases)
{
    QSet<QString> attached;
    for (const QJsonValue &v : store.all(QStringLiteral("tracking_attachments")))
        if (v.toObject().value(QLatin1String("sale")).toInteger() == sale)
            attached.insert(v.toObject().value(QLatin1String("deal_code")).toString());
    QJsonArray out;
    for (const QJsonValue &v : cases) {
        QJsonObject one = v.toObject();
        one.insert(QStringLiteral("documents_attached"), attached.contains(one.value(QLatin1String("deal_code")).toString()));
        out.append(one);
    }
    return out;
}

stub::Response approvalQueue(const ViewContext &c)
{
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    // The three statuses start at zero so they are present even in an empty queue. A deal with any
    // other status adds a key of its own.
    QJsonObject counts{{QStringLiteral("PENDING"), 0}, {QStringLiteral("APPROVED"), 0}, {QStringLiteral("REJECTED"), 0}};
    QJsonArray results;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject d = v.toObject();
        // Deals marked off the queue are dropped before counting, so they show in neither the
        // counts nor the results.
        if (d.value(QLatin1String("off_queue")).toBool())
            continue;
        const QString of = d.value(QLatin1String("status")).toString();
        // Counting comes before the status filter, so the counts cover the whole queue whichever
        // status was asked for.
        counts.insert(of, counts.value(of).toInt() + 1);
        if (!status.isEmpty() && of != status)
            continue;
        d.remove(QStringLiteral("detail"));
        d.remove(QStringLiteral("status"));
        d.insert(QStringLiteral("cases"), casesWithDocuments(c.store, d.value(QLatin1String("id")).toInteger(),
                                                             d.value(QLatin1String("cases")).toArray()));
        results.append(d);
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("counts"), counts}, {QStringLiteral("results"), results}});
}

stub::Response deal(const ViewContext &c)
{
    const auto record = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!record)
        return notFound();
    QJsonObject page = record->value(QLatin1String("detail")).toObject();
    static const QHash<QString, QString> labels{{QStringLiteral("PENDING"), QStringLiteral("Pending approval")},
                                                {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
                                                {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}};
    const QString status = record->value(QLatin1String("status")).toString();
    // The status comes from the record, not from the stored page, because decide changes only the
    // record.
    page.insert(QStringLiteral("status"), status);
    // A status without a label here leaves the page's own "status_label" as it was.
    if (labels.contains(status))
        page.insert(QStringLiteral("status_label"), labels.value(status));
    return stub::Response::json(c.status, page);
}

stub::Response decide(const ViewContext &c)
{
    const auto record = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!record)
        return notFound();
    // The creator is turned away before the body is looked at, for approvals and rejections alike.
    if (record->value(QLatin1String("created_by")).toObject().value(QLatin1String("username")).toString() == c.creator)
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You created this deal, so another approver must decide it.")}});
    const QJsonObject body = c.request.json().toObject();
    // One handler serves both routes, and the route's settings, not the body, say which decision
    // it is.
    const bool reject = c.extra.value(QLatin1String("decision")).toString() == QLatin1String("REJECT");
    const QString note = body.value(reject ? QLatin1String("reason") : QLatin1String("remarks")).toString().trimmed();
    if (reject && note.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("reason"), QJsonArray{QStringLiteral("Give the reason.")}}});
    QJsonArray cases = record->value(QLatin1String("cases")).toArray();
    qsizetype at = -1;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonObject one = cases.at(i).toObject();
        // A request that names a case gets that one, even if decided, and is then refused with 400
        // below. Without a name the first pending case is taken, and 404 follows if none is left.
        const bool wanted = body.contains(QLatin1String("case"))
                                ? one.value(QLatin1String("id")).toInteger() == body.value(QLatin1String("case")).toInteger()
                                : one.value(QLatin1String("status")).toString() == QLatin1String("PENDING");
        if (wanted) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return notFound();
    QJsonObject one = cases.at(at).toObject();
    if (one.value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("This case is decided already.")}});
    const QJsonObject me = personOf(c.store, c.creator);
    QJsonArray waiting = one.value(QLatin1String("waiting_on")).toArray();
    QJsonObject answer{{QStringLiteral("decided_deal_code"), one.value(QLatin1String("deal_code"))}};
    if (reject) {
        // One rejection settles the case at once, however many approvers were still to come.
        one.insert(QStringLiteral("status"), QStringLiteral("REJECTED"));
        one.insert(QStringLiteral("status_label"), QStringLiteral("Rejected"));
        one.insert(QStringLiteral("reason"), note);
        answer.insert(QStringLiteral("final"), true);
    } else {
        QJsonArray approvedBy = one.value(QLatin1String("approved_by")).toArray();
        approvedBy.append(me);
        one.insert(QStringLiteral("approved_by"), approvedBy);
        // The approver named first still decides after this one.
        if (!waiting.isEmpty() && waiting.first().toObject().value(QLatin1String("id")) == me.value(QLatin1String("id")))
            waiting.removeFirst();
        // With A and B waiting, A's approval leaves B, so the case stays pending and the answer is
        // not final. B's approval then empties the list and the case becomes approved. An approval
        // from someone who is not first is recorded but leaves the list unchanged.
        const bool final = waiting.isEmpty();
        if (final) {
            one.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
            one.insert(QStringLiteral("status_label"), QStringLiteral("Approved"));
        }
        one.insert(QStringLiteral("waiting_on"), waiting);
        answer.insert(QStringLiteral("final"), final);
        answer.insert(QStringLiteral("waiting_on"), waiting);
    }
    // The case was edited as a copy, so it must go back into the array before the counting and the
    // update below.
    cases.replace(at, one);
    int pending = 0;
    int approved = 0;
    for (const QJsonValue &v : cases) {
        pending += v.toObject().value(QLatin1String("status")).toString() == QLatin1String("PENDING");
        approved += v.toObject().value(QLatin1String("status")).toString() == QLatin1String("APPROVED");
    }
    QJsonObject changes{{QStringLiteral("cases"), cases}};
    // The deal keeps its status while any case is pending. After that one approved case is enough:
    // approved and rejected together make the deal approved, and only rejected ones make it
    // rejected.
    if (pending == 0)
        changes.insert(QStringLiteral("status"), approved > 0 ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED"));
    c.store.update(c.collection, c.ids.first(), changes);
    return stub::Response::json(c.status, answer);
}

} // namespace norvane::devserver::recovery
