/*
 * Keeps one document record per recovery case and answers three requests on it: what a form may
 * choose from, saving a record, and a progress table. A case is a sign-up identified by its sale
 * together with its deal code. Saving rebuilds the record from the request, using the stored one
 * for the deal, for files not removed and for earlier mail times. A Files object is passed through
 * that rebuild, so the uploads must be numbered and sorted into slots before any entry is built.
 * The report then reads the slots the save wrote.
 */
#include "tracking_attachment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

namespace norvane::devserver::tracking_attachments {

namespace {

const QString kSignUps = QStringLiteral("recovery_signups");
const QString kOptions = QStringLiteral("tracking_attachment_options");

// A missing key or a value that is not a string gives an empty string, so callers test for
// emptiness and not for presence.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// The offset is 19800 seconds, that is 5 h 30 min: 06:00 UTC is written as 11:30 with +05:30
// behind it.
QString indiaNow()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).toString(Qt::ISODate);
}

// Shapes an error as a field name with a list of messages, for example "holders" with ["Add at
// least one holder."], so a form can show it beside that field.
QJsonObject refusal(const QString &field, const QString &message)
{
    return QJsonObject{{field, QJsonArray{message}}};
}

// Looks in the people table first, then in the employees of the stored options record, and at last
// answers with a fixed name. The result therefore always has an id and a name, even for an unknown
// id.
QJsonObject personOf(const RecordStore &store, const QJsonValue &id)
{
    if (const std::optional<QJsonObject> p = store.find(QStringLiteral("people"), id.toInteger()))
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), p->value(QLatin1String("full_name"))}};
    const QJsonArray options = store.all(kOptions);
    if (!options.isEmpty())
        for (const QJsonValue &e : options.first().toObject().value(QLatin1String("employees")).toArray())
            if (e.toObject().value(QLatin1String("id")).toInteger() == id.toInteger())
                return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), e.toObject().value(QLatin1String("name"))}};
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Approver")}};
}

// An unknown user still gives a usable entry: the id is null and the username stands as the name.
QJsonObject updaterOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (text(v.toObject(), "username") == username)
            return QJsonObject{{QStringLiteral("id"), v.toObject().value(QLatin1String("id"))},
                               {QStringLiteral("name"), v.toObject().value(QLatin1String("full_name"))}};
    return QJsonObject{{QStringLiteral("id"), QJsonValue::Null}, {QStringLiteral("name"), username}};
}

// Turns a stored value into its display text through the named list of the options record. Without
// an options record or a matching entry the value itself comes back, so a label is never lost,
// only less readable.
QString labelOf(const RecordStore &store, const char *list, const QString &value)
{
    const QJsonArray options = store.all(kOptions);
    if (options.isEmpty())
        return value;
    for (const QJsonValue &v : options.first().toObject().value(QLatin1String(list)).toArray())
        if (text(v.toObject(), "value") == value)
            return text(v.toObject(), "label");
    return value;
}

// Copies the parts of a sign-up that are shown with a record. A save stores this copy in the
// record, so later changes to the sign-up do not reach a record that already exists.
QJsonObject dealOf(const QJsonObject &signUp)
{
    QJsonObject deal{{QStringLiteral("id"), signUp.value(QLatin1String("sale"))}};
    for (const char *key : {"deal_code", "agreement_code", "client_name", "client_code", "company"})
        deal.insert(QLatin1String(key), signUp.value(QLatin1String(key)));
    // The sale number is padded with zeros to four digits: 37 gives AR-0037, while 12345 stays
    // whole as AR-12345.
    deal.insert(QStringLiteral("ar_code"), QStringLiteral("AR-%1").arg(signUp.value(QLatin1String("sale")).toInteger(), 4, 10, QLatin1Char('0')));
    // This key holds the label and not a code; the default applies when the sign-up has no label,
    // and the next key repeats the same text.
    deal.insert(QStringLiteral("case_type"), signUp.value(QLatin1String("case_type_label")).toString(QStringLiteral("Transmission")));
    deal.insert(QStringLiteral("case_type_label"), deal.value(QLatin1String("case_type")));
    deal.insert(QStringLiteral("case_approved"), true);
    deal.insert(QStringLiteral("case_status_label"), signUp.value(QLatin1String("case_status_label")));
    return deal;
}

// Both parts must match, since sign-ups may share a sale and differ in the deal code. It searches
// the collection of the current request, so the callers rely on that being the one with the
// document records.
std::optional<QJsonObject> recordOfCase(const ViewContext &c, const QJsonValue &sale, const QString &dealCode)
{
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("sale")).toInteger() == sale.toInteger() && text(r, "deal_code") == dealCode)
            return r;
    }
    return std::nullopt;
}

// File ids are unique across every record.
qint64 nextFileId(const RecordStore &store, const QString &collection)
{
    // With no stored file above this floor the first new id is 9001; with 9004 as the highest it
    // is 9005.
    qint64 top = 9000;
    // Files sit at different depths (slots, extra lists, holders, claimants), so the whole record
    // is walked. An object counts as a file when it has a url and a numeric id; other ids, such as
    // those of people, are passed over. The lambda calls itself, which is why it needs a named
    // std::function type.
    std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &v) {
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            if (o.contains(QLatin1String("url")) && o.value(QLatin1String("id")).isDouble())
                top = std::max(top, o.value(QLatin1String("id")).toInteger());
            for (const QJsonValue &x : o)
                walk(x);
        } else if (v.isArray()) {
            for (const QJsonValue &x : v.toArray())
                walk(x);
        }
    };
    for (const QJsonValue &v : store.all(collection))
        walk(v);
    return top + 1;
}

// The working state of one save: uploads waiting for their slot, ids the client wants gone, and
// the next free id. It is passed by reference because taking an upload and numbering a new row
// both change it.
struct Files
{
    QHash<QString, QList<QJsonObject>> bySlot; // part name -> files uploaded under it
    QSet<qint64> removed;
    qint64 next = 0;

    // Hands out the oldest waiting upload and removes it from the slot, so the same file is not
    // placed twice. An empty object means nothing was uploaded there.
    QJsonObject take(const QString &slot)
    {
        QList<QJsonObject> &list = bySlot[slot];
        return list.isEmpty() ? QJsonObject() : list.takeFirst();
    }
    // Gives null both for a file on the removal list and for a slot that never had one, so callers
    // need a single test.
    QJsonValue kept(const QJsonValue &file) const
    {
        return file.isObject() && !removed.contains(file.toObject().value(QLatin1String("id")).toInteger())
                   ? file : QJsonValue(QJsonValue::Null);
    }
    QJsonArray keptList(const QJsonArray &files) const
    {
        QJsonArray out;
        for (const QJsonValue &f : files)
            if (!kept(f).isNull())
                out.append(f);
        return out;
    }
};

// An empty object for an unknown key lets callers treat a new entry like an old one without files
// or mail times.
QJsonObject entryByKey(const QJsonArray &entries, const QString &key)
{
    for (const QJsonValue &v : entries)
        if (text(v.toObject(), "key") == key)
            return v.toObject();
    return {};
}

// A slot: the one main file (an upload replaces it), and the extra ones.
void fillSlot(QJsonObject &entry, const QJsonObject &before, Files &files, const QString &slot,
              const QString &moreSlot)
{
    // The order matters: first what survives of the stored files, then the uploads over it, and
    // last the filling of an empty main place.
    QJsonValue main = files.kept(before.value(QLatin1String("file")));
    QJsonArray more = files.keptList(before.value(QLatin1String("more_files")).toArray());
    const QJsonObject uploaded = files.take(slot);
    if (!uploaded.isEmpty())
        main = uploaded;
    for (const QJsonObject &f : files.bySlot.value(moreSlot))
        more.append(f);
    // Keeps the rule that extra files exist only beside a main one. If main file 9001 is removed
    // and 9002 and 9003 are extras, 9002 becomes the main file and 9003 stays extra. The report
    // looks at the main file alone, so without this step the slot would count as awaiting upload.
    if (main.isNull() && !more.isEmpty()) {
        main = more.first();
        more.removeFirst();
    }
    entry.insert(QStringLiteral("file"), main);
    entry.insert(QStringLiteral("more_files"), more);
}

// Rebuilds the holder or claimant rows. The fields come from the request; the stored row, found by
// id, supplies only the files that were kept.
QJsonArray people(const QJsonArray &sent, const QJsonArray &before, const QString &table, Files &files)
{
    QJsonArray out;
    for (int i = 0; i < sent.size(); ++i) {
        QJsonObject row = sent.at(i).toObject();
        QJsonObject old;
        // The check that the row has an id is needed because two missing ids compare as equal, and
        // a new person would then inherit the files of a stored row without an id.
        for (const QJsonValue &b : before)
            if (b.toObject().value(QLatin1String("id")) == row.value(QLatin1String("id")) && row.contains(QLatin1String("id")))
                old = b.toObject();
        // New rows draw on the same counter as the files, so a row added in this save cannot share
        // an id with one of its uploads.
        if (!row.contains(QLatin1String("id")))
            row.insert(QStringLiteral("id"), files.next++);
        for (const char *key : {"death_certificate_file", "address_proof_file", "document_file"}) {
            QJsonValue file = files.kept(old.value(QLatin1String(key)));
            // Uploads are matched by the row's place in the sent list and not by its id: the
            // second claimant's address proof arrives as claimants-1-address_proof_file.
            // Reordering rows on the client must therefore change the part names too.
            const QJsonObject uploaded = files.take(QStringLiteral("%1-%2-%3").arg(table).arg(i).arg(QLatin1String(key)));
            if (!uploaded.isEmpty())
                file = uploaded;
            if (!file.isNull())
                row.insert(QLatin1String(key), file);
        }
        out.append(row);
    }
    return out;
}

} // namespace

stub::Response options(const ViewContext &c)
{
    // The stored record supplies the fixed choices, and without one the answer holds just the
    // computed lists. Its own id is dropped because it means nothing to the form.
    const QJsonArray fixed = c.store.all(kOptions);
    QJsonObject answer = fixed.isEmpty() ? QJsonObject() : fixed.first().toObject();
    answer.remove(QStringLiteral("id"));
    QJsonArray without, with;
    for (const QJsonValue &v : c.store.all(kSignUps)) {
        const QJsonObject signUp = v.toObject();
        QJsonObject deal = dealOf(signUp);
        // A case with a record also gets that record's id, so the client can open it for editing
        // instead of starting a second one, which a save would refuse.
        if (const auto record = recordOfCase(c, signUp.value(QLatin1String("sale")), text(signUp, "deal_code"))) {
            deal.insert(QStringLiteral("attachment_id"), record->value(QLatin1String("id")));
            with.append(deal);
        } else {
            without.append(deal);
        }
    }
    answer.insert(QStringLiteral("deals_without_documents"), without);
    answer.insert(QStringLiteral("deals_with_documents"), with);
    // Who may prepare a document: the active CRM people of the people table, with the code of
    // their employee record and whether a linked address can take the mail.
    QHash<qint64, QJsonValue> codes;
    // Employee records without a numeric user id belong to no person here and are skipped;
    // otherwise they would all fall under key 0.
    for (const QJsonValue &v : c.store.all(QStringLiteral("hr_employee_records")))
        if (v.toObject().value(QLatin1String("user_id")).isDouble())
            codes.insert(v.toObject().value(QLatin1String("user_id")).toInteger(), v.toObject().value(QLatin1String("employee_code")));
    QJsonArray preparers;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (!p.value(QLatin1String("is_active")).toBool() || text(p, "full_name").isEmpty() ||
            !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            continue;
        const qint64 id = p.value(QLatin1String("id")).toInteger();
        // Only an explicit false in email_linked rules an address out; a person without that key
        // counts as linked.
        QJsonObject preparer{{QStringLiteral("id"), id},
                             {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                             {QStringLiteral("has_email"), !text(p, "email").isEmpty() &&
                                                               p.value(QLatin1String("email_linked")) != QJsonValue(false)}};
        if (codes.contains(id))
            preparer.insert(QStringLiteral("employee_code"), codes.value(id));
        preparers.append(preparer);
    }
    // Replaces a list of the same name from the stored options in the answer only. The stored one
    // remains and is still the second place personOf looks.
    answer.insert(QStringLiteral("employees"), preparers);
    return stub::Response::json(200, answer);
}

// Creates a record when the path has no id and updates it otherwise. All refusals come before the
// first write, so a refused request leaves the store as it was.
stub::Response save(const ViewContext &c)
{
    QJsonObject sent;
    // With uploads the JSON travels as a part named payload; without them it may be the whole
    // body. Malformed JSON in the part parses to an empty object and so ends in the same 400 as a
    // missing one.
    if (const stub::Part *payload = c.request.part(QStringLiteral("payload")))
        sent = QJsonDocument::fromJson(payload->data).object();
    else
        sent = c.request.json().toObject();
    if (sent.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("A payload is needed.")}});

    std::optional<QJsonObject> before;
    if (!c.ids.isEmpty()) {
        before = c.store.find(c.collection, c.ids.first());
        if (!before)
            return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    }
    QJsonObject deal;
    QJsonValue sale;
    QString dealCode;
    // On an update the case is taken from the stored record, and a sale or deal code in the
    // request is ignored: a record cannot move to another case.
    if (before) {
        deal = before->value(QLatin1String("deal")).toObject();
        sale = before->value(QLatin1String("sale"));
        dealCode = text(*before, "deal_code");
    } else {
        sale = sent.value(QLatin1String("sale"));
        dealCode = sent.value(QLatin1String("deal_code")).toString();
        std::optional<QJsonObject> signUp;
        for (const QJsonValue &v : c.store.all(kSignUps))
            if (v.toObject().value(QLatin1String("sale")).toInteger() == sale.toInteger() &&
                text(v.toObject(), "deal_code") == dealCode)
                signUp = v.toObject();
        if (!signUp)
            return stub::Response::json(400, refusal(QStringLiteral("deal_code"), QStringLiteral("Pick a deal.")));
        // Keeps to one record per case, which recordOfCase depends on, as it returns the first
        // match.
        if (const auto existing = recordOfCase(c, sale, dealCode))
            return stub::Response::json(400, refusal(QStringLiteral("deal_code"),
                                                     QStringLiteral("This case has its documents already.")));
        deal = dealOf(*signUp);
    }
    const QJsonArray holders = sent.value(QLatin1String("holders")).toArray();
    if (holders.isEmpty())
        return stub::Response::json(400, refusal(QStringLiteral("holders"), QStringLiteral("Add at least one holder.")));

    Files files;
    // Must come before the uploads are read. If the highest stored id is 9010, two uploads become
    // 9011 and 9012, and a new holder gets 9013.
    files.next = nextFileId(c.store, c.collection);
    for (const QJsonValue &id : sent.value(QLatin1String("remove_files")).toArray())
        files.removed.insert(id.toInteger());
    for (const stub::Part &part : c.request.parts) {
        // A part without a filename is a plain form field, such as the payload itself, and not a
        // file.
        if (part.filename.isEmpty())
            continue;
        files.bySlot[part.name].append(QJsonObject{{QStringLiteral("id"), files.next++},
                                                   {QStringLiteral("name"), part.filename},
                                                   {QStringLiteral("url"), QStringLiteral("/media/recovery/") + part.filename}});
    }
    const QJsonObject old = before.value_or(QJsonObject());
    // Slot names such as share- followed by the key, for documents the client is asked to supply.
    // Being a set, it lists a slot named twice only once.
    const QSet<QString> fromClient = [&] {
        QSet<QString> s;
        for (const QJsonValue &v : sent.value(QLatin1String("from_client")).toArray())
            s.insert(v.toString());
        return s;
    }();
    // Read once, so that all times set by this save are equal.
    const QString now = indiaNow();

    QJsonArray shares;
    // The request lists the full set of keys. An entry missing from it is not carried over, and
    // its files leave the record with it.
    for (const QJsonValue &k : sent.value(QLatin1String("share_details")).toArray()) {
        const QString key = k.toString();
        const QJsonObject was = entryByKey(old.value(QLatin1String("share_details")).toArray(), key);
        QJsonObject entry{{QStringLiteral("key"), key}};
        fillSlot(entry, was, files, QStringLiteral("share-") + key, QStringLiteral("more-share-") + key);
        const bool asked = fromClient.contains(QStringLiteral("share-") + key);
        entry.insert(QStringLiteral("from_client"), asked);
        // A stored time is kept, so saving again does not make an old request look new. The key is
        // written only while the client is asked; after a save without it, a later request starts
        // with a fresh time.
        if (asked)
            entry.insert(QStringLiteral("client_mailed_at"), was.value(QLatin1String("client_mailed_at")).toString(now));
        shares.append(entry);
    }
    QJsonArray caseDocs;
    QStringList toPrepare;
    QJsonArray mails;
    // Groups the documents by preparer, so that a person with three documents gets one mail entry
    // listing three.
    QHash<qint64, QStringList> preparerDocs;
    for (const QJsonValue &v : sent.value(QLatin1String("case_documents")).toArray()) {
        const QJsonObject doc = v.toObject();
        const QString key = text(doc, "key");
        const QJsonObject was = entryByKey(old.value(QLatin1String("case_documents")).toArray(), key);
        QJsonObject entry{{QStringLiteral("key"), key},
                          {QStringLiteral("needs_preparation"), doc.value(QLatin1String("needs_preparation")).toBool()}};
        if (entry.value(QLatin1String("needs_preparation")).toBool()) {
            const QJsonValue by = doc.value(QLatin1String("prepared_by"));
            // Without a numeric preparer the document still counts as unprepared and holds back
            // the approval, but no mail entry is made for it.
            if (by.isDouble()) {
                entry.insert(QStringLiteral("prepared_by"), personOf(c.store, by));
                entry.insert(QStringLiteral("preparation_mailed_at"), was.value(QLatin1String("preparation_mailed_at")).toString(now));
                preparerDocs[by.toInteger()].append(labelOf(c.store, "case_documents", key));
            }
            // A document still to be prepared is stored with an empty slot, and files the old
            // record held there are not carried over.
            entry.insert(QStringLiteral("file"), QJsonValue::Null);
            entry.insert(QStringLiteral("more_files"), QJsonArray());
            toPrepare << labelOf(c.store, "case_documents", key);
        } else {
            fillSlot(entry, was, files, QStringLiteral("case-") + key, QStringLiteral("more-case-") + key);
        }
        caseDocs.append(entry);
    }
    // These entries only describe mails for the answer; nothing is sent here and the sent flag is
    // fixed. The hash has no set order, so the order of people may vary.
    for (auto it = preparerDocs.cbegin(); it != preparerDocs.cend(); ++it) {
        const QJsonObject who = personOf(c.store, QJsonValue(it.key()));
        mails.append(QJsonObject{{QStringLiteral("name"), who.value(QLatin1String("name"))},
                                 {QStringLiteral("documents"), QJsonArray::fromStringList(it.value())},
                                 {QStringLiteral("sent"), true}});
    }
    // Follows the pattern of a case document, but there is a single slot per record, with a fixed
    // label in place of a key.
    const QJsonObject sentDemat = sent.value(QLatin1String("demat")).toObject();
    QJsonObject demat{{QStringLiteral("needs_preparation"), sentDemat.value(QLatin1String("needs_preparation")).toBool()}};
    if (demat.value(QLatin1String("needs_preparation")).toBool()) {
        if (sentDemat.value(QLatin1String("prepared_by")).isDouble())
            demat.insert(QStringLiteral("prepared_by"), personOf(c.store, sentDemat.value(QLatin1String("prepared_by"))));
        demat.insert(QStringLiteral("file"), QJsonValue::Null);
        demat.insert(QStringLiteral("more_files"), QJsonArray());
        toPrepare << QStringLiteral("CML");
    } else {
        fillSlot(demat, old.value(QLatin1String("demat")).toObject(), files, QStringLiteral("demat-CML"), QStringLiteral("more-demat-CML"));
    }
    QJsonArray requests;
    for (const QJsonValue &label : sent.value(QLatin1String("client_requests")).toArray())
        requests.append(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("mailed_at"), now}});

    // Worked out anew on each save. It is PENDING only when an approver is named and nothing is
    // left to prepare; saving a pending record without an approver brings it back to DRAFT.
    QJsonObject approval;
    const QJsonValue approver = sent.value(QLatin1String("approver"));
    if (approver.isDouble() && toPrepare.isEmpty()) {
        approval = QJsonObject{{QStringLiteral("status"), QStringLiteral("PENDING")},
                               {QStringLiteral("approver"), personOf(c.store, approver)},
                               {QStringLiteral("can_send"), false}};
    } else {
        approval = QJsonObject{{QStringLiteral("status"), QStringLiteral("DRAFT")}, {QStringLiteral("can_send"), true}};
        // The reason is given only when documents hold the approval back. One label A reads "The A
        // is still to be prepared.", two read "The A, B are still to be prepared."
        if (!toPrepare.isEmpty())
            approval.insert(QStringLiteral("unsent_reason"),
                            QStringLiteral("The %1 %2 still to be prepared.").arg(toPrepare.join(QStringLiteral(", ")),
                                                                                  toPrepare.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    }
    // The holders and claimants are built inside this list, which is evaluated from left to right,
    // so new holders take their ids before new claimants. Both use up uploads, each under its own
    // prefix.
    QJsonObject record{{QStringLiteral("sale"), sale},
                       {QStringLiteral("deal_code"), dealCode},
                       {QStringLiteral("deal"), deal},
                       {QStringLiteral("holders"), people(holders, old.value(QLatin1String("holders")).toArray(), QStringLiteral("holders"), files)},
                       {QStringLiteral("claimants"), people(sent.value(QLatin1String("claimants")).toArray(), old.value(QLatin1String("claimants")).toArray(), QStringLiteral("claimants"), files)},
                       {QStringLiteral("share_details"), shares},
                       {QStringLiteral("case_types"), sent.value(QLatin1String("case_types")).toArray()},
                       {QStringLiteral("case_documents"), caseDocs},
                       {QStringLiteral("demat"), demat},
                       {QStringLiteral("client_requests"), requests},
                       {QStringLiteral("approval"), approval},
                       {QStringLiteral("updated_by"), updaterOf(c.store, c.creator)},
                       {QStringLiteral("updated_at"), now}};
    QJsonObject saved;
    if (before) {
        // Dereferencing the result relies on the record having been found under this id at the
        // start of the request.
        saved = *c.store.update(c.collection, before->value(QLatin1String("id")).toInteger(), record);
    } else {
        saved = c.store.create(c.collection, record, c.request.header("Idempotency-Key"));
        // The deal should carry the id of its own record, which exists only after the create,
        // hence the second write. It passes the deal alone and counts on the store keeping the
        // other fields.
        QJsonObject withId = saved.value(QLatin1String("deal")).toObject();
        withId.insert(QStringLiteral("attachment_id"), saved.value(QLatin1String("id")));
        saved = *c.store.update(c.collection, saved.value(QLatin1String("id")).toInteger(),
                                QJsonObject{{QStringLiteral("deal"), withId}});
    }
    QJsonObject answer{{QStringLiteral("id"), saved.value(QLatin1String("id"))},
                       {QStringLiteral("sent_for_approval"), text(approval, "status") == QLatin1String("PENDING")},
                       {QStringLiteral("deal"), QJsonObject{{QStringLiteral("deal_code"), dealCode},
                                                            {QStringLiteral("agreement_code"), deal.value(QLatin1String("agreement_code"))}}},
                       {QStringLiteral("approval"), approval},
                       {QStringLiteral("mail_results"), mails}};
    // Describes the one mail to the client, covering both the marked slots and the freely worded
    // requests. Without either, the key is absent from the answer.
    if (!fromClient.isEmpty() || !requests.isEmpty()) {
        QStringList asked;
        // The prefix picks the list for the label, and everything after the first dash is the key,
        // so case-a-b looks up a-b with its inner dash intact.
        for (const QString &slot : fromClient)
            asked << labelOf(c.store, slot.startsWith(QLatin1String("case-")) ? "case_documents" : "share_details",
                             slot.section(QLatin1Char('-'), 1));
        for (const QJsonValue &r : requests)
            asked << text(r.toObject(), "label");
        // The set gives its items in no fixed order; sorting makes the answer the same for the
        // same request.
        asked.sort();
        answer.insert(QStringLiteral("client_mail"), QJsonObject{{QStringLiteral("name"), deal.value(QLatin1String("client_name"))},
                                                                 {QStringLiteral("documents"), QJsonArray::fromStringList(asked)},
                                                                 {QStringLiteral("sent"), true}});
    }
    return stub::Response::json(before ? 200 : 201, answer);
}

stub::Response report(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        int uploaded = 0;
        int documents = 0;
        QJsonArray toPrepare;
        QStringList awaiting;
        // Puts each slot in exactly one group, so documents equals uploaded plus the lengths of
        // both lists. Two shares, one with a file, three case documents, one to be prepared and
        // two with files, and an empty demat give 6 documents: 3 uploaded, 1 to prepare, 2
        // awaiting. Extra files do not raise the count.
        const auto count = [&](const QJsonObject &slot, const QString &label) {
            ++documents;
            // Tested before the file, so a slot marked for preparation is never counted as
            // uploaded. Share entries are saved without this flag and fall through to the file
            // test.
            if (slot.value(QLatin1String("needs_preparation")).toBool()) {
                QJsonObject item{{QStringLiteral("document"), label}};
                if (slot.value(QLatin1String("prepared_by")).isObject())
                    item.insert(QStringLiteral("prepared_by"),
                                QJsonObject{{QStringLiteral("name"), slot.value(QLatin1String("prepared_by")).toObject().value(QLatin1String("name"))}});
                toPrepare.append(item);
            } else if (slot.value(QLatin1String("file")).isObject()) {
                ++uploaded;
            } else {
                awaiting << label;
            }
        };
        for (const QJsonValue &s : r.value(QLatin1String("share_details")).toArray())
            count(s.toObject(), labelOf(c.store, "share_details", text(s.toObject(), "key")));
        for (const QJsonValue &s : r.value(QLatin1String("case_documents")).toArray())
            count(s.toObject(), labelOf(c.store, "case_documents", text(s.toObject(), "key")));
        // Counted for every record, even one without this slot, so the total is at least 1.
        count(r.value(QLatin1String("demat")).toObject(), QStringLiteral("CML"));
        QJsonArray caseTypes;
        for (const QJsonValue &t : r.value(QLatin1String("case_types")).toArray())
            caseTypes.append(labelOf(c.store, "case_types", t.toString()));
        QJsonObject deal = r.value(QLatin1String("deal")).toObject();
        // The row's own id already says which record this is. The removal works on a copy and
        // leaves the stored deal unchanged.
        deal.remove(QStringLiteral("attachment_id"));
        // Holders and claimants are given as numbers here, not as lists, since the table shows
        // only how many there are.
        rows.append(QJsonObject{{QStringLiteral("id"), r.value(QLatin1String("id"))},
                                {QStringLiteral("deal"), deal},
                                {QStringLiteral("holders"), r.value(QLatin1String("holders")).toArray().size()},
                                {QStringLiteral("claimants"), r.value(QLatin1String("claimants")).toArray().size()},
                                {QStringLiteral("case_types"), caseTypes},
                                {QStringLiteral("uploaded"), uploaded},
                                {QStringLiteral("documents"), documents},
                                {QStringLiteral("to_prepare"), toPrepare},
                                {QStringLiteral("awaiting_upload"), QJsonArray::fromStringList(awaiting)},
                                {QStringLiteral("updated_by"), r.value(QLatin1String("updated_by"))},
                                {QStringLiteral("updated_at"), r.value(QLatin1String("updated_at"))}});
    }
    return stub::Response::json(200, rows);
}

} // namespace norvane::devserver::tracking_attachments
