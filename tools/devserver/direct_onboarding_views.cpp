/*
 * Serves the dev server's requests about directly onboarded customers from the "direct_parties"
 * collection: lookup, creation, the editable form, switching on and off, and approval decisions.
 * The handlers check the request first and write to the store only once it has passed. An edit
 * takes two requests: edit() files the changed fields as an "edit_requests" record and marks the
 * party with "pending_edit", then decideEdit() clears the mark and, on approval, copies the fields
 * onto the party. The party id under "direct_party" in the edit record ties the two steps
 * together. Both decision handlers check the caller's right before they hand over to the generic
 * update view.
 */
#include "direct_onboarding_views.h"

#include "payment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

namespace norvane::devserver::direct_onboarding {

namespace {

const QString kParties = QStringLiteral("direct_parties");
// Only edit() uses this name. decideEdit() works on c.collection, so its route has to name the
// same collection to find the records filed here.
const QString kEdits = QStringLiteral("edit_requests");

// A missing key and a value that is not a string both give an empty string, so callers test
// isEmpty() and need no separate check for presence.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

stub::Response refuse(int status, const QString &message)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), message}});
}

// The company name stands in when the name is missing or blank. Both are trimmed, so an empty
// result means that the party has neither, which create() refuses.
QString nameOf(const QJsonObject &party)
{
    const QString name = text(party, "name").trimmed();
    return name.isEmpty() ? text(party, "company_name").trimmed() : name;
}

// An unknown type comes back unchanged, and create() uses that to recognise one. This works only
// while no label is spelled exactly like its key.
QString typeLabel(const QString &type)
{
    static const QHash<QString, QString> labels{{QStringLiteral("CLIENT"), QStringLiteral("Client")},
                                                {QStringLiteral("ASSOCIATE"), QStringLiteral("Associate")},
                                                {QStringLiteral("ASSOCIATE_CLIENT"), QStringLiteral("Associate Client")},
                                                {QStringLiteral("INTRODUCER"), QStringLiteral("Introducer")},
                                                {QStringLiteral("ASSOCIATE_AS_CLIENT"), QStringLiteral("Associate as Client")}};
    return labels.value(type, type);
}

// The three client types share CL. create() appends the record's id, so an associate with id 12
// gets BA12.
QString codePrefix(const QString &type)
{
    if (type == QLatin1String("ASSOCIATE"))
        return QStringLiteral("BA");
    if (type == QLatin1String("INTRODUCER"))
        return QStringLiteral("IN");
    return QStringLiteral("CL");
}

// "direct-edit/{TYPE}/{id}/" and "customer-status/{TYPE}/{id}/": the type and the id.
std::pair<QString, qint64> typeAndId(const stub::Request &request)
{
    // Counting from the end makes the route's prefix irrelevant: "crm/customer-status/client/7/"
    // gives CLIENT and 7, as the empty part after the last slash is skipped. An id that is not a
    // number becomes 0.
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {};
    return {parts.at(parts.size() - 2).toUpper(), parts.last().toLongLong()};
}

// The type in the path has to match the stored one as well as the id, so a CLIENT with id 7 is not
// found under ASSOCIATE/7. typeAndId() upper-cases the path's type, which fits the upper-case form
// that create() stores.
std::optional<QJsonObject> partyAt(const ViewContext &c)
{
    const auto [type, id] = typeAndId(c.request);
    const std::optional<QJsonObject> party = c.store.find(kParties, id);
    if (!party || text(*party, "onboarding_type") != type)
        return std::nullopt;
    return party;
}

// A party without a boolean is_active counts as active. Missing texts go out as empty strings,
// while id and type are passed on just as they are stored.
QJsonObject row(const QJsonObject &p)
{
    return QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                       {QStringLiteral("type"), p.value(QLatin1String("onboarding_type"))},
                       {QStringLiteral("name"), nameOf(p)},
                       {QStringLiteral("code"), text(p, "code")},
                       {QStringLiteral("phone"), text(p, "phone")},
                       {QStringLiteral("email"), text(p, "email")},
                       {QStringLiteral("pan"), text(p, "pan_no")},
                       {QStringLiteral("is_active"), p.value(QLatin1String("is_active")).toBool(true)},
                       {QStringLiteral("deactivation_reason"), text(p, "deactivation_reason")}};
}

// Raises only the first letter, so "pan_no" becomes "Pan no". An empty key stays empty, as it has
// no first letter to raise.
QString fieldLabel(const QString &key)
{
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty())
        label[0] = label.at(0).toUpper();
    return label;
}

// Fields the client sends that the form does not keep as values.
bool isControl(const QString &key)
{
    return key == QLatin1String("document_status") || key == QLatin1String("missing_documents") ||
           key == QLatin1String("document_remarks");
}

// An unknown username gives an empty object. edit() then finds no full_name in it and falls back
// to the username.
QJsonObject personOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (text(v.toObject(), "username") == username)
            return v.toObject();
    return {};
}

} // namespace

stub::Response search(const ViewContext &c)
{
    const QString q = c.request.query.queryItemValue(QStringLiteral("q")).trimmed();
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kParties)) {
        const QJsonObject p = v.toObject();
        // An empty query lists all parties. Otherwise one field that contains the text is enough,
        // whatever its case.
        bool hit = q.isEmpty();
        // The search looks at the result of nameOf(), so a party that has only a company name is
        // found by that.
        for (const QString &field : {nameOf(p), text(p, "code"), text(p, "pan_no"), text(p, "phone")})
            hit = hit || field.contains(q, Qt::CaseInsensitive);
        if (hit)
            rows.append(row(p));
    }
    return stub::Response::json(200, rows);
}

stub::Response searchPan(const ViewContext &c)
{
    const QString pan = c.request.query.queryItemValue(QStringLiteral("pan")).trimmed().toUpper();
    // ASSOCIATE fills one slot and the other types, INTRODUCER included, share the client slot.
    // create() lets a CLIENT and an INTRODUCER have the same PAN, and then the first in store
    // order is kept as the client.
    std::optional<QJsonObject> client, associate;
    for (const QJsonValue &v : c.store.all(kParties)) {
        const QJsonObject p = v.toObject();
        // An empty PAN must match nothing, or it would equal that of each party stored without
        // one.
        if (pan.isEmpty() || text(p, "pan_no").toUpper() != pan)
            continue;
        if (text(p, "onboarding_type") == QLatin1String("ASSOCIATE"))
            associate = p;
        else if (!client)
            client = p;
    }
    if (client && associate)
        return stub::Response::json(200, QJsonObject{
            {QStringLiteral("exists"), true}, {QStringLiteral("both"), true},
            {QStringLiteral("client"), QJsonObject{{QStringLiteral("code"), text(*client, "code")}, {QStringLiteral("name"), nameOf(*client)}}},
            {QStringLiteral("associate"), QJsonObject{{QStringLiteral("code"), text(*associate, "code")}, {QStringLiteral("name"), nameOf(*associate)}}}});
    // At most one of the two is set by now, so this takes whichever exists. Finding neither is a
    // normal answer here: status 200 with exists false, not a 404.
    const std::optional<QJsonObject> one = client ? client : associate;
    if (!one)
        return stub::Response::json(200, QJsonObject{{QStringLiteral("exists"), false}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("exists"), true}, {QStringLiteral("both"), false},
                                                 {QStringLiteral("type"), one->value(QLatin1String("onboarding_type"))},
                                                 {QStringLiteral("code"), text(*one, "code")},
                                                 {QStringLiteral("name"), nameOf(*one)}});
}

// Checks the type, the name and the PAN in that order and stores nothing until all three pass. A
// refusal is keyed by the field at fault and holds an array of messages.
stub::Response create(const ViewContext &c)
{
    QJsonObject fields = sentTextFields(c.request);
    const QString type = fields.value(QLatin1String("onboarding_type")).toString().toUpper();
    // A membership test: CLIENT turns into Client and differs, while an unknown or missing type
    // comes back as it was and is refused.
    if (typeLabel(type) == type)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("onboarding_type"), QJsonArray{QStringLiteral("Choose what to onboard as.")}}});
    if (nameOf(fields).isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("name"), QJsonArray{QStringLiteral("This field is required.")}}});
    const QString pan = fields.value(QLatin1String("pan_no")).toString().trimmed().toUpper();
    // The rule covers PAN and type together, so one PAN may belong to a client and to an
    // associate, the case searchPan() reports as both. A blank PAN skips the check, and many
    // parties may have none.
    if (!pan.isEmpty())
        for (const QJsonValue &v : c.store.all(kParties))
            if (text(v.toObject(), "pan_no").toUpper() == pan && text(v.toObject(), "onboarding_type") == type)
                return stub::Response::json(400, QJsonObject{{QStringLiteral("pan_no"),
                                                              QJsonArray{QStringLiteral("This PAN is onboarded as %1 already.").arg(typeLabel(type))}}});
    // An upload is recorded as a path made from its file name, so a.pdf is stored as
    // /media/kyc/a.pdf under the name of its part. The content is not written here.
    for (const stub::Part &part : c.request.parts)
        if (!part.filename.isEmpty())
            fields.insert(part.name, QStringLiteral("/media/kyc/") + part.filename);
    // Set after the sent fields are in place, so the upper-cased type and the active state replace
    // whatever the client sent under these keys.
    fields.insert(QStringLiteral("onboarding_type"), type);
    fields.insert(QStringLiteral("is_active"), true);
    QJsonObject made = c.store.create(kParties, fields, c.request.header("Idempotency-Key"));
    // The code is built from the id, which is known only once the record exists, hence the second
    // write: an introducer with id 42 becomes IN42. A record that comes back with a code keeps it.
    if (text(made, "code").isEmpty()) {
        const QString code = codePrefix(type) + QString::number(made.value(QLatin1String("id")).toInteger());
        made = *c.store.update(kParties, made.value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("code"), code}});
    }
    // The name of the key that holds the code depends on the type; client_code serves all three
    // client types.
    const QString key = type == QLatin1String("ASSOCIATE") ? QStringLiteral("associate_code")
                        : type == QLatin1String("INTRODUCER") ? QStringLiteral("introducer_code")
                                                               : QStringLiteral("client_code");
    return stub::Response::json(201, QJsonObject{{key, text(made, "code")}, {QStringLiteral("id"), made.value(QLatin1String("id"))}});
}

stub::Response detail(const ViewContext &c)
{
    const std::optional<QJsonObject> party = partyAt(c);
    if (!party)
        return refuse(404, QStringLiteral("Not found."));
    // Works on a copy, so removing keys leaves the stored party alone. These four keys are held
    // back, and whatever else the record has goes out, onboarding_type and a pending_edit mark
    // included.
    QJsonObject form = *party;
    form.remove(QStringLiteral("id"));
    form.remove(QStringLiteral("code"));
    form.remove(QStringLiteral("is_active"));
    form.remove(QStringLiteral("deactivation_reason"));
    return stub::Response::json(200, form);
}

// Leaves the party's own fields as they are. The new values wait in the approval record until
// decideEdit() applies them.
stub::Response edit(const ViewContext &c)
{
    const std::optional<QJsonObject> party = partyAt(c);
    if (!party)
        return refuse(404, QStringLiteral("Not found."));
    // One edit may wait at a time. decideEdit() sets this key to null, which is not an object, so
    // the party can be edited again after a decision.
    if (party->value(QLatin1String("pending_edit")).isObject())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                                                      QStringLiteral("An edit of this customer is waiting for approval.")}});
    QJsonObject sent = sentTextFields(c.request);
    for (const stub::Part &part : c.request.parts)
        if (!part.filename.isEmpty())
            sent.insert(part.name, QStringLiteral("/media/kyc/") + part.filename);
    // One edit in three shapes: changed holds keys and raw values for decideEdit() to apply,
    // changes holds labels with the old and new text for the approver, and names holds the bare
    // keys for the mark on the party.
    QJsonObject changed;
    QJsonArray changes;
    QJsonArray names;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        // partyAt() finds a party by its type, so a sent type is passed over and not treated as a
        // change.
        if (isControl(it.key()) || it.key() == QLatin1String("onboarding_type"))
            continue;
        const QJsonValue before = party->value(it.key());
        // Old and new values are compared as text, because a form sends strings where the store
        // may hold a number or a boolean: a stored 5 and a sent "5" are equal. A missing or null
        // field reads as empty, so sending empty text for it changes nothing.
        const QString was = before.isString() ? before.toString() : before.isDouble() ? QString::number(before.toDouble()) : before.isBool() ? (before.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : QString();
        const QString now = it.value().isString() ? it.value().toString() : QString::number(it.value().toDouble());
        if (was == now || before.isArray() || before.isObject())
            continue;
        changed.insert(it.key(), it.value());
        changes.append(QJsonObject{{QStringLiteral("label"), fieldLabel(it.key())}, {QStringLiteral("before"), was}, {QStringLiteral("after"), now}});
        names.append(it.key());
    }
    // Sending the form back untouched ends here, so no approval without changes is filed.
    if (changed.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Nothing was changed.")}});
    // Taken once, so that the approval and the mark on the party show the same time.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QJsonObject me = personOf(c.store, c.creator);
    const QString type = text(*party, "onboarding_type");
    // Two of these keys steer decideEdit(): party_type_label selects the right to check, so the
    // spelling "Client" matters there, and direct_party says which party gets which fields.
    c.store.create(kEdits, QJsonObject{{QStringLiteral("status"), QStringLiteral("PENDING")},
                                       {QStringLiteral("party_type_label"), type == QLatin1String("ASSOCIATE") ? QStringLiteral("Associate") : QStringLiteral("Client")},
                                       {QStringLiteral("party_name"), nameOf(*party)},
                                       {QStringLiteral("party_code"), text(*party, "code")},
                                       {QStringLiteral("pan_no"), text(*party, "pan_no")},
                                       {QStringLiteral("onboard_as_label"), QStringLiteral("Direct ") + typeLabel(type)},
                                       {QStringLiteral("requested_by"), me.value(QLatin1String("full_name")).toString(c.creator)},
                                       {QStringLiteral("requested_at"), now},
                                       {QStringLiteral("can_decide"), true},
                                       {QStringLiteral("is_own"), false},
                                       {QStringLiteral("changes"), changes},
                                       {QStringLiteral("changed_fields"), QJsonArray([&] { QJsonArray l; for (const QJsonValue &ch : changes) l.append(ch.toObject().value(QLatin1String("label"))); return l; }())},
                                       {QStringLiteral("age_days"), 0},
                                       {QStringLiteral("direct_party"), QJsonObject{{QStringLiteral("id"), party->value(QLatin1String("id"))}, {QStringLiteral("fields"), changed}}}});
    // This mark is what blocks a second edit. It tells who asked, when, and for which keys; the
    // new values themselves stay in the approval record.
    c.store.update(
        kParties, party->value(QLatin1String("id")).toInteger(),
        QJsonObject{{QStringLiteral("pending_edit"),
                     QJsonObject{{QStringLiteral("requested_by"),
                                  me.value(QLatin1String("full_name")).toString(c.creator)},
                                 {QStringLiteral("requested_at"), now},
                                 {QStringLiteral("changed_fields"), names}}}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Edit sent for approval")}});
}

stub::Response setStatus(const ViewContext &c)
{
    const std::optional<QJsonObject> party = partyAt(c);
    if (!party)
        return refuse(404, QStringLiteral("Not found."));
    const QJsonObject body = c.request.json().toObject();
    // A body without a boolean is_active counts as switching on, and so needs no reason.
    const bool active = body.value(QLatin1String("is_active")).toBool(true);
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    if (!active && reason.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Give a reason.")}});
    // Switching on empties the reason, so an active party does not keep the one from its last
    // deactivation. partyAt() has just found this record, which is what the dereference relies on.
    const QJsonObject saved = *c.store.update(kParties, party->value(QLatin1String("id")).toInteger(),
                                              QJsonObject{{QStringLiteral("is_active"), active},
                                                          {QStringLiteral("deactivation_reason"), active ? QString() : reason}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("is_active"), active},
                                                 {QStringLiteral("deactivation_reason"), text(saved, "deactivation_reason")}});
}

stub::Response decideOnboarding(const ViewContext &c)
{
    // The approval is looked up before the right is checked, because its type decides which right
    // is needed. An unknown id therefore gets 404 whatever rights the caller has.
    const std::optional<QJsonObject> approval = c.store.find(c.collection, c.ids.value(0));
    if (!approval)
        return stub::Response::json(
            404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    // refusedWithout() yields the response to send when the caller may not go on, and nothing
    // otherwise.
    if (auto refused =
            payments::refusedWithout(c, payments::onboardingApprovalRight(text(*approval, "type"))))
        return *refused;
    return (*storeView(QStringLiteral("update")))(c);
}

stub::Response decideEdit(const ViewContext &c)
{
    // Read before the update runs, so the party id and the fields applied below are those that
    // were on the record before this decision.
    const std::optional<QJsonObject> before = c.store.find(c.collection, c.ids.value(0));
    if (!before)
        return stub::Response::json(
            404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    // A client's edit is decided under the client onboarding approval right, any other party's
    // under the associate one.
    if (auto refused = payments::refusedWithout(
            c, payments::onboardingApprovalRight(
                   text(*before, "party_type_label") == QLatin1String("Client")
                       ? QStringLiteral("CLIENT")
                       : QString())))
        return *refused;
    // The update has to come first, since the outcome is read back from the stored status. If it
    // fails, the party keeps its waiting mark and the edit can still be decided.
    const stub::Response answer = (*storeView(QStringLiteral("update")))(c);
    if (answer.status < 200 || answer.status >= 300)
        return answer;
    // An edit request without a direct_party does not concern this collection, and the generic
    // update is all it needs.
    const QJsonObject direct = before->value(QLatin1String("direct_party")).toObject();
    if (direct.isEmpty())
        return answer;
    const qint64 partyId = direct.value(QLatin1String("id")).toInteger();
    const std::optional<QJsonObject> now = c.store.find(c.collection, c.ids.value(0));
    // The mark goes whatever the outcome, and only APPROVED adds the fields. An approved change of
    // phone writes pending_edit null and the new phone in one update; a rejected one writes the
    // null alone.
    QJsonObject changes{{QStringLiteral("pending_edit"), QJsonValue::Null}};
    if (now && text(*now, "status") == QLatin1String("APPROVED")) {
        const QJsonObject fields = direct.value(QLatin1String("fields")).toObject();
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            changes.insert(it.key(), it.value());
    }
    c.store.update(kParties, partyId, changes);
    return answer;
}

} // namespace norvane::devserver::direct_onboarding
