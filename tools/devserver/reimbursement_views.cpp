/*
 * Handles expense claims from draft to payout on the development backend, with the store's rows as
 * the shared state. A handler looks up the claim, checks who is asking and the claim's status,
 * writes the changed fields and answers with the claim as withFigures completes it. A claim goes
 * from DRAFT to PENDING, where it needs a manager's approval and then a final one, then to
 * APPROVED and PAID; it can also be sent back, rejected or withdrawn. Rights come from rightsOf,
 * while ownership is a separate test: claimants edit their own claims but cannot decide or pay
 * them. Totals, net payable and labels are worked out for the reply and not written back to the
 * store.
 */
#include "reimbursement_views.h"

#include "user_account_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace norvane::devserver::reimbursement {

namespace {

// The collection of mileage rates, whose rows savePolicy finds by their category.
const QString kPolicy = QStringLiteral("reimbursement_policy");

// The common shape of a refusal: the status with a JSON object whose "error" holds the text.
stub::Response error(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Reads an amount that may be a JSON number or text, since fieldsOf keeps plain multipart fields
// as strings. " 12.50 " gives 12.5; null, a missing value, an empty string or words give 0, so
// sums can go on without a check.
double number(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toVariant().toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Rounds to two decimals, halves away from zero: 124.875 becomes 12487.5, then 12488, then 124.88.
double round2(double x)
{
    return std::round(x * 100.0) / 100.0;
}

// The current time in UTC as ISO text to the second. Stamps in this one format also sort correctly
// as plain strings.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The signed-in person's employee record as a claim names it: the employee master's id, name,
// code, department, designation and company; the bank of an earlier claim of theirs.
QJsonObject personOf(const ViewContext &c)
{
    // With no employee record the claim still gets a name; the details below replace this whole
    // object when a record matches.
    QJsonObject person{{QStringLiteral("full_name"), signedInName(c.store, c.creator)}};
    for (const QJsonValue &v : c.store.all(QStringLiteral("hr_employee_records"))) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("username")).toString() != c.creator)
            continue;
        person = {{QStringLiteral("employee"), e.value(QLatin1String("id"))},
                  {QStringLiteral("full_name"), e.value(QLatin1String("full_name"))},
                  {QStringLiteral("employee_code"), e.value(QLatin1String("employee_code"))},
                  {QStringLiteral("employee_department"), e.value(QLatin1String("department_name"))},
                  {QStringLiteral("employee_designation"), e.value(QLatin1String("designation_name"))},
                  {QStringLiteral("organisation_name"), e.value(QLatin1String("organisation_name"))}};
        // The company is the person's of the people table, as the employee directory names it.
        if (const QJsonValue user = e.value(QLatin1String("user_id")); user.isDouble())
            person.insert(QStringLiteral("organisation_name"),
                          users::organisationName(c.store, users::organisationOf(c.store, user.toInteger())));
        break;
    }
    // The bank comes from the first claim in the store's order that has one, not necessarily the
    // latest. A person without such a claim gets no "bank" key at all.
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("username")).toString() == c.creator && r.contains(QLatin1String("bank"))) {
            person.insert(QStringLiteral("bank"), r.value(QLatin1String("bank")));
            break;
        }
    }
    return person;
}

// The signed-in person's id in the people table (null when they are not there).
QJsonValue signedInId(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return v.toObject().value(QLatin1String("id"));
    return QJsonValue();
}

// Completes each row of a list with withFigures, so lists show the same totals and labels as a
// single claim.
QJsonArray decorated(const QJsonArray &rows)
{
    QJsonArray out;
    for (const QJsonValue &v : rows)
        out.append(withFigures(v.toObject()));
    return out;
}

// The multipart fields of a save, and its items.
QJsonObject fieldsOf(const stub::Request &r)
{
    QJsonObject out;
    for (const stub::Part &p : r.parts) {
        // Receipts are files, not fields; receiptsOf reads these parts separately.
        if (p.name == u"receipts")
            continue;
        // These two parts carry JSON arrays as text. Text that does not parse, or is not an array,
        // gives an empty array, not an error.
        if (p.name == u"items" || p.name == u"remove_receipts")
            out.insert(p.name, QJsonDocument::fromJson(p.data).array());
        else
            out.insert(p.name, QString::fromUtf8(p.data));
    }
    return out;
}

// The meetings a claim's items name, as the claim shows them.
QJsonArray withMeetings(const ViewContext &c, QJsonArray items, qint64 claimId)
{
    const QJsonArray meetings = c.store.all(QStringLiteral("reimbursement_meetings"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        // Ids are compared as text because an item may hold its meeting id as a number or a
        // string: 7 and "7" find the same meeting. An item without one is left as it is.
        const QString id = item.value(QLatin1String("meeting_id")).toVariant().toString();
        if (id.isEmpty())
            continue;
        for (const QJsonValue &m : meetings) {
            QJsonObject meeting = m.toObject();
            if (meeting.value(QLatin1String("id")).toVariant().toString() != id)
                continue;
            // The link is stored on both sides: the meeting records the claim that took it, and
            // the item gets a copy of the meeting. That is why the claim's id must be known before
            // this runs.
            c.store.update(QStringLiteral("reimbursement_meetings"),
                           meeting.value(QLatin1String("id")).toInteger(),
                           {{QStringLiteral("claimed_by"), QJsonObject{{QStringLiteral("id"), claimId}}}});
            // The copy inside the claim drops the link back, which would only repeat the claim's
            // own id.
            meeting.remove(QStringLiteral("claimed_by"));
            item.insert(QStringLiteral("meeting"), meeting);
        }
        items[i] = item;
    }
    return items;
}

// Adds a record for each uploaded receipt to those kept. Ids are built from the claim's id and a
// running number that starts after the kept ones: on a new claim 12, two uploads get 1201 and
// 1202. Only the name and a path are recorded; the uploaded bytes are not used here.
QJsonArray receiptsOf(const stub::Request &r, qint64 claimId, QJsonArray kept)
{
    int n = int(kept.size());
    for (const stub::Part &p : r.parts)
        if (p.name == u"receipts")
            kept.append(QJsonObject{{QStringLiteral("id"), claimId * 100 + (++n)},
                                    {QStringLiteral("file"), QStringLiteral("/media/reimbursements/%1/%2").arg(claimId).arg(p.filename)},
                                    {QStringLiteral("name"), p.filename}});
    return kept;
}

// The claim the route's first id names, or nothing when the route has no id or the store has no
// such row. Callers answer both with 404.
std::optional<QJsonObject> claimOf(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return std::nullopt;
    return c.store.find(c.collection, c.ids.first());
}

// Writes the changes to the route's claim and answers with the completed result. It takes the
// first id without checking that there is one, so a handler must have gone through claimOf first.
stub::Response changed(const ViewContext &c, const QJsonObject &changes)
{
    const auto updated = c.store.update(c.collection, c.ids.first(), changes);
    if (!updated)
        return error(404, QStringLiteral("No such claim"));
    return stub::Response::json(200, withFigures(*updated));
}

// What the signed-in person may do with other people's claims: their sign-in's permissions (the
// route's data file named by their username) or a super user's, and the team they lead in the
// employee master (the people whose reporting manager they are), whose claims reach them at the
// manager stage without a permission.
struct Rights
{
    bool approveAll = false; // final approvals, amounts, the policy
    bool pay = false;        // payouts
    bool viewAll = false;    // the whole record
    QSet<qint64> team;       // employee ids of the people reporting to them
    bool seesAll() const { return approveAll || pay || viewAll; }
};

// Works out the rights afresh on each call from the people table, the sign-in's codes and the
// employee master, so a change in any of them counts from the next request.
Rights rightsOf(const ViewContext &c)
{
    Rights r;
    // Without a username nobody has rights. The comparisons below would otherwise match rows that
    // lack a username, since a missing value also reads as an empty string.
    if (c.creator.isEmpty())
        return r;
    bool super = false;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            super = v.toObject().value(QLatin1String("is_superuser")).toBool();
    const QJsonArray granted = signInCodes(c);
    // A super user holds all three rights whatever codes are granted; for others each right
    // depends on its own code, so paying does not include approving.
    r.approveAll = super || granted.contains(QStringLiteral("hrms_reimbursements_approve"));
    r.pay = super || granted.contains(QStringLiteral("hrms_reimbursements_edit"));
    r.viewAll = super || granted.contains(QStringLiteral("hrms_reimbursements_view"));
    const QJsonArray staff = c.store.all(QStringLiteral("hr_employee_records"));
    qint64 me = 0;
    for (const QJsonValue &v : staff)
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            me = v.toObject().value(QLatin1String("id")).toInteger();
    // An employee without a manager reads as reporting to 0. If the signed-in person has no
    // employee record, their id is 0 as well, and without this test they would lead everyone who
    // has no manager.
    if (me > 0)
        for (const QJsonValue &v : staff)
            if (v.toObject().value(QLatin1String("reporting_manager")).toInteger() == me)
                r.team.insert(v.toObject().value(QLatin1String("id")).toInteger());
    return r;
}

// Tells the final approval from the manager stage. Both a missing and a null first_approver mean
// not yet approved, because edit and decide clear the field by writing null.
bool firstApproved(const QJsonObject &claim)
{
    const QJsonValue first = claim.value(QLatin1String("first_approver"));
    return !first.isNull() && !first.isUndefined();
}

// Compares the claim's employee id, not the username, with the ids rightsOf gathered. Only direct
// reports are in that set, not the reports of reports.
bool inTeam(const Rights &r, const QJsonObject &claim)
{
    return r.team.contains(claim.value(QLatin1String("employee")).toInteger());
}

stub::Response noRight()
{
    return error(403, QStringLiteral("You do not have permission to act on this claim."));
}

// A blank sign-in owns nothing, even a claim whose username is missing and so reads as blank too.
bool ownClaim(const ViewContext &c, const QJsonObject &claim)
{
    return !c.creator.isEmpty() && claim.value(QLatin1String("username")).toString() == c.creator;
}

// Only the claimant changes, submits or withdraws a claim: someone else's draft is not theirs to
// see (404), any other claim is refused.
std::optional<stub::Response> notClaimant(const ViewContext &c, const QJsonObject &claim)
{
    // An empty result means the caller may go on; otherwise it holds the refusal to send.
    if (ownClaim(c, claim))
        return std::nullopt;
    if (claim.value(QLatin1String("status")).toString() == u"DRAFT")
        return error(404, QStringLiteral("No such claim"));
    return error(403, QStringLiteral("Only the claimant can change or withdraw this claim."));
}

// The refusal for claimants acting on their own claim, used even when they hold the right to
// approve or pay.
stub::Response ownDecision()
{
    return error(403, QStringLiteral("You cannot decide or pay out your own claim."));
}

// A claim's history with one more step, by the signed-in person now.
QJsonArray withEvent(const ViewContext &c, const QJsonObject &claim, const QString &action)
{
    // Builds on the events of the claim passed in and stores nothing itself: the caller must pass
    // the current claim and save the returned array, or the step is lost.
    QJsonArray events = claim.value(QLatin1String("events")).toArray();
    events.append(QJsonObject{{QStringLiteral("action"), action},
                              {QStringLiteral("actor_name"), signedInName(c.store, c.creator)},
                              {QStringLiteral("at"), now()}});
    return events;
}

} // namespace

// Takes the claim by value and fills in the derived fields, replacing any amount or net payable
// that came with it. Because they are recomputed for each reply, a change to the items or the
// approved amount needs no other update.
QJsonObject withFigures(QJsonObject claim)
{
    double total = 0;
    QString firstDate;
    for (const QJsonValue &v : claim.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = v.toObject();
        // A mileage item without its own amount is priced from its distance: 13.5 km at 9.25 is
        // 124.875, counted as 124.88. Rounding per item keeps the total equal to the sum of the
        // lines shown. An item with an amount uses that, even when it has a distance.
        if (item.contains(QLatin1String("distance_km")) && !item.contains(QLatin1String("amount")))
            total += round2(number(item.value(QLatin1String("distance_km"))) *
                            number(item.value(QLatin1String("rate_per_km"))));
        else
            total += number(item.value(QLatin1String("amount")));
        const QString d = item.value(QLatin1String("expense_date")).toString();
        // Dates are compared as text, which finds the earliest when they are written year first.
        // The result is used below only if the claim has no expense date of its own.
        if (!d.isEmpty() && (firstDate.isEmpty() || d < firstDate))
            firstDate = d;
    }
    total = round2(total);
    claim.insert(QStringLiteral("amount"), total);
    if (claim.value(QLatin1String("expense_date")).toString().isEmpty() && !firstDate.isEmpty())
        claim.insert(QStringLiteral("expense_date"), firstDate);
    const QJsonValue approved = claim.value(QLatin1String("approved_amount"));
    // Until an amount is approved the full total counts. An approved 0 is a real value and does
    // not fall back to the total.
    const double base = approved.isNull() || approved.isUndefined() ? total : number(approved);
    // The advance is taken off and the result held at zero: 800 approved with 300 advanced leaves
    // 500, while 900 advanced leaves 0, not -100.
    claim.insert(QStringLiteral("net_payable"),
                 std::max(0.0, round2(base - number(claim.value(QLatin1String("advance_amount"))))));
    claim.insert(QStringLiteral("receipt_count"), claim.value(QLatin1String("receipts")).toArray().size());
    // The labels of the codes, as every stored claim carries them (a new one included).
    static const QHash<QString, QString> categories{
        {"TRAVEL", "Travel"}, {"MEALS", "Meals & Food"}, {"ACCOMMODATION", "Accommodation"},
        {"MEDICAL", "Medical"}, {"OFFICE_SUPPLIES", "Office Supplies"},
        {"COMMUNICATION", "Communication / Phone"}, {"FUEL", "Fuel / Mileage"},
        {"ENTERTAINMENT", "Client Entertainment"}, {"TRAINING", "Training"}, {"OTHER", "Other"},
        {"CLIENT_MEETING", "Client Meeting"}, {"MIXED", "Expense Report"}};
    static const QHash<QString, QString> modes{
        {"BANK_TRANSFER", "Bank Transfer"}, {"UPI", "UPI"}, {"CASH", "Cash"}, {"PAYROLL", "Add to Payroll"}};
    // Adds the label under the key plus "_display". A code the table lacks is shown as it is, and
    // an empty or missing one adds no key.
    const auto label = [](QJsonObject &o, const char *key, const QHash<QString, QString> &names) {
        const QString code = o.value(QLatin1String(key)).toString();
        if (!code.isEmpty())
            o.insert(QLatin1String(key) + QStringLiteral("_display"), names.value(code, code));
    };
    label(claim, "category", categories);
    label(claim, "payment_mode", modes);
    QJsonArray items = claim.value(QLatin1String("items")).toArray();
    // toObject gives a copy, so each labelled item has to be put back into the array, and the
    // array into the claim below.
    for (auto it = items.begin(); it != items.end(); ++it) {
        QJsonObject item = it->toObject();
        label(item, "category", categories);
        *it = item;
    }
    // A claim without items does not gain an empty list here.
    if (claim.contains(QLatin1String("items")))
        claim.insert(QStringLiteral("items"), items);
    static const QHash<QString, QString> labels{
        {"DRAFT", "Draft"}, {"PENDING", "Pending"}, {"RETURNED", "Sent Back"}, {"APPROVED", "Approved"},
        {"PAID", "Paid"},   {"REJECTED", "Rejected"}, {"CANCELLED", "Cancelled"}};
    claim.insert(QStringLiteral("status_display"),
                 labels.value(claim.value(QLatin1String("status")).toString()));
    return claim;
}

// The signed-in person's own claims in every status, drafts included, matched by username.
stub::Response mine(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            rows.append(v);
    return stub::Response::json(200, decorated(rows));
}

// Claims waiting on the person's decision and approved claims they may pay out, of everyone
// else: every pending claim for an approver of all, the team's at the manager stage (and those
// they approved, awaiting the final approval) for a team leader; nothing for anyone else.
stub::Response queue(const ViewContext &c)
{
    const Rights r = rightsOf(c);
    const QJsonValue me = signedInId(c);
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject claim = v.toObject();
        // One's own claims are left out because decide, amount and the payout handlers would
        // refuse them.
        if (claim.value(QLatin1String("username")).toString() == c.creator)
            continue;
        const QString status = claim.value(QLatin1String("status")).toString();
        // Once first approved, a team claim stays only with the leader who approved it: with
        // first_approver 4, person 4 still sees it and person 9 does not.
        const bool mine = inTeam(r, claim) && (!firstApproved(claim) || claim.value(QLatin1String("first_approver")) == me);
        if ((status == u"PENDING" && (r.approveAll || mine)) || (status == u"APPROVED" && (r.pay || r.approveAll)))
            rows.append(claim);
    }
    return stub::Response::json(200, decorated(rows));
}

// Every claim past its draft for those who see the whole record, the team's for a team leader.
stub::Response all(const ViewContext &c)
{
    const Rights r = rightsOf(c);
    QJsonArray rows;
    // The draft test comes before any right, so even someone who sees the whole record finds their
    // own drafts only through mine.
    for (const QJsonValue &v : c.store.all(c.collection))
        if (v.toObject().value(QLatin1String("status")).toString() != u"DRAFT" && (r.seesAll() || inTeam(r, v.toObject())))
            rows.append(v);
    return stub::Response::json(200, decorated(rows));
}

// Creates the claim in two steps, because its number, receipt ids and meeting links need the id
// the store gives out. The order of the inserts matters: the person's details first, then the
// fields sent, which replace details of the same name.
stub::Response create(const ViewContext &c)
{
    const QByteArray key = c.request.header("Idempotency-Key");
    QJsonObject fields = fieldsOf(c.request);
    const bool submit = fields.value(QLatin1String("submit")).toString() == u"true";
    fields.remove(QStringLiteral("submit"));
    fields.remove(QStringLiteral("remove_receipts"));
    QJsonObject record = personOf(c);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    // Set after the request's fields, so username, status, stage and application time come from
    // here whatever was sent under those names.
    record.insert(QStringLiteral("username"), c.creator);
    record.insert(QStringLiteral("status"), submit ? QStringLiteral("PENDING") : QStringLiteral("DRAFT"));
    record.insert(QStringLiteral("stage"), submit ? QJsonValue(QStringLiteral("MANAGER")) : QJsonValue());
    record.insert(QStringLiteral("applied_on"), now());
    if (record.value(QLatin1String("title")).toString().isEmpty())
        record.insert(QStringLiteral("title"), QStringLiteral("Client meetings"));
    // The same key answers the first claim again.
    QJsonObject made = c.store.create(c.collection, record, key);
    const qint64 id = made.value(QLatin1String("id")).toInteger();
    // A claim that already has its number was completed by an earlier call with the same key, so a
    // repeat does not add its receipts, links and first event again.
    if (!made.contains(QLatin1String("claim_number"))) {
        // The id is padded to four digits: 7 gives RC-0007, while 12345 stays whole as RC-12345.
        QJsonObject more{{QStringLiteral("claim_number"), QStringLiteral("RC-%1").arg(id, 4, 10, QChar('0'))},
                         {QStringLiteral("items"), withMeetings(c, made.value(QLatin1String("items")).toArray(), id)},
                         {QStringLiteral("receipts"), receiptsOf(c.request, id, {})},
                         {QStringLiteral("events"), submit ? withEvent(c, made, QStringLiteral("SUBMITTED")) : QJsonArray()}};
        made = *c.store.update(c.collection, id, more);
    }
    return stub::Response::json(201, withFigures(made));
}

// Saves a draft or a claim sent back and, when asked, submits it in the same write. Without submit
// the status and history stay as they are.
stub::Response edit(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    if (const auto refused = notClaimant(c, *claim))
        return *refused;
    const QString status = claim->value(QLatin1String("status")).toString();
    if (status != u"DRAFT" && status != u"RETURNED")
        return error(400, QStringLiteral("Only a draft or a claim sent back can be changed"));
    QJsonObject fields = fieldsOf(c.request);
    const bool submit = fields.value(QLatin1String("submit")).toString() == u"true";
    const QJsonArray remove = fields.value(QLatin1String("remove_receipts")).toArray();
    fields.remove(QStringLiteral("submit"));
    fields.remove(QStringLiteral("remove_receipts"));
    // Receipts stay unless their id is listed for removal. Ids are compared as JSON values, so
    // 1201 removes that receipt and the text "1201" does not.
    QJsonArray kept;
    for (const QJsonValue &r : claim->value(QLatin1String("receipts")).toArray())
        if (!remove.contains(r.toObject().value(QLatin1String("id"))))
            kept.append(r);
    fields.insert(QStringLiteral("receipts"), receiptsOf(c.request, c.ids.first(), kept));
    // The items sent replace the stored list as a whole, so a save has to send every line, not
    // just the changed ones.
    fields.insert(QStringLiteral("items"), withMeetings(c, fields.value(QLatin1String("items")).toArray(), c.ids.first()));
    if (submit) {
        fields.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
        fields.insert(QStringLiteral("stage"), QStringLiteral("MANAGER"));
        // Clearing the first approver makes a resubmitted claim pass the manager stage again;
        // otherwise decide would treat the next approval as the final one.
        fields.insert(QStringLiteral("first_approver"), QJsonValue());
        fields.insert(QStringLiteral("applied_on"), now());
        fields.insert(QStringLiteral("events"),
                      withEvent(c, *claim, status == u"RETURNED" ? QStringLiteral("RESUBMITTED") : QStringLiteral("SUBMITTED")));
    }
    return changed(c, fields);
}

// Submits a stored draft without changing its contents. A claim sent back is refused here and is
// resubmitted through edit.
stub::Response submit(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    if (const auto refused = notClaimant(c, *claim))
        return *refused;
    if (claim->value(QLatin1String("status")).toString() != u"DRAFT")
        return error(400, QStringLiteral("Only a draft can be submitted"));
    return changed(c, {{QStringLiteral("status"), QStringLiteral("PENDING")},
                       {QStringLiteral("stage"), QStringLiteral("MANAGER")},
                       {QStringLiteral("applied_on"), now()},
                       {QStringLiteral("events"), withEvent(c, *claim, QStringLiteral("SUBMITTED"))}});
}

// Withdraws a claim that is not yet finally approved. One with only the manager's approval is
// still PENDING, so it can be withdrawn as well.
stub::Response cancel(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    if (const auto refused = notClaimant(c, *claim))
        return *refused;
    const QString status = claim->value(QLatin1String("status")).toString();
    if (status != u"DRAFT" && status != u"PENDING" && status != u"RETURNED")
        return error(400, QStringLiteral("This claim can no longer be withdrawn"));
    return changed(c, {{QStringLiteral("status"), QStringLiteral("CANCELLED")}, {QStringLiteral("stage"), QJsonValue()}});
}

// Applies one decision to a pending claim. Rights are checked first, then ownership, then status,
// so someone without rights gets 403 whatever state the claim is in.
stub::Response decide(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    const QJsonObject body = c.request.json().toObject();
    const QString decision = body.value(QLatin1String("decision")).toString();
    const QString remarks = body.value(QLatin1String("remarks")).toString();
    const QString by = signedInName(c.store, c.creator);
    const bool first = firstApproved(*claim);
    // The manager stage is the claimant's manager's or an approver of all's; the final approval
    // and a return to the manager are an approver of all's alone.
    const Rights r = rightsOf(c);
    // A team leader passes only for their own team, before the first approval, and with any
    // decision but RETURN_TO_MANAGER. An approver of all skips these tests.
    if (!r.approveAll && (first || decision == u"RETURN_TO_MANAGER" || !inTeam(r, *claim)))
        return noRight();
    if (ownClaim(c, *claim))
        return ownDecision();
    if (claim->value(QLatin1String("status")).toString() != u"PENDING")
        return error(400, QStringLiteral("This claim has already been decided"));
    if (decision == u"APPROVED") {
        // An amount sent wins; otherwise the final approval takes over the manager's figure and
        // the first approval takes the claim's total. On a claim of 1000 approved at 800 by the
        // manager, a final approval without an amount gives 800.
        const double amount = body.contains(QLatin1String("approved_amount"))
                                  ? number(body.value(QLatin1String("approved_amount")))
                                  : (first ? number(claim->value(QLatin1String("first_approved_amount")))
                                           : number(withFigures(*claim).value(QLatin1String("amount"))));
        // The first approval leaves the status PENDING and just moves the stage on, even for an
        // approver of all, so a second call is needed to reach APPROVED. The figure is kept apart
        // from approved_amount, so net payable still follows the total.
        if (!first)
            return changed(c, {{QStringLiteral("first_approver"), signedInId(c)},
                               {QStringLiteral("first_approver_name"), by},
                               {QStringLiteral("first_approved_amount"), amount},
                               {QStringLiteral("first_approved_on"), now()},
                               {QStringLiteral("first_approver_remarks"), remarks},
                               {QStringLiteral("stage"), QStringLiteral("ADMIN")},
                               {QStringLiteral("events"), withEvent(c, *claim, QStringLiteral("MANAGER_APPROVED"))}});
        return changed(c, {{QStringLiteral("status"), QStringLiteral("APPROVED")},
                           {QStringLiteral("stage"), QStringLiteral("FINANCE")},
                           {QStringLiteral("approved_amount"), amount},
                           {QStringLiteral("approver_name"), by},
                           {QStringLiteral("approver_remarks"), remarks},
                           {QStringLiteral("decided_on"), now()},
                           {QStringLiteral("events"), withEvent(c, *claim, QStringLiteral("ADMIN_APPROVED"))}});
    }
    // The claim stays PENDING and only loses its first approver, which puts it back in front of
    // the whole manager stage.
    if (decision == u"RETURN_TO_MANAGER")
        return changed(c, {{QStringLiteral("first_approver"), QJsonValue()},
                           {QStringLiteral("stage"), QStringLiteral("MANAGER")},
                           {QStringLiteral("approver_remarks"), remarks},
                           {QStringLiteral("events"), withEvent(c, *claim, QStringLiteral("RETURNED_TO_MANAGER"))}});
    // These decisions carry the names of statuses, so the same word becomes both the status and
    // the step in the history. RETURNED opens the claim to edit again.
    if (decision == u"REJECTED" || decision == u"RETURNED")
        return changed(c, {{QStringLiteral("status"), decision},
                           {QStringLiteral("approver_name"), by},
                           {QStringLiteral("approver_remarks"), remarks},
                           {QStringLiteral("decided_on"), now()},
                           {QStringLiteral("events"), withEvent(c, *claim, decision)}});
    return error(400, QStringLiteral("Unknown decision"));
}

// Corrects the approved amount between final approval and payout; the reply's net payable follows
// from the new figure.
stub::Response amount(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    if (!rightsOf(c).approveAll)
        return noRight();
    if (ownClaim(c, *claim))
        return ownDecision();
    if (claim->value(QLatin1String("status")).toString() != u"APPROVED")
        return error(400, QStringLiteral("Only an approved claim's amount can be changed"));
    const QJsonObject body = c.request.json().toObject();
    // Spaces alone do not count as a reason.
    if (body.value(QLatin1String("remarks")).toString().trimmed().isEmpty())
        return error(400, QStringLiteral("A reason is required"));
    return changed(c, {{QStringLiteral("approved_amount"), number(body.value(QLatin1String("approved_amount")))},
                       {QStringLiteral("approver_remarks"), body.value(QLatin1String("remarks"))}});
}

// The fields both payout handlers set, without the event, which depends on the claim's own history
// and is added by the caller.
static QJsonObject paidChanges(const QString &by, const QJsonValue &reference, const QJsonValue &date)
{
    // The payment date is stored as noon at +05:30, which is 06:30 UTC on the same day, so reading
    // it in either zone gives the same date.
    return {{QStringLiteral("status"), QStringLiteral("PAID")},
            {QStringLiteral("stage"), QStringLiteral("PAID")},
            {QStringLiteral("paid_by_name"), by},
            {QStringLiteral("payment_reference"), reference},
            {QStringLiteral("paid_on"), date.toString() + QStringLiteral("T12:00:00+05:30")}};
}

stub::Response markPaid(const ViewContext &c)
{
    const auto claim = claimOf(c);
    if (!claim)
        return error(404, QStringLiteral("No such claim"));
    if (!rightsOf(c).pay)
        return noRight();
    if (ownClaim(c, *claim))
        return ownDecision();
    if (claim->value(QLatin1String("status")).toString() != u"APPROVED")
        return error(400, QStringLiteral("Only an approved claim can be paid"));
    const QJsonObject body = c.request.json().toObject();
    QJsonObject changes = paidChanges(signedInName(c.store, c.creator), body.value(QLatin1String("payment_reference")),
                                      body.value(QLatin1String("payment_date")));
    changes.insert(QStringLiteral("events"), withEvent(c, *claim, QStringLiteral("PAID")));
    // The claimant's payment mode stays unless the payer sends another.
    if (body.contains(QLatin1String("payment_mode")))
        changes.insert(QStringLiteral("payment_mode"), body.value(QLatin1String("payment_mode")));
    return changed(c, changes);
}

// Pays several claims with one date and a reference for each.
stub::Response markPaidBulk(const ViewContext &c)
{
    if (!rightsOf(c).pay)
        return noRight();
    const QJsonObject body = c.request.json().toObject();
    const QJsonArray claims = body.value(QLatin1String("claims")).toArray();
    // The whole list is checked before anything is written, so one unpayable claim among ten
    // leaves all ten unchanged. Ownership is tested before status, so one's own claim gives 403
    // and not 400.
    for (const QJsonValue &v : claims) {
        const auto claim = c.store.find(c.collection, v.toObject().value(QLatin1String("id")).toInteger());
        if (claim && ownClaim(c, *claim))
            return ownDecision();
        if (!claim || claim->value(QLatin1String("status")).toString() != u"APPROVED")
            return error(400, QStringLiteral("Claim %1 is not awaiting payout").arg(v.toObject().value(QLatin1String("id")).toInteger()));
    }
    for (const QJsonValue &v : claims) {
        const QJsonObject item = v.toObject();
        const qint64 id = item.value(QLatin1String("id")).toInteger();
        QJsonObject changes = paidChanges(signedInName(c.store, c.creator), item.value(QLatin1String("payment_reference")),
                                          body.value(QLatin1String("payment_date")));
        // The lookup is used without a check because the loop above has already found every id in
        // the list.
        changes.insert(QStringLiteral("events"), withEvent(c, *c.store.find(c.collection, id), QStringLiteral("PAID")));
        c.store.update(c.collection, id, changes);
    }
    // An empty list passes both loops and answers 200 with 0 paid.
    return stub::Response::json(200, QJsonObject{{QStringLiteral("paid"), claims.size()}});
}

// Updates the car and bike rates of rows whose category matches one sent. A category without a row
// is skipped, not added, and the reply holds the full policy, unchanged rows included.
stub::Response savePolicy(const ViewContext &c)
{
    if (!rightsOf(c).approveAll)
        return noRight();
    const QJsonArray policies = c.request.json().toObject().value(QLatin1String("policies")).toArray();
    for (const QJsonValue &v : policies) {
        const QJsonObject p = v.toObject();
        for (const QJsonValue &row : c.store.all(kPolicy)) {
            const QJsonObject r = row.toObject();
            if (r.value(QLatin1String("category")) == p.value(QLatin1String("category")))
                c.store.update(kPolicy, r.value(QLatin1String("id")).toInteger(),
                               {{QStringLiteral("rate_per_km_car"), p.value(QLatin1String("rate_per_km_car"))},
                                {QStringLiteral("rate_per_km_bike"), p.value(QLatin1String("rate_per_km_bike"))}});
        }
    }
    return stub::Response::json(200, c.store.all(kPolicy));
}

} // namespace norvane::devserver::reimbursement
