/*
 * Answers the requests for recovery deals: the agreement sheet, the case form, the approval of a
 * case's documents, the sales report and the choice of approvers. Each handler takes a
 * ViewContext, reads records from the shared store, and builds a JSON response. A deal starts at
 * AWAITING_CASE in createSheet and becomes PENDING in saveCase; once REJECTED, saving either form
 * makes it PENDING again. Both saves refuse a deal that editable() does not accept. Document
 * approvals are separate records with their own status, tied to a deal by its id.
 */
#include "recovery_sheet_views.h"

#include "recovery_views.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::recovery_sheet {

namespace {

// One record of this collection holds the whole deal: its own fields, its "cases" array, and what
// the two forms saved under "sheet_fields" and "case_form".
const QString kDeals = QStringLiteral("recovery_deals");
// The five instalments of a case's payment, in their order.
const QStringList kInstalments{QStringLiteral("agreement_amount"), QStringLiteral("kyc_amount"),
                               QStringLiteral("el_loc_amount"),
                               QStringLiteral("iepf_approval_amount"),
                               QStringLiteral("final_payment")};

// Reads a field as text whether it was stored as a number or as a string, so callers can compare
// it or parse it one way.
QString str(const QJsonObject &o, const char *key)
{
    // A number is written in fixed notation, so a large amount gets no exponent. A missing, null
    // or boolean field gives an empty text, which callers treat as "not there".
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? QString::number(v.toDouble(), 'f', -1) : v.toString();
}

// Shared by the sheet and case handlers, so a deal missed by id gets the same detail text as one
// missed by code.
stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No deal with this Agreement Code.")}});
}

// A status outside the table is returned as it stands, so a new status shows its raw code instead
// of a blank label.
QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{QStringLiteral("AWAITING_CASE"), QStringLiteral("Awaiting case details")},
                                                {QStringLiteral("PENDING"), QStringLiteral("Pending approval")},
                                                {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
                                                {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}};
    return labels.value(status, status);
}

// The one gate for changes: saveSheet and saveCase refuse a deal that fails it, and caseOptions
// lists those that pass. PENDING, APPROVED, a missing status and an unknown one all count as
// closed.
bool editable(const QJsonObject &deal)
{
    const QString status = str(deal, "status");
    return status == QLatin1String("AWAITING_CASE") || status == QLatin1String("REJECTED");
}

// "A", "A and B", "A, B and C".
QString namesLabel(const QStringList &names)
{
    // Covers zero and one name, because last() below must not be called on an empty list. No names
    // give an empty text.
    if (names.size() <= 1)
        return names.join(QString());
    // For three names, mid(0, 2) joins the first two as "A, B" and the last follows as " and C".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// The deal's approvers: every person who approved or is still waited on, in that order.
QJsonArray approversOf(const QJsonObject &deal, QStringList *names)
{
    // Returns the ids alone and appends the matching names to the caller's list, which must not be
    // null and is not cleared first. Both lists keep the same order.
    QJsonArray out;
    // Someone who approved the first case and is awaited on the second is listed once, at the
    // place where they were first met.
    QSet<qint64> seen;
    for (const QJsonValue &v : deal.value(QLatin1String("cases")).toArray())
        for (const char *key : {"approved_by", "waiting_on"})
            for (const QJsonValue &p : v.toObject().value(QLatin1String(key)).toArray()) {
                const qint64 id = p.toObject().value(QLatin1String("id")).toInteger();
                // toInteger() gives 0 for a missing or non-numeric id, so entries without a usable
                // id are dropped here too.
                if (id <= 0 || seen.contains(id))
                    continue;
                seen.insert(id);
                out.append(QJsonObject{{QStringLiteral("id"), id}});
                *names << p.toObject().value(QLatin1String("name")).toString();
            }
    return out;
}

// The header the case screen shows for a deal.
QJsonObject header(const QJsonObject &deal)
{
    const QString status = str(deal, "status");
    QStringList names;
    const QJsonArray approvers = approversOf(deal, &names);
    QJsonArray rejected;
    QJsonObject decidedBy;
    QString remarks;
    // Collects the code of every rejected case, but keeps one remark and one decider: those of the
    // last rejected case. With cases 1 and 3 rejected, both codes are listed and case 3 supplies
    // the remark.
    for (const QJsonValue &v : deal.value(QLatin1String("cases")).toArray()) {
        const QJsonObject one = v.toObject();
        if (str(one, "status") == QLatin1String("REJECTED")) {
            rejected.append(one.value(QLatin1String("deal_code")));
            // A case's "reason" is preferred, and "decision_remarks" is read when the reason is
            // blank.
            remarks = str(one, "reason").isEmpty() ? str(one, "decision_remarks") : str(one, "reason");
            decidedBy = one.value(QLatin1String("decided_by")).toObject();
            // A case that names no decider takes the one recorded on the deal itself.
            if (decidedBy.isEmpty())
                decidedBy = deal.value(QLatin1String("decided_by")).toObject();
        }
    }
    // "ar_code" is derived from the id, so deal 12 gives "AR-12". "correcting" marks a rejected
    // deal being reworked, and "case_saved" turns true once the deal holds at least one case.
    QJsonObject h{{QStringLiteral("id"), deal.value(QLatin1String("id"))},
                  {QStringLiteral("agreement_code"), deal.value(QLatin1String("agreement_code"))},
                  {QStringLiteral("client_name"), deal.value(QLatin1String("client_name"))},
                  {QStringLiteral("client_code"), deal.value(QLatin1String("client_code"))},
                  {QStringLiteral("ar_code"), QStringLiteral("AR-%1").arg(deal.value(QLatin1String("id")).toInteger())},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("status_label"), statusLabel(status)},
                  {QStringLiteral("correcting"), status == QLatin1String("REJECTED")},
                  {QStringLiteral("has_agreement"), true},
                  {QStringLiteral("has_associate"), !str(deal, "ba_name").isEmpty()},
                  {QStringLiteral("approvers"), approvers},
                  {QStringLiteral("case_saved"), !deal.value(QLatin1String("cases")).toArray().isEmpty()}};
    const QJsonArray codes = deal.value(QLatin1String("detail")).toObject().value(QLatin1String("deal_codes")).toArray();
    // The keys from here on are added when they have a value and otherwise left out, so the screen
    // has to cope with their absence.
    if (!codes.isEmpty())
        h.insert(QStringLiteral("deal_code"), codes.first());
    if (!names.isEmpty())
        h.insert(QStringLiteral("approvers_label"), namesLabel(names));
    // The decision is reported while some case is still rejected; once sentAgain or saveCase has
    // reset the cases, these keys disappear from the header.
    if (!rejected.isEmpty()) {
        h.insert(QStringLiteral("rejected_deal_codes"), rejected);
        if (!decidedBy.isEmpty())
            h.insert(QStringLiteral("decided_by"), decidedBy);
        if (!remarks.isEmpty())
            h.insert(QStringLiteral("decision_remarks"), remarks);
    }
    return h;
}

// Finds the deal by the first id in the route, or nullopt when the route carried none. A result
// therefore proves c.ids is not empty, which lets saveSheet and saveCase call c.ids.first() later
// without a check.
std::optional<QJsonObject> dealOf(const ViewContext &c)
{
    return c.ids.isEmpty() ? std::nullopt : c.store.find(kDeals, c.ids.first());
}


// A rejected deal goes back to the queue: its rejected cases are pending again.
QJsonObject sentAgain(const ViewContext &c, const QJsonObject &deal)
{
    // Works on a copy of the array that is written back whole. Cases that were not rejected go
    // through unchanged, so one approved earlier keeps its status.
    QJsonArray cases = deal.value(QLatin1String("cases")).toArray();
    QJsonArray codes;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QJsonObject one = cases.at(i).toObject();
        if (str(one, "status") == QLatin1String("REJECTED")) {
            one.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
            one.insert(QStringLiteral("status_label"), QStringLiteral("Pending"));
            // The old decision goes together with the status, so a pending case does not carry the
            // reason, decider or remarks of the round before.
            one.remove(QStringLiteral("reason"));
            one.remove(QStringLiteral("decided_by"));
            one.remove(QStringLiteral("decided_at"));
            one.remove(QStringLiteral("decision_remarks"));
            // cases.at(i) gave a copy, so without this replace the changes to the case would be
            // lost.
            cases.replace(i, one);
        }
        // Gathers the codes of all the deal's cases, not just of those sent again.
        codes.append(one.value(QLatin1String("deal_code")));
    }
    const QJsonObject changes{{QStringLiteral("status"), QStringLiteral("PENDING")}, {QStringLiteral("cases"), cases}};
    // value_or keeps the answer usable if the record is gone by now: it is then built from the
    // deal as it was passed in.
    const QJsonObject now = c.store.update(kDeals, deal.value(QLatin1String("id")).toInteger(), changes).value_or(deal);
    QStringList names;
    // Called for the names alone; the returned ids are not needed here.
    approversOf(now, &names);
    QJsonObject answer{{QStringLiteral("agreement_code"), deal.value(QLatin1String("agreement_code"))},
                       {QStringLiteral("sent_for_approval"), true},
                       {QStringLiteral("deal_codes"), codes}};
    if (!names.isEmpty())
        answer.insert(QStringLiteral("approvers_label"), namesLabel(names));
    return answer;
}

// Turns a label into the code form the case screen uses: " Share transfer " becomes
// "SHARE_TRANSFER". Each inner space becomes one underscore, and an empty label stays empty.
QString upperCode(const QString &label)
{
    return label.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// Finds a deal by "code" or "id" from the query and builds its sheet in layers: the template, then
// the texts saved for this deal, then values from the deal record. A later insert replaces an
// earlier one, so the order of the layers matters.
stub::Response sheet(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    const QString code = q.queryItemValue(QStringLiteral("code")).trimmed();
    // A missing or non-numeric id becomes 0, which the id > 0 test below rules out. Without that
    // test, a row whose own id reads as 0 would match.
    const qint64 id = q.queryItemValue(QStringLiteral("id")).toLongLong();
    std::optional<QJsonObject> deal;
    // Either key is enough, and the code is compared without regard to case. The loop does not
    // stop at a match, so if code and id point to two deals, the later one in the collection is
    // used.
    for (const QJsonValue &v : c.store.all(kDeals)) {
        const QJsonObject d = v.toObject();
        if ((!code.isEmpty() && str(d, "agreement_code").compare(code, Qt::CaseInsensitive) == 0) ||
            (id > 0 && d.value(QLatin1String("id")).toInteger() == id))
            deal = d;
    }
    if (!deal)
        return notFound();
    // The template comes from the route's data, which may be absent; the sheet then starts empty
    // and holds just what is saved and recorded.
    QJsonObject out = c.data ? c.data->value(QStringLiteral("template")).toObject() : QJsonObject();
    const QJsonObject saved = deal->value(QLatin1String("sheet_fields")).toObject();
    // Only text values are laid over the template, so a saved value of another kind cannot replace
    // one of its nested parts.
    for (auto it = saved.begin(); it != saved.end(); ++it)
        if (it.value().isString())
            out.insert(it.key(), it.value());
    const QString status = str(*deal, "status");
    // toObject() gives a copy, so the changed client is put back below. The template's other
    // client fields stay as they are.
    QJsonObject client = out.value(QLatin1String("client")).toObject();
    client.insert(QStringLiteral("name"), deal->value(QLatin1String("client_name")));
    client.insert(QStringLiteral("client_code"), deal->value(QLatin1String("client_code")));
    out.insert(QStringLiteral("client"), client);
    out.insert(QStringLiteral("second_party_name"), deal->value(QLatin1String("client_name")));
    out.insert(QStringLiteral("id"), deal->value(QLatin1String("id")));
    out.insert(QStringLiteral("agreement_code"), deal->value(QLatin1String("agreement_code")));
    // The date typed on the sheet goes first, and the record's date fills in when the sheet never
    // saved one.
    if (!saved.contains(QLatin1String("contract_date")))
        out.insert(QStringLiteral("contract_date"), deal->value(QLatin1String("contract_date")));
    out.insert(QStringLiteral("status"), status);
    out.insert(QStringLiteral("status_label"), statusLabel(status));
    out.insert(QStringLiteral("correcting"), status == QLatin1String("REJECTED"));
    out.insert(QStringLiteral("editable"), editable(*deal));
    // Built through header() so the sheet and the case screen show the same approvers in the same
    // order.
    out.insert(QStringLiteral("approvers"), header(*deal).value(QLatin1String("approvers")));
    return stub::Response::json(200, out);
}

// Merges the sent texts into the deal's sheet. The existence, status and date checks all come
// before the first write, so a refused save changes nothing. Saving the sheet of a rejected deal
// also sends it for approval again.
stub::Response saveSheet(const ViewContext &c)
{
    const std::optional<QJsonObject> deal = dealOf(c);
    if (!deal)
        return notFound();
    if (!editable(*deal))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("This deal is with the approvers or decided, so its sheet cannot be changed.")}});
    // Starts from what was saved before, so a request that sends only some fields leaves the
    // others as they were.
    QJsonObject fields = deal->value(QLatin1String("sheet_fields")).toObject();
    const QJsonObject sent = sentTextFields(c.request);
    const QString date = sent.value(QLatin1String("contract_date")).toString();
    // A request without "contract_date" passes, but one that sends it blank is refused, since an
    // empty text is no valid date. "2026-02-30" is refused as well.
    if (sent.contains(QLatin1String("contract_date")) && !QDate::fromString(date, Qt::ISODate).isValid())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("contract_date"),
                                                      QJsonArray{QStringLiteral("Enter a valid date.")}}});
    for (auto it = sent.begin(); it != sent.end(); ++it)
        fields.insert(it.key(), it.value());
    QJsonObject changes{{QStringLiteral("sheet_fields"), fields}};
    // The date is kept twice: inside "sheet_fields" for the sheet, and on the deal itself, where
    // salesReport reads it.
    if (!date.isEmpty())
        changes.insert(QStringLiteral("contract_date"), date);
    // The fields are stored before the status is looked at, so sentAgain below works on the deal
    // with its new texts.
    const QJsonObject now = c.store.update(kDeals, c.ids.first(), changes).value_or(*deal);
    // The update did not touch the status, so this still tells the two editable states apart. A
    // rejected deal already has its cases and returns to the queue, while one awaiting its case
    // stays put until saveCase.
    if (str(now, "status") == QLatin1String("REJECTED"))
        return stub::Response::json(200, sentAgain(c, now));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("agreement_code"), now.value(QLatin1String("agreement_code"))},
                                                 {QStringLiteral("status"), str(now, "status")},
                                                 {QStringLiteral("status_label"), statusLabel(str(now, "status"))},
                                                 {QStringLiteral("sent_for_approval"), false}});
}

// Makes a deal from the sheet alone, in two writes: the record first, because its id is needed for
// the agreement code, then the code.
stub::Response createSheet(const ViewContext &c)
{
    const QJsonObject sent = sentTextFields(c.request);
    const QString date = sent.value(QLatin1String("contract_date")).toString();
    // Unlike in saveSheet, a blank date is accepted here; the record then gets the store's current
    // day.
    if (!date.isEmpty() && !QDate::fromString(date, Qt::ISODate).isValid())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("contract_date"),
                                                      QJsonArray{QStringLiteral("Enter a valid date.")}}});
    const QString name = sent.value(QLatin1String("second_party_name")).toString();
    // "cases" is empty and "off_queue" is true until saveCase fills in the first and clears the
    // second. The sent texts are kept as they are under "sheet_fields", while the defaults for
    // date and name go on the record.
    QJsonObject record{{QStringLiteral("contract_date"), date.isEmpty() ? c.store.today().toString(Qt::ISODate) : date},
                       {QStringLiteral("client_name"), name.isEmpty() ? QStringLiteral("New client") : name},
                       {QStringLiteral("client_code"), QString()},
                       {QStringLiteral("cases"), QJsonArray{}},
                       {QStringLiteral("status"), QStringLiteral("AWAITING_CASE")},
                       {QStringLiteral("off_queue"), true},
                       {QStringLiteral("sheet_fields"), sent}};
    const QByteArray key = c.request.header("Idempotency-Key");
    // A request repeated with the same key gets back the record the first one made, so what
    // follows must cope with a deal that is already complete.
    QJsonObject made = c.store.create(kDeals, record, key);
    const qint64 id = made.value(QLatin1String("id")).toInteger();
    // Only a fresh record lacks a code. On a repeated request this step is skipped, so a "detail"
    // filled in since is not reset to an empty one.
    if (str(made, "agreement_code").isEmpty()) {
        // The id is padded with zeros to at least five digits: 42 gives "AGR00042", and 123456
        // gives "AGR123456", as the width does not cut longer numbers.
        const QString code = QStringLiteral("AGR%1").arg(id, 5, 10, QLatin1Char('0'));
        made = c.store.update(kDeals, id,
                              QJsonObject{{QStringLiteral("agreement_code"), code},
                                          {QStringLiteral("detail"), QJsonObject{{QStringLiteral("id"), id},
                                                                                 {QStringLiteral("agreement_code"), code},
                                                                                 {QStringLiteral("deal_codes"), QJsonArray{}}}}})
                   .value_or(made);
    }
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), id},
                                                 {QStringLiteral("agreement_code"), made.value(QLatin1String("agreement_code"))},
                                                 {QStringLiteral("status"), QStringLiteral("AWAITING_CASE")}});
}

// Adds to the route's fixed options the deals a case can be entered for. Deals that saveCase would
// refuse are left out by the same editable() test.
stub::Response caseOptions(const ViewContext &c)
{
    QJsonObject out = c.data ? c.data->value(QStringLiteral("options")).toObject() : QJsonObject();
    QJsonArray deals;
    for (const QJsonValue &v : c.store.all(kDeals))
        if (editable(v.toObject()))
            deals.append(header(v.toObject()));
    out.insert(QStringLiteral("deals"), deals);
    return stub::Response::json(200, out);
}

// Returns the form as saveCase stored it. For a deal that has cases but no saved form, it rebuilds
// one from the cases, and for a deal with neither it returns an empty one.
stub::Response caseRecord(const ViewContext &c)
{
    const std::optional<QJsonObject> deal = dealOf(c);
    if (!deal)
        return notFound();
    const QJsonObject saved = deal->value(QLatin1String("case_form")).toObject();
    QJsonObject out;
    if (!saved.isEmpty()) {
        out = saved;
    } else {
        // Read from the deal's cases: their codes from their labels, amounts as sent.
        QJsonArray cases;
        double total = 0;
        // operator[] starts a missing key at 0, so the sums need no setup. Cases with kyc_amount
        // 1000 and 500.5 give "1500.50" below.
        QMap<QString, double> instalments;
        for (const QJsonValue &v : deal->value(QLatin1String("cases")).toArray()) {
            const QJsonObject one = v.toObject();
            total += one.value(QLatin1String("total_payment")).toDouble();
            for (const QString &key : kInstalments)
                instalments[key] += one.value(key).toDouble();
            // The form works with texts, so numbers are written out with fixed places: quantity
            // 12.5 becomes "12.500000" and price 12.5 becomes "12.50". Type and expense bearer
            // have only labels on the case, so upperCode() derives their codes.
            cases.append(QJsonObject{{QStringLiteral("deal_code"), one.value(QLatin1String("deal_code"))},
                                     {QStringLiteral("first_holder_name"), one.value(QLatin1String("first_holder_name"))},
                                     {QStringLiteral("case_type"), upperCode(str(one, "case_type_label"))},
                                     {QStringLiteral("old_company_name"), one.value(QLatin1String("old_company_name"))},
                                     {QStringLiteral("current_company_name"), one.value(QLatin1String("current_company_name"))},
                                     {QStringLiteral("registered_address_rta"), one.value(QLatin1String("registered_address_rta"))},
                                     {QStringLiteral("rta_name"), one.value(QLatin1String("rta_name"))},
                                     {QStringLiteral("expenses_borne_by"), upperCode(str(one, "expenses_borne_by_label"))},
                                     // Decimals as the backend writes them: text with six places.
                                     {QStringLiteral("quantity"), QString::number(one.value(QLatin1String("quantity")).toDouble(), 'f', 6)},
                                     {QStringLiteral("price"), QString::number(one.value(QLatin1String("price")).toDouble(), 'f', 2)},
                                     {QStringLiteral("charges_percent"), QString::number(one.value(QLatin1String("charges_percent")).toDouble(), 'f', 6)},
                                     {QStringLiteral("charges_amount"), str(one, "charges_amount")},
                                     {QStringLiteral("other_payments"), one.value(QLatin1String("other_payments"))}});
        }
        if (!cases.isEmpty()) {
            out = QJsonObject{
                {QStringLiteral("payment_mode"), QStringLiteral("COMBINED")},
                {QStringLiteral("gst_percent"), QStringLiteral("18")},
                {QStringLiteral("total_payment"), QString::number(total, 'f', 2)},
                {QStringLiteral("other_payments"), QJsonArray{}},
                {QStringLiteral("case_saved_by"), deal->value(QLatin1String("created_by"))},
                {QStringLiteral("case_saved_at"), deal->value(QLatin1String("created_at"))},
                {QStringLiteral("cases"), cases}};
            // Each instalment is the cases' together; one no case has stays blank.
            for (const QString &key : kInstalments)
                out.insert(key, instalments.value(key) == 0
                                    ? QString()
                                    : QString::number(instalments.value(key), 'f', 2));
        } else {
            // A null "case_saved_at" beside an empty list tells the screen that no case was
            // entered yet.
            out = QJsonObject{{QStringLiteral("cases"), QJsonArray{}}, {QStringLiteral("case_saved_at"), QJsonValue::Null}};
        }
    }
    // Inserted last, so the header reflects the deal as it is now and replaces any "deal" that
    // came back with the saved form.
    out.insert(QStringLiteral("deal"), header(*deal));
    return stub::Response::json(200, out);
}

// The answer is the route's prepared "read" value. The deal is only checked for existence; nothing
// is taken from its contents.
stub::Response caseFromAgreement(const ViewContext &c)
{
    if (!dealOf(c))
        return notFound();
    // The fallback is wrapped in QJsonValue because both branches of the conditional need one
    // type.
    return stub::Response::json(200, c.data ? c.data->value(QStringLiteral("read")) : QJsonValue(QJsonObject{}));
}

// Replaces the deal's cases with those sent and puts the deal in the approval queue. A case
// missing from the request is thereby removed. The stored form and the stored cases are kept side
// by side: the form for caseRecord, the cases for approval and reports.
stub::Response saveCase(const ViewContext &c)
{
    const std::optional<QJsonObject> deal = dealOf(c);
    if (!deal)
        return notFound();
    if (!editable(*deal))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("This deal is with the approvers or decided, so its case cannot be changed.")}});
    // A body that is not a JSON object reads as an empty one, so it ends at the "at least one
    // case" answer below.
    const QJsonObject body = c.request.json().toObject();
    const QJsonArray sentCases = body.value(QLatin1String("cases")).toArray();
    if (sentCases.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("cases"), QJsonArray{QStringLiteral("Add at least one case.")}}});
    // The deal's cases from the details: a case keeps its code, a new one gets the next.
    const QString agreement = str(*deal, "agreement_code");
    const QJsonArray before = deal->value(QLatin1String("cases")).toArray();
    QJsonArray cases, answerCases;
    for (qsizetype i = 0; i < sentCases.size(); ++i) {
        const QJsonObject sent = sentCases.at(i).toObject();
        QString code = str(sent, "deal_code");
        // A blank code is built from the last three characters of the agreement code. For
        // "AGR00042" a single case gets "DC-042"; with two cases they get "DC-042-1" and
        // "DC-042-2", numbered by their place in the request.
        if (code.isEmpty())
            code = sentCases.size() == 1 ? QStringLiteral("DC-%1").arg(agreement.right(3))
                                         : QStringLiteral("DC-%1-%2").arg(agreement.right(3)).arg(i + 1);
        QJsonObject one;
        // Starts from the stored case with the same code, so fields this loop does not set, such
        // as its payment amounts, survive the save. A code with no match starts from an empty
        // object.
        for (const QJsonValue &b : before)
            if (b.toObject().value(QLatin1String("deal_code")).toString() == code)
                one = b.toObject();
        const double quantity = str(sent, "quantity").toDouble();
        const double price = str(sent, "price").toDouble();
        // A known case keeps its id. A new one gets one from the deal's id and its place: the
        // second case of deal 42 gets 42 * 10 + 1 + 1 = 422.
        one.insert(QStringLiteral("id"), one.contains(QLatin1String("id"))
                                             ? one.value(QLatin1String("id"))
                                             : QJsonValue(deal->value(QLatin1String("id")).toInteger() * 10 + i + 1));
        one.insert(QStringLiteral("deal_code"), code);
        // Every case in the request becomes pending, even one approved before, because its details
        // may have changed. This differs from sentAgain, which resets rejected cases only.
        one.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
        one.insert(QStringLiteral("status_label"), QStringLiteral("Pending"));
        one.remove(QStringLiteral("reason"));
        one.insert(QStringLiteral("current_company_name"), sent.value(QLatin1String("current_company_name")));
        one.insert(QStringLiteral("old_company_name"), sent.value(QLatin1String("old_company_name")));
        one.insert(QStringLiteral("first_holder_name"), sent.value(QLatin1String("first_holder_name")));
        one.insert(QStringLiteral("rta_name"), sent.value(QLatin1String("rta_name")));
        one.insert(QStringLiteral("quantity"), quantity);
        one.insert(QStringLiteral("price"), price);
        // Stored as a number, which salesReport needs for its sums: 100 shares at 250.5 give
        // 25050.
        one.insert(QStringLiteral("case_value"), quantity * price);
        cases.append(one);
        answerCases.append(QJsonObject{{QStringLiteral("deal_code"), code}});
    }
    // The details keep the code each case now has.
    QJsonObject form = body;
    // The screen sends these codes back on the next save, and that is how a case is matched to its
    // stored record. Without them, codes would be given out afresh by position.
    QJsonArray formCases;
    for (qsizetype i = 0; i < sentCases.size(); ++i) {
        QJsonObject one = sentCases.at(i).toObject();
        // "cases" was filled in the order of sentCases with one entry for each, so the same index
        // means the same case.
        one.insert(QStringLiteral("deal_code"), cases.at(i).toObject().value(QLatin1String("deal_code")));
        formCases.append(one);
    }
    form.insert(QStringLiteral("cases"), formCases);
    // Set here after copying the body, so a "case_saved_at" sent by the client is not kept.
    form.insert(QStringLiteral("case_saved_at"), RecordStore::resolveDays(QStringLiteral("@now"), c.store.today()));
    // Form, cases, status and "off_queue" go in one update, so no reader finds a pending deal
    // without its cases. From here editable() is false until the deal is rejected.
    const QJsonObject now = c.store.update(kDeals, c.ids.first(),
                                           QJsonObject{{QStringLiteral("case_form"), form},
                                                       {QStringLiteral("cases"), cases},
                                                       {QStringLiteral("status"), QStringLiteral("PENDING")},
                                                       {QStringLiteral("off_queue"), false}})
                                .value_or(*deal);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("sent_for_approval"), true},
                                                 {QStringLiteral("deal"), header(now)},
                                                 {QStringLiteral("cases"), answerCases}});
}

namespace {

// Each of these records holds the documents of one case. "sale" is the id of its deal, and
// "approval" holds the status, approver and decision.
const QString kAttachments = QStringLiteral("tracking_attachments");

// Gives the short form of a person that the answers carry. An unknown username still gives an
// object, with a null id and the username as its name, so a decision can be signed either way.
QJsonObject personNamed(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == username)
            return QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                               {QStringLiteral("username"), username}};
    }
    return QJsonObject{{QStringLiteral("id"), QJsonValue::Null}, {QStringLiteral("name"), username}};
}

// Gives an empty object when no one has this id, which attachmentRow relies on to leave
// "waiting_on" empty. The second lookup by username is there to get the same short form.
QJsonObject personWithId(const RecordStore &store, const QJsonValue &id)
{
    if (const std::optional<QJsonObject> p = store.find(QStringLiteral("people"), id.toInteger()))
        return personNamed(store, p->value(QLatin1String("username")).toString());
    return {};
}

// A document slot with its file, or none yet.
void countSlot(const QJsonObject &slot, int &documents, int &uploaded)
{
    // Adds to the caller's running totals. Every slot counts as a document, and it counts as
    // uploaded once "file" is an object; the bool adds 0 or 1.
    ++documents;
    uploaded += slot.value(QLatin1String("file")).isObject();
}

// A case's documents as the approvals queue lists them: its deal's agreement, client and codes,
// the approval's state and approver, and how many of its document slots hold a file.
QJsonObject attachmentRow(const RecordStore &store, const QJsonObject &a)
{
    const QJsonObject approval = a.value(QLatin1String("approval")).toObject();
    const QString status = str(approval, "status");
    int documents = 0, uploaded = 0;
    // These two are lists of slots, while "demat" below is a single slot, counted when it is there
    // at all. Three share slots with two files, four case slots with one, and an empty-handed
    // demat slot give 8 documents, 3 uploaded.
    for (const char *key : {"share_details", "case_documents"})
        for (const QJsonValue &v : a.value(QLatin1String(key)).toArray())
            countSlot(v.toObject(), documents, uploaded);
    const QJsonObject demat = a.value(QLatin1String("demat")).toObject();
    if (!demat.isEmpty())
        countSlot(demat, documents, uploaded);
    const QJsonObject approver = personWithId(store, approval.value(QLatin1String("approver")).toObject().value(QLatin1String("id")));
    // "waiting_on" names the approver only while the approval is pending and the person is known.
    // decideAttachment takes its permission check from this list, so a change here also changes
    // who may decide.
    QJsonObject row{{QStringLiteral("id"), a.value(QLatin1String("id"))},
                    {QStringLiteral("sale_id"), a.value(QLatin1String("sale"))},
                    {QStringLiteral("company"), a.value(QLatin1String("deal")).toObject().value(QLatin1String("company"))},
                    {QStringLiteral("uploaded"), uploaded},
                    {QStringLiteral("documents"), documents},
                    {QStringLiteral("created_by"), a.value(QLatin1String("updated_by"))},
                    {QStringLiteral("created_at"), a.value(QLatin1String("updated_at"))},
                    {QStringLiteral("deal_codes"), QJsonArray{a.value(QLatin1String("deal_code"))}},
                    {QStringLiteral("waiting_on"), status == u"PENDING" && !approver.isEmpty() ? QJsonArray{approver} : QJsonArray{}}};
    // Copied only where present, so an undecided row has no decision keys.
    for (const char *key : {"decided_by", "decided_at", "decision_remarks"})
        if (approval.contains(QLatin1String(key)))
            row.insert(QLatin1String(key), approval.value(QLatin1String(key)));
    // When the deal is not found, the row goes out without its agreement and client fields. A
    // field the deal lacks is left out too, as inserting an undefined value adds no key.
    if (const std::optional<QJsonObject> deal = store.find(kDeals, a.value(QLatin1String("sale")).toInteger()))
        for (const char *key : {"agreement_code", "client_name", "client_code", "ba_name"})
            row.insert(QLatin1String(key), deal->value(QLatin1String(key)));
    return row;
}

} // namespace

// Lists the documents sent for approval, filtered by the query's "status" if one is given, with
// the counts for all three states.
stub::Response attachmentQueue(const ViewContext &c)
{
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    // The keys also serve as the list of known states: a record whose approval has another status,
    // or none, is skipped below.
    QJsonObject counts{{QStringLiteral("PENDING"), 0}, {QStringLiteral("APPROVED"), 0}, {QStringLiteral("REJECTED"), 0}};
    QJsonArray results;
    for (const QJsonValue &v : c.store.all(kAttachments)) {
        const QJsonObject a = v.toObject();
        const QString of = str(a.value(QLatin1String("approval")).toObject(), "status");
        if (!counts.contains(of))
            continue; // still being prepared: not sent for approval yet
        // Counted before the filter, so the totals do not depend on it. With two pending and one
        // approved, status=APPROVED still reports 2, 1 and 0 beside a single row.
        counts.insert(of, counts.value(of).toInt() + 1);
        if (status.isEmpty() || of == status)
            results.append(attachmentRow(c.store, a));
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("counts"), counts}, {QStringLiteral("results"), results}});
}

// Records one decision on a case's documents. The checks run from the record to the person to the
// input: found, still pending, waiting on this user, and a reason given for a rejection. Nothing
// is written until all have passed.
stub::Response decideAttachment(const ViewContext &c)
{
    const std::optional<QJsonObject> a = c.ids.isEmpty() ? std::nullopt : c.store.find(kAttachments, c.ids.first());
    if (!a)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    QJsonObject approval = a->value(QLatin1String("approval")).toObject();
    // A second decision stops here, so the first decider, time and note are not overwritten.
    if (str(approval, "status") != QLatin1String("PENDING"))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("These documents are decided already.")}});
    // "waiting_on" holds one person at most. If the approver is not among the people it is empty,
    // and everyone gets the 403.
    bool mine = false;
    for (const QJsonValue &w : attachmentRow(c.store, *a).value(QLatin1String("waiting_on")).toArray())
        mine = mine || w.toObject().value(QLatin1String("username")).toString() == c.creator;
    if (!mine)
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"), QStringLiteral("These documents wait for another approver.")}});
    // The decision comes from the route's extra data, not from the request body. Any value other
    // than "REJECT" is an approval.
    const bool reject = c.extra.value(QLatin1String("decision")).toString() == QLatin1String("REJECT");
    const QJsonObject body = c.request.json().toObject();
    // A rejection reads "reason" and an approval reads "remarks". The text is trimmed first, so a
    // reason of spaces alone is refused, while an approval may go without a note.
    const QString note = body.value(reject ? QLatin1String("reason") : QLatin1String("remarks")).toString().trimmed();
    if (reject && note.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("reason"), QJsonArray{QStringLiteral("Give the reason.")}}});
    const QJsonObject by = personNamed(c.store, c.creator);
    approval.insert(QStringLiteral("status"), reject ? QStringLiteral("REJECTED") : QStringLiteral("APPROVED"));
    approval.insert(QStringLiteral("decided_by"), QJsonObject{{QStringLiteral("id"), by.value(QLatin1String("id"))},
                                                              {QStringLiteral("name"), by.value(QLatin1String("name"))}});
    approval.insert(QStringLiteral("decided_at"), RecordStore::resolveDays(QStringLiteral("@now"), c.store.today()));
    approval.insert(QStringLiteral("decision_remarks"), note);
    approval.insert(QStringLiteral("can_send"), reject); // rejected documents may be sent again
    // The whole "approval" object is written back. It began as a copy of the stored one, so
    // entries not set above, such as the approver, are kept.
    c.store.update(kAttachments, c.ids.first(), QJsonObject{{QStringLiteral("approval"), approval}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("decided_deal_code"), a->value(QLatin1String("deal_code"))},
                                                 {QStringLiteral("final"), true}});
}

// Gives one row for each deal, with an optional exact filter on status. Money columns are summed
// over the deal's cases, while the company, type, quantity and price columns come from its first
// case.
stub::Response salesReport(const ViewContext &c)
{
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    // Maps a deal's id to its attachment record, built once so that the rows need no search of
    // their own. Where a deal has several, the first one in the collection is kept.
    QHash<qint64, qint64> attachmentOf;
    for (const QJsonValue &v : c.store.all(kAttachments))
        if (!attachmentOf.contains(v.toObject().value(QLatin1String("sale")).toInteger()))
            attachmentOf.insert(v.toObject().value(QLatin1String("sale")).toInteger(), v.toObject().value(QLatin1String("id")).toInteger());
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kDeals)) {
        const QJsonObject d = v.toObject();
        if (!status.isEmpty() && str(d, "status") != status)
            continue;
        const QJsonObject detail = d.value(QLatin1String("detail")).toObject();
        // The cases are taken from this call and not straight from the deal, because
        // "documents_attached" is read from them below.
        const QJsonArray cases = recovery::casesWithDocuments(c.store, d.value(QLatin1String("id")).toInteger(),
                                                             d.value(QLatin1String("cases")).toArray());
        // A deal without cases gives an empty object here, so its row still appears, with sums of
        // 0 and no company details.
        const QJsonObject first = cases.isEmpty() ? QJsonObject() : cases.first().toObject();
        double value = 0, charges = 0, gst = 0, total = 0, final = 0;
        bool documents = false;
        QJsonArray codes;
        for (const QJsonValue &cv : cases) {
            const QJsonObject one = cv.toObject();
            value += one.value(QLatin1String("case_value")).toDouble();
            charges += one.value(QLatin1String("charges")).toDouble();
            gst += one.value(QLatin1String("gst_amount")).toDouble();
            total += one.value(QLatin1String("total_payment")).toDouble();
            final += one.value(QLatin1String("final_payment")).toDouble();
            // One case with documents is enough to mark the whole deal.
            documents = documents || one.value(QLatin1String("documents_attached")).toBool();
            codes.append(one.value(QLatin1String("deal_code")));
        }
        const qint64 id = d.value(QLatin1String("id")).toInteger();
        // Used as value * 100, rounded, then / 100, which drops the noise of adding doubles: 0.1 +
        // 0.2 is a little over 0.3 and comes out as 0.3. Only the finished sums are rounded, so
        // single cases do not add rounding errors.
        const double round = 100.0;
        rows.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("attachment_id"), attachmentOf.contains(id) ? QJsonValue(attachmentOf.value(id)) : QJsonValue()},
            {QStringLiteral("agreement_code"), d.value(QLatin1String("agreement_code"))},
            {QStringLiteral("deal_codes"), codes},
            {QStringLiteral("deal_code"), codes.isEmpty() ? QJsonValue(QString()) : codes.first()},
            {QStringLiteral("contract_date"), d.value(QLatin1String("contract_date"))},
            {QStringLiteral("status"), str(d, "status")},
            {QStringLiteral("status_label"), statusLabel(str(d, "status"))},
            {QStringLiteral("client_name"), d.value(QLatin1String("client_name"))},
            {QStringLiteral("client_code"), d.value(QLatin1String("client_code"))},
            {QStringLiteral("ba_name"), d.value(QLatin1String("ba_name"))},
            {QStringLiteral("pan_no"), detail.value(QLatin1String("pan_no"))},
            {QStringLiteral("company"), first.value(QLatin1String("current_company_name"))},
            {QStringLiteral("case_type"), first.value(QLatin1String("case_type_label"))},
            {QStringLiteral("quantity"), first.value(QLatin1String("quantity"))},
            {QStringLiteral("price"), first.value(QLatin1String("price"))},
            {QStringLiteral("case_value"), std::round(value * round) / round},
            {QStringLiteral("charges"), std::round(charges * round) / round},
            {QStringLiteral("gst_amount"), std::round(gst * round) / round},
            {QStringLiteral("total_payment"), std::round(total * round) / round},
            {QStringLiteral("final_payment"), std::round(final * round) / round},
            {QStringLiteral("due_to_ba"), detail.value(QLatin1String("due_to_ba")).toDouble()},
            {QStringLiteral("sales_manager"), detail.value(QLatin1String("sales_manager"))},
            {QStringLiteral("rm"), detail.value(QLatin1String("rm"))},
            {QStringLiteral("created_by"), d.value(QLatin1String("created_by"))},
            {QStringLiteral("decided_by"), d.value(QLatin1String("decided_by")).isObject() ? d.value(QLatin1String("decided_by")) : QJsonValue()},
            {QStringLiteral("decided_at"), d.value(QLatin1String("decided_at")).isString() ? d.value(QLatin1String("decided_at")) : QJsonValue()},
            {QStringLiteral("decision_remarks"), str(d, "decision_remarks")},
            {QStringLiteral("documents_attached"), documents}});
    }
    return stub::Response::json(200, rows);
}

namespace {

// A person who can be chosen as an approver, with the two roles that approvalOptions sorts by.
// Both flags may be false, and such a person can still be chosen.
struct Approver
{
    QJsonObject person; // id, name, username
    bool admin = false;
    bool manager = false;
};

// Lists the people in the store's order, which decides who comes first in the answers and who
// becomes the default third approver.
QList<Approver> crmApprovers(const RecordStore &store)
{
    QList<Approver> out;
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        // Someone inactive, or without "CRM" among their portals, cannot be offered; a missing
        // "is_active" counts as inactive.
        if (!p.value(QLatin1String("is_active")).toBool() ||
            !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            continue;
        const QJsonObject dir = p.value(QLatin1String("directory")).toObject();
        // Role and level are put in upper case so the comparisons below do not depend on how they
        // were typed.
        const QString role = dir.value(QLatin1String("crm_role_name")).toString().toUpper();
        const QString level = dir.value(QLatin1String("level")).toString().toUpper();
        Approver a;
        a.person = QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                               {QStringLiteral("username"), p.value(QLatin1String("username"))}};
        // Admin needs an exact match in role or level, while manager needs only the word: "Area
        // Manager" is a manager, but "Administrator" is not an admin.
        a.admin = role == u"ADMIN" || level == u"ADMIN";
        a.manager = role.contains(u"MANAGER") || level.contains(u"MANAGER");
        out << a;
    }
    return out;
}

} // namespace

// Splits the approvers into admins, who are fixed, and the others to choose from, and proposes one
// of the others as the third.
stub::Response approvalOptions(const ViewContext &c)
{
    QJsonArray fixed, others;
    QJsonValue third = QJsonValue::Null;
    QJsonValue firstOther = QJsonValue::Null;
    for (const Approver &a : crmApprovers(c.store)) {
        // Admins are handled before the check for the current user, so an admin who asks still
        // appears among the fixed ones. They never become the default third.
        if (a.admin) {
            fixed.append(a.person);
            continue;
        }
        if (a.person.value(QLatin1String("username")).toString() == c.creator)
            continue;
        others.append(a.person);
        // Kept as the fallback for when no manager turns up. With others A, then B who is a
        // manager, the default is B; without a manager it is A, and with no others it is null.
        if (firstOther.isNull())
            firstOther = a.person;
        if (third.isNull() && a.manager)
            third = a.person;
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("fixed"), fixed},
                                                 {QStringLiteral("others"), others},
                                                 {QStringLiteral("default_third"), third.isNull() ? firstOther : third},
                                                 {QStringLiteral("missing"), QJsonArray{}},
                                                 {QStringLiteral("allow_or"), true}});
}

// A flat list for choosing an approver. Admins are included alongside the rest, the current user
// is left out, and only id and name are sent.
stub::Response approvers(const ViewContext &c)
{
    QJsonArray rows;
    for (const Approver &a : crmApprovers(c.store))
        if (a.person.value(QLatin1String("username")).toString() != c.creator)
            rows.append(QJsonObject{{QStringLiteral("id"), a.person.value(QLatin1String("id"))},
                                    {QStringLiteral("name"), a.person.value(QLatin1String("name"))}});
    return stub::Response::json(200, rows);
}

} // namespace norvane::devserver::recovery_sheet
