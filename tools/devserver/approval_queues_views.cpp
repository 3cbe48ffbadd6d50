/*
 * Answers the CRM approval queue and customer pages from the record store. Names, codes and
 * mobiles come from the entity view, which is called in-process and whose JSON body is parsed
 * back; requests, customer facts and directly onboarded parties are read from their own
 * collections and joined to those people by id. An associate's document status is kept on the
 * party if they were onboarded directly and on the facts record otherwise, so the detail view and
 * the update both look for a party first. Only the document status update writes to the store.
 */
#include "approval_queues_views.h"

#include "payment_views.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace norvane::devserver::approval_queues {

namespace {

// Open and decided requests live in two collections; requests() reads them in this order, so an
// open request comes before a decided one for the same client and product.
const QString kPending = QStringLiteral("onboarding_approvals");
const QString kDecided = QStringLiteral("aq_decided_requests");

// One person of the CRM entity lists, as the entity view names them.
QJsonObject entity(const ViewContext &c, const char *list, qint64 id)
{
    // Without the entity view the result is an empty object, the same as for an unknown id;
    // callers test isEmpty() to answer 404.
    const StoreView *entities = storeView(QStringLiteral("crm_entities"));
    if (!entities)
        return {};
    // The caller's route may name another collection, so the view gets a copy of the context set
    // to the entity collection. The whole list is built again on each call, which matters when
    // this is used once per row.
    ViewContext scoped = c;
    scoped.collection = QStringLiteral("crm_entities");
    const QJsonObject all = QJsonDocument::fromJson((*entities)(scoped).body).object();
    for (const QJsonValue &v : all.value(QLatin1String(list)).toArray())
        if (v.toObject().value(QLatin1String("id")).toInteger() == id)
            return v.toObject();
    return {};
}

// The mere presence of "client_id" decides, not its value: a request with a null client_id gives 0
// and does not fall back to "associate_id".
qint64 clientIdOf(const QJsonObject &r)
{
    if (r.contains(QLatin1String("client_id")))
        return r.value(QLatin1String("client_id")).toInteger();
    return r.value(QLatin1String("associate_id")).toInteger();
}

// This choice decides which entity list a request's id is looked up in, since clients and
// associates are listed apart.
bool isAssociate(const QJsonObject &r)
{
    return r.value(QLatin1String("type")).toString() == u"ASSOCIATE";
}

// Builds one queue row from a request and the person behind it. QJsonObject drops a key whose
// value is undefined, so when the person is not found the row simply has no "client_code" instead
// of a null one.
QJsonObject rowOf(const ViewContext &c, const QJsonObject &r)
{
    const qint64 id = clientIdOf(r);
    const QJsonObject person = entity(c, isAssociate(r) ? "associates" : "clients", id);
    QJsonObject row{{QStringLiteral("client_id"), id},
                    {QStringLiteral("lead_name"), r.value(QLatin1String("lead_name"))},
                    {QStringLiteral("client_code"), person.value(QLatin1String("code"))},
                    {QStringLiteral("product"), r.value(QLatin1String("product"))},
                    {QStringLiteral("status"), r.value(QLatin1String("status"))},
                    {QStringLiteral("requested_at"), r.value(QLatin1String("submitted_at"))},
                    {QStringLiteral("is_ba"), isAssociate(r)}};
    // The key is present only for clients brought by an associate; 7 is used when the request
    // holds no numeric source id.
    if (r.value(QLatin1String("is_associate_client")).toBool())
        row.insert(QStringLiteral("associate_id"), r.value(QLatin1String("source_associate_id")).toInteger(7));
    // Only approved rows carry this date, so a decided request with another status shows no
    // decision time here.
    if (r.value(QLatin1String("status")).toString() == u"APPROVED")
        row.insert(QStringLiteral("approved_at"), r.value(QLatin1String("decided_at")));
    return row;
}

// Requests that are client products: introducers and associates without a product are not.
QList<QJsonObject> requests(const ViewContext &c)
{
    QList<QJsonObject> out;
    for (const QString &collection : {kPending, kDecided})
        for (const QJsonValue &v : c.store.all(collection)) {
            const QJsonObject r = v.toObject();
            // A null or missing product fails isString() and is skipped, which keeps out
            // associates that have no product request.
            if (r.value(QLatin1String("type")).toString() == u"INTRODUCER" || !r.value(QLatin1String("product")).isString())
                continue;
            out.append(r);
        }
    return out;
}

} // namespace

stub::Response adminProducts(const ViewContext &c)
{
    // The asked status is trimmed and upper-cased, so "approved" finds APPROVED, while the stored
    // one is compared as it stands. With no status in the query the text is empty and matches only
    // requests without a status.
    const QString status = c.request.query.queryItemValue(QStringLiteral("status")).trimmed().toUpper();
    QJsonArray rows;
    for (const QJsonObject &r : requests(c))
        if (r.value(QLatin1String("status")).toString() == status)
            rows.append(rowOf(c, r));
    return stub::Response::json(200, rows);
}

stub::Response productDetail(const ViewContext &c)
{
    // .../admin/clients/<id>/product/<CODE>/
    const QStringList parts = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Positions are counted from "clients", so the prefix may have any length: in
    // .../clients/12/product/ABC/ the id is one step after it, the word "product" two and the code
    // three.
    const qsizetype at = parts.indexOf(QStringLiteral("clients"));
    if (at < 0 || at + 3 >= parts.size() || parts.at(at + 2) != u"product")
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    // An id that is not a number leaves ok false; every request is then skipped and the answer is
    // the 404 at the end, rather than a match on id 0.
    bool ok = false;
    const qint64 id = parts.at(at + 1).toLongLong(&ok);
    const QString code = parts.at(at + 3).toUpper();
    // The first matching request answers, so with both an open and a decided one the open one is
    // shown.
    for (const QJsonObject &r : requests(c)) {
        if (!ok || clientIdOf(r) != id || r.value(QLatin1String("product")).toString().toUpper() != code)
            continue;
        const QJsonObject person = entity(c, isAssociate(r) ? "associates" : "clients", id);
        QJsonObject groups;
        QJsonArray documents;
        // The entity's mobile is the starting value; a non-empty one on the onboarding record
        // replaces it below.
        QString mobile = person.value(QLatin1String("mobile")).toString();
        // The onboarding record is tied to the request by "lead_id", not by the client id. If no
        // record matches, the answer still goes out with empty groups.
        for (const QJsonValue &m : c.store.all(QStringLiteral("master_onboarding"))) {
            const QJsonObject rec = m.toObject();
            if (rec.value(QLatin1String("id")).toInteger() != r.value(QLatin1String("lead_id")).toInteger())
                continue;
            const QJsonObject form = rec.value(QLatin1String("form")).toObject();
            if (!rec.value(QLatin1String("mobile")).toString().isEmpty())
                mobile = rec.value(QLatin1String("mobile")).toString();
            // Numbering runs on across the groups of a form, so field ids do not repeat between
            // them: a first group with two fields takes 1 and 2, and the next starts at 3. The
            // document entry below uses 0, outside this range.
            int fieldId = 1;
            // Only form entries that are objects become groups; plain values at the top level of
            // the form are left out.
            for (auto g = form.begin(); g != form.end(); ++g) {
                if (!g->isObject())
                    continue;
                QJsonArray fields;
                const QJsonObject group = g->toObject();
                // Nested objects and arrays have no text form, so they are skipped and use up no
                // id.
                for (auto f = group.begin(); f != group.end(); ++f)
                    if (!f->isObject() && !f->isArray())
                        fields.append(QJsonObject{{QStringLiteral("id"), fieldId++},
                                                  {QStringLiteral("name"), f.key()},
                                                  {QStringLiteral("type"), QStringLiteral("text")},
                                                  {QStringLiteral("value"), *f}});
                // The form key becomes a heading: "personal" turns into "Personal Details".
                QString title = g.key();
                title[0] = title[0].toUpper();
                groups.insert(title + QStringLiteral(" Details"), fields);
            }
        }
        // This document entry is fixed and does not depend on the request, so each product detail
        // has exactly one document.
        documents.append(QJsonObject{{QStringLiteral("field_id"), 0},
                                     {QStringLiteral("field_name"), QStringLiteral("pan_card")},
                                     {QStringLiteral("file_url"), QStringLiteral("/media/onboarding/pan_card.pdf")}});
        QJsonObject answer{
            {QStringLiteral("lead"), QJsonObject{{QStringLiteral("name"), r.value(QLatin1String("lead_name"))},
                                                 {QStringLiteral("mobile"), mobile}}},
            {QStringLiteral("client"), QJsonObject{{QStringLiteral("client_code"), person.value(QLatin1String("code"))}}},
            {QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), r.value(QLatin1String("product"))},
                                                    {QStringLiteral("status"), r.value(QLatin1String("status"))}}},
            {QStringLiteral("is_ba"), isAssociate(r)},
            {QStringLiteral("groups"), groups},
            {QStringLiteral("core_fields"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("pan")},
                                                                   {QStringLiteral("value"), r.value(QLatin1String("pan_no"))}}}},
            {QStringLiteral("documents"), documents}};
        if (r.value(QLatin1String("is_associate_client")).toBool())
            answer.insert(QStringLiteral("associate_id"), r.value(QLatin1String("source_associate_id")).toInteger(7));
        // The key is copied only when the request has it, so its absence stays visible to the
        // client.
        if (r.contains(QLatin1String("onboarding_type")))
            answer.insert(QStringLiteral("onboarding_type"), r.value(QLatin1String("onboarding_type")));
        return stub::Response::json(200, answer);
    }
    return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("No such request")}});
}

namespace {

// A facts record adds to a person of the entity lists what those lists lack, such as products,
// model fields and document status. It is keyed by kind and customer id together.
const QString kFacts = QStringLiteral("aq_customer_facts");
const QString kAssociateClients = QStringLiteral("aq_associate_clients");

// The facts kept for one customer: {"id", "kind", "customer_id", ...}.
QJsonObject factsOf(const ViewContext &c, const QString &kind, qint64 id)
{
    // Kind and id must both match, as client 5 and associate 5 are different customers. The first
    // match wins, and an empty object stands for no facts, so callers can read fields from it
    // without a check.
    for (const QJsonValue &v : c.store.all(kFacts)) {
        const QJsonObject f = v.toObject();
        if (f.value(QLatin1String("kind")).toString() == kind && f.value(QLatin1String("customer_id")).toInteger() == id)
            return f;
    }
    return {};
}

} // namespace

stub::Response clients(const ViewContext &c)
{
    // Only the presence of "count" matters, not its value. The counting is left to the count view;
    // if that view is not registered, the full list is answered instead.
    if (c.request.query.hasQueryItem(QStringLiteral("count")))
        if (const StoreView *count = storeView(QStringLiteral("crm_client_count")))
            return (*count)(c);
    // The clients the entity lists name (those known only from their sales included).
    QJsonArray listed;
    if (const StoreView *entities = storeView(QStringLiteral("crm_entities")))
        listed = QJsonDocument::fromJson((*entities)(c).body).object().value(QLatin1String("clients")).toArray();
    QJsonArray rows;
    for (const QJsonValue &v : listed) {
            QJsonObject row = v.toObject();
            // A client without facts still gets a row, with an empty products array, since reading
            // from an empty object gives defaults.
            const QJsonObject f = factsOf(c, QStringLiteral("CLIENT"), row.value(QLatin1String("id")).toInteger());
            row.insert(QStringLiteral("products"), f.value(QLatin1String("products")).toArray());
            // The number is repeated under a second name; "mobile" stays in the row as well.
            row.insert(QStringLiteral("phone"), row.value(QLatin1String("mobile")));
            if (f.contains(QLatin1String("source_associate_id")))
                row.insert(QStringLiteral("source_associate_id"), f.value(QLatin1String("source_associate_id")));
            rows.append(row);
    }
    return stub::Response::json(200, rows);
}

// Rows go out as stored. With "count" in the query the answer changes shape, from an array to an
// object such as {"count": 3}.
stub::Response associateClients(const ViewContext &c)
{
    const QJsonArray rows = c.store.all(kAssociateClients);
    if (c.request.query.hasQueryItem(QStringLiteral("count")))
        return stub::Response::json(200, QJsonObject{{QStringLiteral("count"), rows.size()}});
    return stub::Response::json(200, rows);
}

namespace {

// Party fields that are not the master record's values.
bool isPartyControl(const QString &key)
{
    // These keys are either placed elsewhere in the answer, as "code" and "products" are, or left
    // out altogether, as the login id and password are. A new party key that must not appear among
    // the model fields has to be added here.
    static const QSet<QString> keys{QStringLiteral("id"),
                                    QStringLiteral("code"),
                                    QStringLiteral("onboarding_type"),
                                    QStringLiteral("products"),
                                    QStringLiteral("people"),
                                    QStringLiteral("is_active"),
                                    QStringLiteral("pending_edit"),
                                    QStringLiteral("login_id"),
                                    QStringLiteral("login_password"),
                                    QStringLiteral("deactivation_reason"),
                                    QStringLiteral("document_status_info"),
                                    QStringLiteral("can_edit_document_status"),
                                    QStringLiteral("associate_id"),
                                    QStringLiteral("associate_name"),
                                    QStringLiteral("associate_code")};
    return keys.contains(key);
}

// The full record of a customer onboarded directly (the customer search's party), told from its
// form: the same name, code and kind as the search's row, its files as documents.
QJsonObject partyRecord(const QJsonObject &party, const QString &type, bool mayEditStatus)
{
    // Both kinds are reported as type ASSOCIATE; the exact kind stays readable in
    // "onboarding_type".
    const bool associate = type == u"ASSOCIATE" || type == u"ASSOCIATE_AS_CLIENT";
    QString name = party.value(QLatin1String("name")).toString().trimmed();
    // A party without a personal name, or with only blanks in it, goes by its company name.
    if (name.isEmpty())
        name = party.value(QLatin1String("company_name")).toString().trimmed();
    // Maps the ids of the party's people to names, for the "_name" fields below that hold an id.
    QHash<qint64, QString> people;
    for (const QJsonValue &v : party.value(QLatin1String("people")).toArray())
        people.insert(v.toObject().value(QLatin1String("id")).toInteger(),
                      v.toObject().value(QLatin1String("name")).toString());
    QJsonObject model;
    QJsonArray documents;
    // Sorts each plain field of the party into documents, model fields or nothing. The order of
    // the tests matters: file paths have to be taken out before the general insert at the end, or
    // they would show up as model fields.
    for (auto it = party.begin(); it != party.end(); ++it) {
        if (isPartyControl(it.key()) || it->isObject() || it->isArray() || it->isNull())
            continue;
        // toString() gives an empty text for numbers and booleans, so the path tests below pass
        // them by.
        const QString text = it->toString();
        if (text.startsWith(QLatin1String("/media/"))) {
            documents.append(
                QJsonObject{{QStringLiteral("field"), it.key()}, {QStringLiteral("url"), text}});
            continue;
        }
        if (it->isString() &&
            (text.contains(QLatin1Char('\\')) || text.startsWith(QLatin1String("C:"))))
            continue; // a path of the sender's machine, never a stored file
        // Some "_name" fields hold a person's id. With people {5: "Asha"}, "rm_name": 5 becomes
        // "Asha"; an id that is not among the people drops the field, so a bare number is never
        // shown as a name. A field that already holds text goes through unchanged.
        if (it.key().endsWith(QLatin1String("_name")) && it->isDouble()) {
            if (people.contains(it->toInteger()))
                model.insert(it.key(), people.value(it->toInteger()));
            continue;
        }
        model.insert(it.key(), *it);
    }
    // The party lists bare product codes without a state, so each one is reported as approved.
    QJsonArray products;
    for (const QJsonValue &p : party.value(QLatin1String("products")).toArray())
        products.append(QJsonObject{{QStringLiteral("product"), p},
                                    {QStringLiteral("status"), QStringLiteral("APPROVED")}});
    QJsonObject answer{
        {QStringLiteral("type"), associate ? QStringLiteral("ASSOCIATE") : type},
        {QStringLiteral("onboarding_type"), type},
        {QStringLiteral("basic"),
         QJsonObject{{QStringLiteral("name"), name},
                     {QStringLiteral("code"), party.value(QLatin1String("code")).toString()},
                     {QStringLiteral("phone"), party.value(QLatin1String("phone")).toString()},
                     {QStringLiteral("email"), party.value(QLatin1String("email")).toString()},
                     {QStringLiteral("is_associate_as_client"), type == u"ASSOCIATE_AS_CLIENT"}}},
        {QStringLiteral("status_flag"),
         QJsonObject{
             {QStringLiteral("is_active"), party.value(QLatin1String("is_active")).toBool(true)},
             {QStringLiteral("reason"),
              party.value(QLatin1String("deactivation_reason")).toString()}}},
        {QStringLiteral("products"), products},
        {QStringLiteral("model_fields"), model},
        {QStringLiteral("documents"), documents},
        {QStringLiteral("dynamic_groups"), QJsonObject()},
        {QStringLiteral("associate"), QJsonValue::Null}};
    // "associate" is null from the start and becomes an object only when the party names its
    // associate, so the key is there in both cases.
    if (party.contains(QLatin1String("associate_id")))
        answer.insert(
            QStringLiteral("associate"),
            QJsonObject{{QStringLiteral("name"), party.value(QLatin1String("associate_name"))},
                        {QStringLiteral("code"), party.value(QLatin1String("associate_code"))}});
    // Only associates have a document status. Editing needs the caller's right and the party's own
    // flag together; a missing flag counts as yes, so it can only take the right away.
    if (associate) {
        QJsonObject ds = party.value(QLatin1String("document_status_info")).toObject();
        ds.insert(QStringLiteral("can_edit"),
                  mayEditStatus &&
                      party.value(QLatin1String("can_edit_document_status")).toBool(true));
        answer.insert(QStringLiteral("document_status"), ds);
    }
    return answer;
}

} // namespace

stub::Response customerFullDetail(const ViewContext &c)
{
    // The CRM check runs before the path is read, so someone outside the CRM gets 403 for a bad
    // path too, not 404.
    if (!payments::inCrm(c))
        return stub::Response::json(
            403,
            QJsonObject{{QStringLiteral("detail"),
                         QStringLiteral("You do not have permission to perform this action.")}});
    const QStringList parts = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype at = parts.indexOf(QStringLiteral("customer-full-detail"));
    // Type and id are the two parts after the marker: .../customer-full-detail/client/12/ gives
    // CLIENT and 12.
    if (at < 0 || at + 2 >= parts.size())
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    const QString type = parts.at(at + 1).toUpper();
    const qint64 id = parts.at(at + 2).toLongLong();
    const bool associate = type == u"ASSOCIATE" || type == u"ASSOCIATE_AS_CLIENT";
    // The document status is updated under the associate document status right.
    const bool mayEditStatus =
        payments::holdsCrmRight(c, {QStringLiteral("view_ba_document_status")});
    // A customer onboarded directly is the search's party of that kind.
    if (const std::optional<QJsonObject> party = c.store.find(QStringLiteral("direct_parties"), id);
        party && party->value(QLatin1String("onboarding_type")).toString() == type)
        return stub::Response::json(200, partyRecord(*party, type, mayEditStatus));
    QJsonObject person;
    // Clients of an associate are looked up in their own collection. Of the other types, the two
    // associate kinds use the associates list and the rest use the clients list.
    if (type == u"ASSOCIATE_CLIENT") {
        for (const QJsonValue &v : c.store.all(kAssociateClients))
            if (v.toObject().value(QLatin1String("id")).toInteger() == id)
                person = v.toObject();
    } else {
        person = entity(c, associate ? "associates" : "clients", id);
    }
    if (person.isEmpty())
        return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Customer not found")}});
    // Both associate kinds share facts stored under ASSOCIATE, while the other types use their own
    // name as the kind.
    const QJsonObject f = factsOf(c, associate ? QStringLiteral("ASSOCIATE") : type, id);
    // The login fields are removed from a copy, so they stay out of the answer while the stored
    // facts keep them.
    QJsonObject model = f.value(QLatin1String("model_fields")).toObject();
    model.remove(QStringLiteral("login_id"));
    model.remove(QStringLiteral("login_password"));
    QJsonObject answer{
        {QStringLiteral("type"), associate ? QStringLiteral("ASSOCIATE") : type},
        {QStringLiteral("basic"), QJsonObject{{QStringLiteral("name"), person.value(QLatin1String("name"))},
                                              {QStringLiteral("code"), person.value(QLatin1String("code"))},
                                              {QStringLiteral("phone"), person.value(QLatin1String("mobile"))},
                                              {QStringLiteral("email"), person.value(QLatin1String("email"))},
                                              {QStringLiteral("is_associate_as_client"), person.value(QLatin1String("is_associate_as_client")).toBool()}}},
        {QStringLiteral("products"), f.value(QLatin1String("product_states")).toArray()},
        {QStringLiteral("model_fields"), model},
        {QStringLiteral("documents"), f.value(QLatin1String("documents")).toArray()},
        {QStringLiteral("dynamic_groups"), f.value(QLatin1String("dynamic_groups")).toObject()},
        {QStringLiteral("associate"), QJsonValue::Null}};
    // Here the exact kind is added only for an associate who is also a client, because "type"
    // alone would read ASSOCIATE.
    if (type == u"ASSOCIATE_AS_CLIENT")
        answer.insert(QStringLiteral("onboarding_type"), type);
    // Without a stored flag the key is left out, whereas a direct party's answer always carries
    // one.
    if (f.contains(QLatin1String("status_flag")))
        answer.insert(QStringLiteral("status_flag"), f.value(QLatin1String("status_flag")));
    // "can_edit" is set for this caller on every request, overwriting a stored value. An associate
    // without a stored status still gets the object, holding just that key.
    if (associate) {
        QJsonObject ds = f.value(QLatin1String("document_status")).toObject();
        ds.insert(QStringLiteral("can_edit"), mayEditStatus);
        answer.insert(QStringLiteral("document_status"), ds);
    }
    return stub::Response::json(200, answer);
}

stub::Response baDocumentStatusList(const ViewContext &c)
{
    QJsonArray rows;
    QJsonArray options;
    const StoreView *entities = storeView(QStringLiteral("crm_entities"));
    // As in entity(), the view needs a context set to the entity collection. The list is fetched
    // once here and walked, instead of once per associate.
    ViewContext scoped = c;
    scoped.collection = QStringLiteral("crm_entities");
    const QJsonObject all = entities ? QJsonDocument::fromJson((*entities)(scoped).body).object() : QJsonObject();
    for (const QJsonValue &v : all.value(QLatin1String("associates")).toArray()) {
        const QJsonObject a = v.toObject();
        const qint64 id = a.value(QLatin1String("id")).toInteger();
        const QJsonObject f = factsOf(c, QStringLiteral("ASSOCIATE"), id);
        const QJsonObject ds = f.value(QLatin1String("document_status")).toObject();
        // The choices are sent once for the whole table, taken from the first associate whose
        // status has a non-empty list of them; they stay empty if none has.
        if (options.isEmpty() && ds.value(QLatin1String("options")).isArray())
            options = ds.value(QLatin1String("options")).toArray();
        QJsonObject row{{QStringLiteral("id"), id},
                        {QStringLiteral("name"), a.value(QLatin1String("name"))},
                        {QStringLiteral("ba_code"), a.value(QLatin1String("code"))},
                        {QStringLiteral("pan_no"), a.value(QLatin1String("pan"))},
                        {QStringLiteral("rm_name"), f.value(QLatin1String("model_fields")).toObject().value(QLatin1String("rm_name"))}};
        // Only keys that are stored are copied, so an associate whose status was never set has a
        // row without them.
        for (const char *k : {"document_status", "missing_documents", "document_remarks", "updated_by", "updated_at"})
            if (ds.contains(QLatin1String(k)))
                row.insert(QLatin1String(k), ds.value(QLatin1String(k)));
        rows.append(row);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows}, {QStringLiteral("options"), options},
                                                 {QStringLiteral("can_edit"), true}});
}

stub::Response teamAssociateSearch(const ViewContext &c)
{
    // Full decoding turns %20 into a space before trimming, so "%20BA1" becomes "ba1" and finds
    // the code "BA10".
    const QString q = c.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed().toLower();
    const StoreView *entities = storeView(QStringLiteral("crm_entities"));
    ViewContext scoped = c;
    scoped.collection = QStringLiteral("crm_entities");
    const QJsonObject all = entities ? QJsonDocument::fromJson((*entities)(scoped).body).object() : QJsonObject();
    QJsonArray rows;
    for (const QJsonValue &v : all.value(QLatin1String("associates")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString name = a.value(QLatin1String("name")).toString();
        const QString code = a.value(QLatin1String("code")).toString();
        // Name or code may contain the text, in either case. An empty search lists every
        // associate.
        if (!q.isEmpty() && !name.toLower().contains(q) && !code.toLower().contains(q))
            continue;
        const QJsonObject f = factsOf(c, QStringLiteral("ASSOCIATE"), a.value(QLatin1String("id")).toInteger());
        rows.append(QJsonObject{{QStringLiteral("id"), a.value(QLatin1String("id"))},
                                {QStringLiteral("ba_code"), code},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("sales_manager"), f.value(QLatin1String("model_fields")).toObject().value(QLatin1String("sales_manager"))}});
    }
    return stub::Response::json(200, rows);
}

stub::Response onboardedAssociates(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("master_onboarding"))) {
        const QJsonObject m = v.toObject();
        // A record still waiting for onboarding is not an associate yet, so it is left out along
        // with the other kinds.
        if (m.value(QLatin1String("onboarding_type")).toString() != u"ASSOCIATE"
            || m.value(QLatin1String("status")).toString() == u"PENDING_ONBOARDING")
            continue;
        // The record's own id is the fallback when it holds no numeric "associate_id".
        const qint64 id = m.value(QLatin1String("associate_id")).toInteger(m.value(QLatin1String("id")).toInteger());
        const QJsonObject a = entity(c, "associates", id);
        // "name" and "code" come from the entity list and "lead_name" from the onboarding record,
        // so the two names can differ. If the associate is not listed, the first two keys are
        // missing while the row stays.
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("ba_code"), a.value(QLatin1String("code"))},
                                {QStringLiteral("name"), a.value(QLatin1String("name"))},
                                {QStringLiteral("lead_name"), m.value(QLatin1String("name"))},
                                {QStringLiteral("onboarded_by"), m.value(QLatin1String("assigned_to"))},
                                {QStringLiteral("onboarded_at"), m.value(QLatin1String("requested_at"))}});
    }
    return stub::Response::json(200, rows);
}

stub::Response baDocumentStatusUpdate(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    // An associate onboarded directly keeps its status on its party.
    std::optional<QJsonObject> party = c.store.find(QStringLiteral("direct_parties"), id);
    // The id may belong to a party of another kind, such as a client. Dropping it here keeps the
    // status off that record and sends the lookup to the associates list.
    const QString partyType =
        party ? party->value(QLatin1String("onboarding_type")).toString() : QString();
    if (partyType != u"ASSOCIATE" && partyType != u"ASSOCIATE_AS_CLIENT")
        party.reset();
    if (!party && entity(c, "associates", id).isEmpty())
        return stub::Response::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Associate not found")}});
    const QJsonObject body = sentTextFields(c.request);
    const QString status = body.value(QLatin1String("document_status")).toString();
    // The status is checked before anything is written, so a refused request leaves the stored one
    // untouched.
    if (status != u"FULLY_COMPLETE" && status != u"PARTIALLY_COMPLETE")
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Choose a document status.")}});
    // Read before the new status is built, because the choices stored with the old one have to be
    // carried over.
    QJsonObject f = factsOf(c, QStringLiteral("ASSOCIATE"), id);
    // This object replaces the old status whole. The missing documents are kept only for a partial
    // status, so moving to FULLY_COMPLETE empties the list. Without "options" here, the status
    // table would lose its choices after an update.
    QJsonObject ds{{QStringLiteral("document_status"), status},
                   {QStringLiteral("missing_documents"), status == u"PARTIALLY_COMPLETE" ? body.value(QLatin1String("missing_documents")) : QJsonArray()},
                   {QStringLiteral("document_remarks"), body.value(QLatin1String("document_remarks")).toString().trimmed()},
                   {QStringLiteral("updated_by"), signedInName(c.store, c.creator)},
                   {QStringLiteral("updated_at"), RecordStore::indiaToday().toString(Qt::ISODate)},
                   {QStringLiteral("options"), f.value(QLatin1String("document_status")).toObject().value(QLatin1String("options"))}};
    if (party) {
        // The choices have to come from the party's own status, as the ones set above belong to
        // the facts. If the party has none, inserting the undefined value removes the key.
        ds.insert(QStringLiteral("options"), party->value(QLatin1String("document_status_info"))
                                                 .toObject()
                                                 .value(QLatin1String("options")));
        c.store.update(QStringLiteral("direct_parties"), id,
                       QJsonObject{{QStringLiteral("document_status_info"), ds}});
        return stub::Response::json(200, ds);
    }
    // The update goes by the facts record's own id, not the associate's, so it needs a record to
    // exist.
    if (!f.isEmpty())
        c.store.update(kFacts, f.value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("document_status"), ds}});
    return stub::Response::json(200, ds);
}

stub::Response customerProducts(const ViewContext &c)
{
    // Labels from the product catalogue: categories, their platforms, their products.
    QHash<QString, QString> labels;
    // Walks the nested catalogue into a flat map from code to label; if a code appears twice, the
    // later label wins.
    for (const QJsonValue &cat : c.store.all(QStringLiteral("product_catalog")))
        for (const QJsonValue &category :
             cat.toObject().value(QLatin1String("categories")).toArray())
            for (const QJsonValue &platform :
                 category.toObject().value(QLatin1String("platforms")).toArray())
                for (const QJsonValue &product :
                     platform.toObject().value(QLatin1String("products")).toArray())
                    labels.insert(product.toObject().value(QLatin1String("code")).toString(),
                                  product.toObject().value(QLatin1String("label")).toString());
    // QHash has no fixed order, so the codes are also listed as first met, which keeps the
    // answer's order steady.
    QStringList order;
    QHash<QString, std::pair<int, int>> counts; // clients, associates
    for (const QJsonValue &v : c.store.all(kFacts)) {
        const QJsonObject f = v.toObject();
        // Every kind other than ASSOCIATE is counted on the client side.
        const bool associate = f.value(QLatin1String("kind")).toString() == u"ASSOCIATE";
        for (const QJsonValue &p : f.value(QLatin1String("products")).toArray()) {
            const QString code = p.toString();
            if (code.isEmpty())
                continue;
            // The code is noted before counts[code] creates its entry; done the other way round,
            // contains() would already be true and the code would never be listed. With a client
            // holding A and B and an associate holding A, A ends at one and one, B at one and
            // none.
            if (!counts.contains(code))
                order << code;
            (associate ? counts[code].second : counts[code].first) += 1;
        }
    }
    QJsonArray products;
    // A code missing from the catalogue is shown under the code itself, so it does not vanish from
    // the list.
    for (const QString &code : std::as_const(order))
        products.append(QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("label"), labels.value(code, code)},
                                    {QStringLiteral("clients"), counts.value(code).first},
                                    {QStringLiteral("associates"), counts.value(code).second}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("products"), products}});
}

} // namespace norvane::devserver::approval_queues
