/*
 * Answers the requests for vendors, products, share entities, bank branches and people pick lists
 * from the shared record store. Vendor and product writes pass a rights check first, then validate
 * the body, and only then touch the store, so a refused write leaves the records as they were.
 * Vendors are stored with the names behind their ids filled in, and the list fills them in again
 * on reading. Codes are built from the id the store gives, which is why creating takes a create
 * followed by an update. Deleting a vendor and updating a product go on to the generic store views
 * once the right is confirmed.
 */
#include "masters_views.h"

#include "payment_views.h"
#include "record_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace norvane::devserver::masters {

namespace {

const QString kVendors = QStringLiteral("master_vendors");

stub::Response refused(int status, const QString &detail)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

stub::Response notPermitted()
{
    return refused(403, QStringLiteral("You do not have permission to perform this action."));
}

// The vendor master is kept from the CRM administration: a super user or a CRM ADMIN.
bool keepsVendors(const ViewContext &c)
{
    return payments::holdsCrmRight(c, {});
}

// The product master is kept by the holders of manage_products (and every CRM administrator).
bool keepsProducts(const ViewContext &c)
{
    return payments::holdsCrmRight(c, {QStringLiteral("manage_products")});
}

// Gives nothing for an id that is null, absent or text as well as for one with no record, so
// callers handle every unresolved id in the same way.
std::optional<QJsonObject> byId(const RecordStore &store, const QString &collection,
                                const QJsonValue &id)
{
    if (!id.isDouble())
        return std::nullopt;
    return store.find(collection, static_cast<qint64>(id.toDouble()));
}

// The names of the ids a vendor carries; a "ba" id becomes the associate object.
QJsonObject withNames(const RecordStore &store, QJsonObject v)
{
    // Names are touched only when the id's key is present. That lets this run on a partial change:
    // sending just "rm" sets rm_name and leaves sales_person_name out of the update. A key sent as
    // null sets the name to null.
    if (v.contains(QStringLiteral("sales_person"))) {
        const auto p = byId(store, QStringLiteral("people"), v.value("sales_person"));
        v.insert(QStringLiteral("sales_person_name"), p ? p->value("full_name") : QJsonValue());
    }
    if (v.contains(QStringLiteral("rm"))) {
        const auto p = byId(store, QStringLiteral("people"), v.value("rm"));
        v.insert(QStringLiteral("rm_name"), p ? p->value("full_name") : QJsonValue());
    }
    const QJsonValue ba = v.value(QStringLiteral("ba"));
    // Only a number is looked up. A "ba" that is already an associate object passes through, so
    // running this again on a stored vendor is harmless; a number without a record becomes null.
    if (ba.isDouble()) {
        const auto a = byId(store, QStringLiteral("master_associates"), ba);
        v.insert(QStringLiteral("ba"), a ? QJsonValue(*a) : QJsonValue());
    }
    return v;
}

// Taken in UTC, so the text ends in "Z" and does not depend on the machine's time zone.
QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The active people of the table in portal, as {id, name, username}; an LMS administrator is
// no sales person.
stub::Response peopleOf(const ViewContext &c, const QString &portal)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (!p.value(QLatin1String("is_active")).toBool() || p.value(QLatin1String("is_superuser")).toBool() ||
            !p.value(QLatin1String("portals")).toArray().contains(portal))
            continue;
        // Applies to the LMS list only; the same person still appears among the CRM people if that
        // portal is listed for them.
        if (portal == u"LMS" &&
            p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString() == u"ADMIN")
            continue;
        out.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                               {QStringLiteral("username"), p.value(QLatin1String("username"))}});
    }
    return stub::Response::json(200, out);
}

} // namespace

stub::Response relationshipManagers(const ViewContext &c)
{
    return peopleOf(c, QStringLiteral("CRM"));
}

stub::Response salesPersons(const ViewContext &c)
{
    return peopleOf(c, QStringLiteral("LMS"));
}

// Names of people are looked up afresh for each answer, so a renamed person shows correctly
// without the vendor being saved again.
stub::Response vendorList(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kVendors))
        out.append(withNames(c.store, v.toObject()));
    return stub::Response::json(200, out);
}

stub::Response vendorCreate(const ViewContext &c)
{
    if (!keepsVendors(c))
        return notPermitted();
    const QJsonValue sent = c.request.json();
    if (!sent.isObject())
        return refused(400, QStringLiteral("A JSON object is needed."));
    QJsonObject record = sent.toObject();
    // A party_name that is not text, such as a number, reads as an empty string here and is
    // refused like a missing one.
    if (record.value(QStringLiteral("party_name")).toString().trimmed().isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("party_name"), QJsonArray{"This field is required."}}});
    // Overwrites any created_at the client sent.
    record.insert(QStringLiteral("created_at"), nowIso());
    QJsonObject made = c.store.create(kVendors, withNames(c.store, record),
                                      c.request.header("Idempotency-Key"));
    // A record that already carries a code keeps it, whether the client sent one or the store
    // handed back a record coded earlier. Otherwise the id is padded to three digits: 7 gives
    // VND-007, 1234 gives VND-1234.
    if (!made.contains(QStringLiteral("vendor_code"))) {
        const qint64 id = made.value(QStringLiteral("id")).toInteger();
        made = *c.store.update(kVendors, id,
                               {{QStringLiteral("vendor_code"),
                                 QStringLiteral("VND-%1").arg(id, 3, 10, QLatin1Char('0'))}});
    }
    return stub::Response::json(201, made);
}

// Takes two kinds of body: a multipart upload, where each file sets the field named by its part,
// or a JSON object of changed fields. Both end in one update of the vendor.
stub::Response vendorUpdate(const ViewContext &c)
{
    if (!keepsVendors(c))
        return notPermitted();
    if (c.ids.isEmpty() || !c.store.find(kVendors, c.ids.first()))
        return refused(404, QStringLiteral("Not found."));
    const qint64 id = c.ids.first();
    QJsonObject changes;
    if (!c.request.parts.isEmpty()) {
        for (const stub::Part &part : c.request.parts) {
            // Parts without a filename are plain form fields and are not stored.
            if (part.filename.isEmpty())
                continue;
            // Returns before the update, so one empty file means none of the files sent with it is
            // recorded.
            if (part.data.isEmpty())
                return stub::Response::json(
                    400, QJsonObject{{part.name, QJsonArray{"The submitted file is empty."}}});
            // Only a path is recorded, not the contents: pan.pdf for vendor 7 becomes
            // /media/vendors/7/pan.pdf.
            changes.insert(part.name, QStringLiteral("/media/vendors/%1/%2").arg(id).arg(part.filename));
        }
    } else {
        const QJsonValue sent = c.request.json();
        if (!sent.isObject())
            return refused(400, QStringLiteral("A JSON object is needed."));
        changes = sent.toObject();
        // The id and the code identify the vendor, so a client sending back the whole record
        // cannot change either.
        changes.remove(QStringLiteral("id"));
        changes.remove(QStringLiteral("vendor_code"));
    }
    changes = withNames(c.store, changes);
    return stub::Response::json(200, *c.store.update(kVendors, id, changes));
}

stub::Response vendorDelete(const ViewContext &c)
{
    if (!keepsVendors(c))
        return notPermitted();
    return (*storeView(QStringLiteral("delete")))(c);
}

stub::Response productCreate(const ViewContext &c)
{
    if (!keepsProducts(c))
        return notPermitted();
    // A body that is not an object reads as empty and so fails all three field checks below.
    const QJsonObject sent = c.request.json().toObject();
    QJsonObject errors;
    // Collects every blank field before answering, so a form can mark them all at once.
    for (const char *key : {"isin_no", "short_name", "long_name"})
        if (sent.value(QLatin1String(key)).toString().trimmed().isEmpty())
            errors.insert(QLatin1String(key), QJsonArray{"This field may not be blank."});
    if (!errors.isEmpty())
        return stub::Response::json(400, errors);
    for (const QJsonValue &p : c.store.all(QStringLiteral("master_products")))
        if (p.toObject().value("isin_no") == sent.value("isin_no"))
            return stub::Response::json(
                400, QJsonObject{{"isin_no", QJsonArray{"product with this isin no already exists."}}});
    QJsonObject record = sent;
    record.insert(QStringLiteral("created_at"), nowIso());
    QJsonObject made = c.store.create(QStringLiteral("master_products"), record,
                                      c.request.header("Idempotency-Key"));
    const qint64 id = made.value(QStringLiteral("id")).toInteger();
    // Unlike a vendor's code, this one replaces whatever the client sent: id 12 gives PRD-012.
    made = *c.store.update(QStringLiteral("master_products"), id,
                           {{QStringLiteral("product_code"),
                             QStringLiteral("PRD-%1").arg(id, 3, 10, QLatin1Char('0'))}});
    return stub::Response::json(201, made);
}

stub::Response productUpdate(const ViewContext &c)
{
    if (!keepsProducts(c))
        return notPermitted();
    return (*storeView(QStringLiteral("update")))(c);
}

// Refusals here carry the message under "error", not under "detail" as elsewhere in these answers.
stub::Response shareEntityCreate(const ViewContext &c)
{
    const QString name = c.request.json().toObject().value(QLatin1String("name")).toString().trimmed();
    const auto refuse = [](const QString &message) {
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), message}});
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Entity name is required"));
    // Case is ignored, so "alpha fund" is refused when "Alpha Fund" exists.
    for (const QJsonValue &v : c.store.all(c.collection))
        if (v.toObject().value(QLatin1String("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("An entity with this name already exists"));
    // Stores the trimmed name alone; other fields in the body are dropped.
    const QJsonObject made = c.store.create(c.collection, QJsonObject{{QStringLiteral("name"), name}},
                                            c.request.header("Idempotency-Key"));
    return stub::Response::json(201, made);
}

stub::Response branches(const ViewContext &c)
{
    // Fully decoded so that "North%20Bank" compares equal to the stored "North Bank".
    const QString bank = c.request.query.queryItemValue(QStringLiteral("bank"), QUrl::FullyDecoded);
    QJsonArray out;
    for (const QJsonValue &b : c.store.all(QStringLiteral("master_banks")))
        if (b.toObject().value("value").toString() == bank)
            for (const QJsonValue &branch : b.toObject().value("branches").toArray())
                out.append(branch.toObject().value("name"));
    // An unknown or missing bank gives an empty list with status 200, not an error.
    return stub::Response::json(200, out);
}

stub::Response ifsc(const ViewContext &c)
{
    const QString bank = c.request.query.queryItemValue(QStringLiteral("bank"), QUrl::FullyDecoded);
    const QString name = c.request.query.queryItemValue(QStringLiteral("branch"), QUrl::FullyDecoded);
    // The bank is matched before the branch because two banks may have branches of the same name.
    for (const QJsonValue &b : c.store.all(QStringLiteral("master_banks")))
        if (b.toObject().value("value").toString() == bank)
            for (const QJsonValue &branch : b.toObject().value("branches").toArray())
                if (branch.toObject().value("name").toString() == name)
                    return stub::Response::json(200, QJsonObject{{"ifsc", branch.toObject().value("ifsc")}});
    // No match is still a 200, with an empty code, so the caller has to test for the empty text.
    return stub::Response::json(200, QJsonObject{{"ifsc", ""}});
}

} // namespace norvane::devserver::masters
