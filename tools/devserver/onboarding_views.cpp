/*
 * Moves a lead through master onboarding: form fields are merged into its record, and a submit
 * puts a row in the approvals collection and links the two by id. The record's status drives the
 * flow: an open lead is listed as pending, and submitting or rejecting it takes it off that list.
 * Clients and introducers save and submit in one request. An associate takes two, a save that
 * hands out a draft id and a submit that finds the lead by that id. The approved list reads the
 * approval rows and looks up the lead for its assignee.
 */
#include "onboarding_views.h"

#include "payment_views.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::devserver::onboarding {

namespace {

const QString kRecords = QStringLiteral("master_onboarding");
const QString kApprovals = QStringLiteral("onboarding_approvals");

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
}

stub::Response ok()
{
    return stub::Response::json(200, QJsonObject{{QStringLiteral("ok"), true}});
}

// A missing key and a value that isn't a string both come back as an empty string, which callers
// here treat as "not set".
QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

std::optional<QJsonObject> recordOf(const ViewContext &c)
{
    return c.ids.isEmpty() ? std::nullopt : c.store.find(kRecords, c.ids.first());
}


// Still to onboard: waiting for its master onboarding, or started.
bool open(const QJsonObject &record)
{
    // submit() relies on this too: an open lead gets an inbox row on submit, and the SUBMITTED
    // status written then closes it.
    const QString status = record.value(QLatin1String("status")).toString();
    return status == QLatin1String("READY_FOR_ONBOARDING") || status == QLatin1String("PENDING_ONBOARDING");
}

QString nowText(const RecordStore &store)
{
    // The store resolves its own "@now" marker against its own today, so the stamp follows the
    // store's date.
    return RecordStore::resolveDays(QStringLiteral("@now"), store.today()).toString();
}

// The fields kept in the record's form under section.
QJsonObject merged(const QJsonObject &record, const QString &section, const QJsonObject &fields)
{
    // The whole form is returned, not just the section, because callers write it back under "form"
    // and the other sections have to survive. Fields not sent keep their earlier value: a stored
    // {a: 1, b: 2} with {b: 3} sent gives {a: 1, b: 3}.
    QJsonObject form = record.value(QLatin1String("form")).toObject();
    QJsonObject part = form.value(section).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        part.insert(it.key(), it.value());
    form.insert(section, part);
    return form;
}

// The inbox row of a submitted lead; idField names its record ("client_id", ...).
QJsonObject approvalRow(const RecordStore &store, const QJsonObject &record, const QString &type, const QString &pan)
{
    QJsonObject row{{QStringLiteral("type"), type},
                    {QStringLiteral("lead_id"), record.value(QLatin1String("id"))},
                    {QStringLiteral("lead_name"), record.value(QLatin1String("name"))},
                    {QStringLiteral("pan_no"), pan},
                    {QStringLiteral("onboarding_type"), record.value(QLatin1String("onboarding_type"))},
                    {QStringLiteral("submitted_at"), nowText(store)},
                    {QStringLiteral("status"), QStringLiteral("PENDING")}};
    const QString product = str(record, "product");
    // "product" is present in each row, null when the lead has none, while "products" is left out
    // in that case. approvedList() tests for a string for this reason.
    row.insert(QStringLiteral("product"), product.isEmpty() ? QJsonValue() : QJsonValue(product));
    if (!product.isEmpty())
        row.insert(QStringLiteral("products"), QJsonArray{product});
    return row;
}

// Submits a lead: its inbox row is made once (the record keeps its id under idField).
qint64 submit(const ViewContext &c, const QJsonObject &record, const QString &type, const QString &idField,
              const QString &pan, QJsonObject changes)
{
    // A missing id reads as 0, meaning the lead has no inbox row yet.
    qint64 id = record.value(idField).toInteger();
    // A lead already submitted skips this block, so saving again updates its form without a second
    // row: with status SUBMITTED and client_id 12, only changes are written and 12 is returned.
    if (open(record) || id <= 0) {
        QJsonObject row = approvalRow(c.store, record, type, pan);
        // The request's idempotency key goes along to the store with the new row.
        const QJsonObject made = c.store.create(kApprovals, row, c.request.header("Idempotency-Key"));
        id = made.value(QLatin1String("id")).toInteger();
        // The row's id is known only after it is created, so it takes a second write to put it in
        // the row under idField.
        c.store.update(kApprovals, id, QJsonObject{{idField, id}});
        changes.insert(idField, id);
        changes.insert(QStringLiteral("status"), QStringLiteral("SUBMITTED"));
    }
    // The form, the link and the status go into the record in one update, after the row exists, so
    // the link has an id to point to.
    c.store.update(kRecords, record.value(QLatin1String("id")).toInteger(), changes);
    return id;
}

} // namespace

stub::Response pendingList(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kRecords)) {
        const QJsonObject r = v.toObject();
        if (!open(r))
            continue;
        QJsonObject row{{QStringLiteral("id"), r.value(QLatin1String("id"))},
                        {QStringLiteral("client_type"), r.value(QLatin1String("onboarding_type"))},
                        {QStringLiteral("status"), r.value(QLatin1String("status"))},
                        {QStringLiteral("display_name"), r.value(QLatin1String("name"))},
                        {QStringLiteral("lead_name"), r.value(QLatin1String("name"))},
                        {QStringLiteral("phone"), r.value(QLatin1String("mobile"))},
                        {QStringLiteral("assigned_to"), r.value(QLatin1String("assigned_to"))},
                        {QStringLiteral("requested_at"), r.value(QLatin1String("requested_at"))},
                        // The LMS onboarding list reads the same answer under these keys.
                        {QStringLiteral("name"), r.value(QLatin1String("name"))},
                        {QStringLiteral("assigned_tl"), str(r, "assigned_tl").isEmpty() ? r.value(QLatin1String("assigned_to")) : r.value(QLatin1String("assigned_tl"))}};
        // Category and product are left out when empty, and product is sent as a list of one here,
        // unlike in approvedList().
        if (!str(r, "category").isEmpty())
            row.insert(QStringLiteral("category"), r.value(QLatin1String("category")));
        if (!str(r, "product").isEmpty())
            row.insert(QStringLiteral("product"), QJsonArray{r.value(QLatin1String("product"))});
        rows.append(row);
    }
    return stub::Response::json(200, rows);
}

stub::Response approvedList(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kApprovals)) {
        const QJsonObject a = v.toObject();
        if (str(a, "status") != QLatin1String("APPROVED"))
            continue;
        // submitted_at and decided_at of the approval row are sent as requested_at and
        // approved_at; a missing decider becomes an empty string.
        QJsonObject row{{QStringLiteral("lead_name"), a.value(QLatin1String("lead_name"))},
                        {QStringLiteral("pan_no"), a.value(QLatin1String("pan_no"))},
                        {QStringLiteral("type"), a.value(QLatin1String("type"))},
                        {QStringLiteral("requested_at"), a.value(QLatin1String("submitted_at"))},
                        {QStringLiteral("approved_at"), a.value(QLatin1String("decided_at"))},
                        {QStringLiteral("approved_by"), a.value(QLatin1String("decided_by")).toString()}};
        if (a.value(QLatin1String("product")).isString())
            row.insert(QStringLiteral("product"), a.value(QLatin1String("product")));
        // The approval row doesn't carry the assignee, so it is read from the lead; if the lead is
        // gone the key is left out and the row still listed.
        if (const auto lead = c.store.find(kRecords, a.value(QLatin1String("lead_id")).toInteger()))
            row.insert(QStringLiteral("assigned_to"), lead->value(QLatin1String("assigned_to")));
        rows.append(row);
    }
    return stub::Response::json(200, rows);
}

stub::Response form(const ViewContext &c)
{
    const std::optional<QJsonObject> record = recordOf(c);
    const QString type = c.extra.value(QLatin1String("type")).toString();
    // The client form is also given for a lead of another type once its form has a "client"
    // section; the other types must match exactly.
    if (!record || (type == QLatin1String("CLIENT") ? str(*record, "onboarding_type") != type && !record->value(QLatin1String("form")).toObject().contains(QLatin1String("client"))
                                                   : str(*record, "onboarding_type") != type))
        return notFound();
    return stub::Response::json(200, record->value(QLatin1String("form")));
}

stub::Response saveClient(const ViewContext &c)
{
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record || str(*record, "onboarding_type") != QLatin1String("CLIENT"))
        return notFound();
    // Checked before anything is merged or submitted, so a rejected lead keeps its form and
    // status.
    if (str(*record, "status") == QLatin1String("REJECTED"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("This lead's onboarding was rejected.")}});
    const QJsonObject fields = sentTextFields(c.request);
    // The merged form is handed to submit(), which writes it together with any new status.
    QJsonObject changes{{QStringLiteral("form"), merged(*record, QStringLiteral("client"), fields)}};
    const qint64 id = submit(c, *record, QStringLiteral("CLIENT"), QStringLiteral("client_id"),
                             fields.value(QLatin1String("pan_no")).toString(), changes);
    return stub::Response::json(201, QJsonObject{{QStringLiteral("client_id"), id}, {QStringLiteral("message"), QStringLiteral("saved")}});
}

stub::Response createAssociate(const ViewContext &c)
{
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record || str(*record, "onboarding_type") != QLatin1String("ASSOCIATE"))
        return notFound();
    // The associate's own id: the lead's until it is submitted.
    qint64 associate = record->value(QLatin1String("associate_id")).toInteger();
    QJsonObject changes{{QStringLiteral("form"), merged(*record, QStringLiteral("associate"), sentTextFields(c.request))}};
    // No associate_id yet means the lead hasn't been submitted, so a draft id is handed out. It is
    // derived from the record's id, so saving again gives the same one: record 12 gets 9012 each
    // time.
    if (associate <= 0) {
        associate = 9000 + record->value(QLatin1String("id")).toInteger();
        // Kept apart from associate_id, which submit() sets to the id of the inbox row.
        changes.insert(QStringLiteral("draft_associate_id"), associate);
        changes.insert(QStringLiteral("status"), QStringLiteral("PENDING_ONBOARDING")); // started
    }
    c.store.update(kRecords, c.ids.first(), changes);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("associate_id"), associate}});
}

stub::Response submitAssociate(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return notFound();
    // The path holds an associate id, not a record id, so the records are searched. The draft id
    // stays in the record after the submit, so 9012 still finds the lead once associate_id is set.
    for (const QJsonValue &v : c.store.all(kRecords)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("draft_associate_id")).toInteger() != c.ids.first() &&
            r.value(QLatin1String("associate_id")).toInteger() != c.ids.first())
            continue;
        // pan_no comes from the form saved earlier, as this step takes no fields from the request.
        const QString pan = r.value(QLatin1String("form")).toObject().value(QLatin1String("associate")).toObject().value(QLatin1String("pan_no")).toString();
        submit(c, r, QStringLiteral("ASSOCIATE"), QStringLiteral("associate_id"), pan, {});
        return ok();
    }
    return notFound();
}

stub::Response submitIntroducer(const ViewContext &c)
{
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record || str(*record, "onboarding_type") != QLatin1String("INTRODUCER"))
        return notFound();
    const QJsonObject fields = sentTextFields(c.request);
    QJsonObject changes{{QStringLiteral("form"), merged(*record, QStringLiteral("introducer"), fields)}};
    // The saved form and the submit share one request, so pan_no is taken from the fields just
    // sent.
    submit(c, *record, QStringLiteral("INTRODUCER"), QStringLiteral("introducer_id"),
           fields.value(QLatin1String("pan_no")).toString(), changes);
    return ok();
}

stub::Response reject(const ViewContext &c)
{
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record)
        return notFound();
    // Sent back under the approval right of its kind, as its approval is decided.
    if (auto refused = payments::refusedWithout(
            c, payments::onboardingApprovalRight(str(*record, "onboarding_type"))))
        return *refused;
    const QString reason = c.request.json().toObject().value(QLatin1String("reason")).toString().trimmed();
    // The reason was trimmed, so one made of spaces counts as missing.
    if (reason.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("reason"), QJsonArray{QStringLiteral("Give the reason.")}}});
    c.store.update(kRecords, c.ids.first(),
                   QJsonObject{{QStringLiteral("status"), QStringLiteral("REJECTED")}, {QStringLiteral("rejection_reason"), reason}});
    return ok();
}

} // namespace norvane::devserver::onboarding
