/*
 * Records payments, lists them, has them approved and reverses them, and works out what is still
 * open on the sales they pay. A payment starts as PENDING in create, is changed by decide, and can
 * be reversed only while APPROVED. Payments with the same group_code are handled together:
 * pendingGroupRequests merges them into approval requests, and impactOf describes the reversal of
 * the group for both the preview and the real posting. Rights come from holdsCrmRight, which
 * registerList, approvalList and decide ask before they hand the request to the store's general
 * views. State lives in the store, so each call reads it anew.
 */
#include "payment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::payments {

namespace {

// Takes payment_amount and falls back to amount when the first is missing or null; a 0 in
// payment_amount is kept and doesn't fall back. Text may hold grouping commas, and unreadable text
// gives 0.
double amountOf(const QJsonObject &p)
{
    QJsonValue v = p.value(QLatin1String("payment_amount"));
    if (v.isUndefined() || v.isNull())
        v = p.value(QLatin1String("amount"));
    if (v.isString())
        return QString(v.toString()).remove(QLatin1Char(',')).toDouble();
    return v.toDouble();
}

double rounded(double v)
{
    return std::round(v * 100) / 100;
}

// 150225 -> "1,50,225.00"
QString indianRupees(double amount)
{
    // Works in whole paise so that rounding carries over into the rupees: 99.999 becomes 10000
    // paise and prints as 100.00. The sign is left out here and put back at the end.
    const qint64 paise = qint64(std::llround(std::abs(amount) * 100));
    QString whole = QString::number(paise / 100);
    QString grouped;
    // The last three digits form one group and the rest go in pairs. For 150225, "225" is cut off
    // first, the loop takes "50" from "150", and the remaining "1" goes in front, giving 1,50,225.
    // Up to 999 there is nothing to group.
    if (whole.size() > 3) {
        grouped = whole.right(3);
        whole.chop(3);
        while (whole.size() > 2) {
            grouped.prepend(whole.right(2) + QLatin1Char(','));
            whole.chop(2);
        }
        grouped.prepend(whole + QLatin1Char(','));
    } else {
        grouped = whole;
    }
    // The paise are padded to two digits, so 5 paise print as .05 and not .5.
    return (amount < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') +
           QStringLiteral("%1").arg(paise % 100, 2, 10, QLatin1Char('0'));
}

// Missing, null and non-text values all come back empty, so the callers need only one test.
QString text(const QJsonObject &p, const char *key)
{
    return p.value(QLatin1String(key)).toString();
}

// Tells stamp duty paid on a client's behalf from other stamp duty payments by the client id. The
// id must be a number: create stores an empty client as null, which doesn't count.
bool isClientStamp(const QJsonObject &p)
{
    return text(p, "payment_type") == QLatin1String("PAY") &&
           text(p, "pay_to_category") == QLatin1String("STAMP_DUTY") &&
           p.value(QLatin1String("client")).isDouble();
}

// Counts a client's stamp duty with the receipt, so that both fall under one approval request in
// pendingGroupRequests although the record itself says PAY.
QString effectiveType(const QJsonObject &p)
{
    return isClientStamp(p) ? QStringLiteral("RECEIVE") : text(p, "payment_type");
}

// Takes the first name that is filled in, in the order client, vendor, associate. A payment with
// both a client and a vendor name therefore shows the client.
QString partyOf(const QJsonObject &p)
{
    for (const char *key : {"client_name", "vendor_name", "ba_name"}) {
        if (!text(p, key).isEmpty())
            return text(p, key);
    }
    return {};
}

// The sale's code wins over the purchase's when both are present; the result is empty for a
// payment tied to no deal.
QString dealCodeOf(const QJsonObject &p)
{
    return text(p, "sale_code").isEmpty() ? text(p, "purchase_code") : text(p, "sale_code");
}

// The given payment is part of the result, as its callers have already checked that it is
// approved. Pending and already reversed members of the group are left out, so they are neither
// previewed nor reversed.
QList<QJsonObject> approvedGroup(const ViewContext &c, const QJsonObject &payment)
{
    QList<QJsonObject> group;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("group_code")) == payment.value(QLatin1String("group_code")) &&
            text(p, "status") == QLatin1String("APPROVED"))
            group.append(p);
    }
    return group;
}

// A receipt is labelled by its type before the category is looked at; for the rest, the category
// decides. Any other category gets the plain label.
QString legLabel(const QJsonObject &p)
{
    if (text(p, "payment_type") == QLatin1String("RECEIVE"))
        return QStringLiteral("Client receipt");
    const QString category = text(p, "pay_to_category");
    if (category == QLatin1String("VENDOR"))
        return QStringLiteral("Vendor payment");
    if (category == QLatin1String("BA"))
        return QStringLiteral("Associate payment");
    if (category == QLatin1String("TDS"))
        return QStringLiteral("TDS deposit");
    if (category == QLatin1String("STAMP_DUTY"))
        return QStringLiteral("Stamp duty settlement");
    return QStringLiteral("Payment");
}

// Names the ledger account that stands opposite the bank. It tests in the same order as legLabel,
// so a new category needs a case in both. An unlisted category uses the party's name, or Suspense
// when there is none.
QString accountOf(const QJsonObject &p)
{
    const QString category = text(p, "pay_to_category");
    if (text(p, "payment_type") == QLatin1String("RECEIVE"))
        return text(p, "client_name") + QStringLiteral(" (client)");
    if (category == QLatin1String("VENDOR"))
        return text(p, "vendor_name") + QStringLiteral(" (vendor)");
    if (category == QLatin1String("BA"))
        return text(p, "ba_name") + QStringLiteral(" (associate)");
    if (category == QLatin1String("TDS"))
        return QStringLiteral("TDS Payable");
    if (category == QLatin1String("STAMP_DUTY"))
        return QStringLiteral("Stamp Duty");
    const QString party = partyOf(p);
    return party.isEmpty() ? QStringLiteral("Suspense") : party;
}

// Carries an empty warnings list beside the error, giving refusals a field that the preview's body
// also has. Permission refusals use "detail" instead.
stub::Response refused(int status, const QString &message)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), message},
                                                    {QStringLiteral("warnings"), QJsonArray()}});
}


stub::Response notPermitted()
{
    return stub::Response::json(
        403, QJsonObject{{QStringLiteral("detail"),
                          QStringLiteral("You do not have permission to perform this action.")}});
}

struct Impact
{
    QJsonObject body;
    // The number of ledger lines over all legs, which reverse reports as posted.
    int ledgerLines = 0;
};

// The preview of reversing the payment's group.
Impact impactOf(const ViewContext &c, const QJsonObject &payment)
{
    const QList<QJsonObject> group = approvedGroup(c, payment);
    // Whether the group holds a receipt has to be known before the loop, because it decides for
    // each stamp duty leg whether cash moved.
    const bool withReceipt = std::any_of(group.begin(), group.end(), [](const QJsonObject &p) {
        return text(p, "payment_type") == QLatin1String("RECEIVE");
    });
    Impact impact;
    QJsonArray legs;
    double total = 0;
    QMap<QString, QPair<QJsonObject, double>> deals; // code -> (a payment of it, amount)
    for (const QJsonObject &p : group) {
        const double amount = rounded(amountOf(p));
        total += amount;
        // Stamp duty taken out of a receipt moved no cash of its own.
        const bool movesCash = !(isClientStamp(p) && withReceipt);
        QJsonArray ledger;
        if (movesCash) {
            // The lines undo the original posting. Reversing a receipt debits the client and
            // credits the bank; reversing a payment debits the bank and credits the party paid.
            // The amounts match, so each pair balances.
            const QString bank = text(p, "bank_name").isEmpty() ? QStringLiteral("Bank") : text(p, "bank_name");
            const bool receipt = text(p, "payment_type") == QLatin1String("RECEIVE");
            ledger.append(QJsonObject{{QStringLiteral("account"), receipt ? accountOf(p) : bank},
                                      {QStringLiteral("debit"), amount},
                                      {QStringLiteral("credit"), 0}});
            ledger.append(QJsonObject{{QStringLiteral("account"), receipt ? bank : accountOf(p)},
                                      {QStringLiteral("debit"), 0},
                                      {QStringLiteral("credit"), amount}});
            // Two lines for each leg that moved cash. A group with a receipt of 1000 and a
            // client's stamp duty of 15 has two legs but only 2 lines, since the stamp leg adds
            // none.
            impact.ledgerLines += 2;
        }
        QJsonObject leg{{QStringLiteral("label"), legLabel(p)},
                        {QStringLiteral("party"), partyOf(p)},
                        {QStringLiteral("deal_code"), dealCodeOf(p)},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("payment_date"), p.value(QLatin1String("payment_date"))},
                        {QStringLiteral("moves_cash"), movesCash},
                        {QStringLiteral("ledger"), ledger}};
        // Bank details are sent only for legs that moved cash; for the others the keys are absent,
        // not null.
        if (movesCash) {
            leg.insert(QStringLiteral("payment_mode"), p.value(QLatin1String("payment_mode")));
            leg.insert(QStringLiteral("bank"), p.value(QLatin1String("bank_name")));
            leg.insert(QStringLiteral("utr_no"), p.value(QLatin1String("utr_no")));
            leg.insert(QStringLiteral("approved_by"), p.value(QLatin1String("approved_by_name")));
        }
        legs.append(leg);
        // Adds up the amounts by deal, so two payments on one deal give one row. The last payment
        // met supplies the deal's remaining figure. Payments without a deal code appear as legs
        // only.
        const QString code = dealCodeOf(p);
        if (!code.isEmpty()) {
            auto &entry = deals[code];
            entry.first = p;
            entry.second += amount;
        }
    }
    QJsonArray dealRows;
    // The map is sorted by key, so the deals come out in order of their codes.
    for (auto it = deals.begin(); it != deals.end(); ++it) {
        const QJsonObject &p = it.value().first;
        const bool sale = !text(p, "sale_code").isEmpty();
        // Wrapped in an object so that amountOf can read the figure as a number or as text with
        // commas; a missing one counts as 0. The reversed amount is added back: 500 remaining and
        // 1000 reversed leave 1500 open.
        const double before = amountOf(QJsonObject{
            {QStringLiteral("amount"),
             p.value(sale ? QLatin1String("remaining_client") : QLatin1String("remaining_vendor"))}});
        dealRows.append(QJsonObject{{QStringLiteral("kind"), sale ? QStringLiteral("SALE") : QStringLiteral("BUY")},
                                    {QStringLiteral("code"), it.key()},
                                    {QStringLiteral("remaining_before"), rounded(before)},
                                    {QStringLiteral("remaining_after"), rounded(before + it.value().second)}});
    }
    QJsonArray warnings;
    if (withReceipt) {
        const QDate day = QDate::fromString(text(payment, "payment_date"), Qt::ISODate);
        warnings.append(QJsonObject{
            {QStringLiteral("severity"), QStringLiteral("LOW")},
            {QStringLiteral("message"), QStringLiteral("The client was sent a receipt for this payment on %1.")
                                            .arg(day.toString(QStringLiteral("dd-MM-yy")))}});
    }
    // Always says that the reversal is possible, because callers check for APPROVED before they
    // come here. The minimum reason length is also tested in reverse, so the two values must
    // change together.
    impact.body = QJsonObject{{QStringLiteral("can_reverse"), true},
                              {QStringLiteral("blockers"), QJsonArray()},
                              {QStringLiteral("warnings"), warnings},
                              {QStringLiteral("requires_confirmation"), false},
                              {QStringLiteral("legs"), legs},
                              {QStringLiteral("total_amount"), rounded(total)},
                              {QStringLiteral("deals"), dealRows},
                              {QStringLiteral("posting_date"), RecordStore::indiaToday().toString(Qt::ISODate)},
                              {QStringLiteral("min_reason_length"), 6}};
    // The note is a fixed sentence filled with the total and the deal codes, which is why its
    // source is given as rules. It is added only on request.
    if (c.request.query.queryItemValue(QStringLiteral("ai")) == QLatin1String("1")) {
        QStringList reopened;
        for (const QJsonValue &d : dealRows)
            reopened.append(d.toObject().value(QLatin1String("code")).toString());
        impact.body.insert(QStringLiteral("ai_note"),
                           QStringLiteral("Reversing reopens ₹%1 on %2. Check that the money was actually "
                                          "returned before posting.")
                               .arg(indianRupees(total), reopened.join(QStringLiteral(", "))));
        impact.body.insert(QStringLiteral("ai_note_source"), QStringLiteral("rules"));
    }
    return impact;
}

} // namespace

// The CRM rights of the signed-in person: a super user and the CRM role ADMIN (the
// people table) hold every CRM right; anyone else holds the permissions of the role they
// switched to, else the codes of their sign-in's permissions (the route's data file named by
// their username).
QString onboardingApprovalRight(const QString &kind)
{
    // Letter case doesn't matter. Any kind other than the two client ones, an empty one included,
    // asks for the associate right.
    const QString k = kind.toUpper();
    return k == QLatin1String("CLIENT") || k == QLatin1String("ASSOCIATE_CLIENT")
               ? QStringLiteral("approve_client_onboarding")
               : QStringLiteral("approve_associate_onboarding");
}

// An empty result means that the caller may go on; otherwise it holds the 403 reply to send back.
std::optional<stub::Response> refusedWithout(const ViewContext &c, const QString &right)
{
    if (holdsCrmRight(c, {right}))
        return std::nullopt;
    return stub::Response::json(
        403, QJsonObject{{QStringLiteral("detail"),
                          QStringLiteral("You do not have permission to perform this action.")}});
}

// One of the given codes is enough. The order of the checks matters: an inactive person is refused
// first, then a super user or CRM admin is let in, then the role switched to decides, and only
// without such a role do the sign-in's codes count.
bool holdsCrmRight(const ViewContext &c, const QStringList &codes)
{
    if (c.creator.isEmpty())
        return false;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        // A record without is_active counts as active. Leaving here also keeps an inactive person
        // from reaching the sign-in codes below.
        if (!p.value(QLatin1String("is_active")).toBool(true))
            return false;
        if (p.value(QLatin1String("is_superuser")).toBool() ||
            (p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")) &&
             p.value(QLatin1String("directory"))
                     .toObject()
                     .value(QLatin1String("crm_role_name"))
                     .toString()
                     .compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0))
            return true;
        // A role switched to brings its own permissions.
        if (p.value(QLatin1String("active_crm_permissions")).isArray()) {
            // Once this list exists it replaces the sign-in's codes, even when it is empty.
            // Without the return below, someone who switched to a smaller role would keep the
            // wider rights of their sign-in.
            const QJsonArray active = p.value(QLatin1String("active_crm_permissions")).toArray();
            for (const QString &code : codes)
                if (active.contains(code))
                    return true;
            return false;
        }
    }
    // Reached by people without a switched role and by usernames that aren't in the people table.
    const QJsonArray granted = signInCodes(c);
    for (const QString &code : codes)
        if (granted.contains(code))
            return true;
    return false;
}

// Asks only whether the person belongs to the CRM, not what they may do there. An active super
// user passes without the CRM portal. A username missing from the people table is refused, whereas
// holdsCrmRight would still look at its sign-in codes.
bool inCrm(const ViewContext &c)
{
    if (c.creator.isEmpty())
        return false;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == c.creator)
            return p.value(QLatin1String("is_active")).toBool(true) &&
                   (p.value(QLatin1String("is_superuser")).toBool() ||
                    p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")));
    }
    return false;
}

// GET payments/{id}/reverse/preview/[?ai=1]: what reversing an approved payment posts.
stub::Response reversalPreview(const ViewContext &c)
{
    // A request without an id is treated like an unknown one and ends in 404.
    const std::optional<QJsonObject> payment =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!payment)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    if (text(*payment, "status") != QLatin1String("APPROVED"))
        return refused(400, QStringLiteral("Only an approved payment can be reversed."));
    // Only describes the reversal; no record is changed.
    return stub::Response::json(c.status, impactOf(c, *payment).body);
}

// POST payments/{id}/reverse/ {"reason", "confirm"}: the group's payments marked REVERSED.
stub::Response reverse(const ViewContext &c)
{
    const std::optional<QJsonObject> payment =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!payment)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    // The same state that gives 400 in the preview gives 409 here, since the payment may have
    // changed after the preview was shown.
    if (text(*payment, "status") != QLatin1String("APPROVED"))
        return refused(409, QStringLiteral("This payment is no longer approved, so there is nothing to reverse."));
    // Trimmed before it is measured, so spaces can't make up the length: "  ok  " counts as 2. A
    // missing reason is empty and is refused as well.
    const QString reason = c.request.json().toObject().value(QLatin1String("reason")).toString().trimmed();
    if (reason.size() < 6)
        return refused(400, QStringLiteral("Give a reason of at least 6 characters."));
    // Has to run before the updates. It looks for approved payments, so afterwards it would find
    // none of this group and report 0 lines.
    const Impact impact = impactOf(c, *payment);
    // The code's number grows with the payments already reversed, not with the reversals made.
    // With none reversed it is CV-2526-0042; after a group of two it is CV-2526-0044.
    int reversed = 0;
    for (const QJsonValue &v : c.store.all(c.collection))
        reversed += text(v.toObject(), "status") == QLatin1String("REVERSED");
    const QString code = QStringLiteral("CV-2526-%1").arg(42 + reversed, 4, 10, QLatin1Char('0'));
    // The group is collected in full before the first update, so changing the statuses doesn't
    // disturb the loop. All its payments get the same code and reason, which ties them together
    // later.
    for (const QJsonObject &p : approvedGroup(c, *payment)) {
        c.store.update(c.collection, p.value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERSED")},
                                   {QStringLiteral("reversal_code"), code},
                                   {QStringLiteral("reversal_reason"), reason},
                                   {QStringLiteral("reversed_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERSED")},
                                                      {QStringLiteral("reversal_code"), code},
                                                      {QStringLiteral("ledger_lines_posted"), impact.ledgerLines}});
}

stub::Response create(const ViewContext &c)
{
    // Starts from every text field the form sent, known or not, then sets the server's own fields
    // over them.
    const QJsonObject sent = sentTextFields(c.request);
    QJsonObject record;
    static const QStringList numbers{QStringLiteral("purchase"), QStringLiteral("sale"), QStringLiteral("client"),
                                     QStringLiteral("vendor"), QStringLiteral("ba"), QStringLiteral("bank")};
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (!it.value().isString())
            continue; // the proof's file: kept by name below
        const QString v = it.value().toString();
        // Ids arrive as text but are stored as numbers, because other code here compares them as
        // integers and isClientStamp tests for a number. "12" becomes 12, and an empty field
        // becomes null.
        if (numbers.contains(it.key()))
            record.insert(it.key(), v.isEmpty() ? QJsonValue() : QJsonValue(v.toLongLong()));
        else
            record.insert(it.key(), v);
    }
    const double amount = amountOf(record);
    // Written as a negated test so that a value that isn't a number is refused too. A missing or
    // unreadable amount reads as 0 and ends here.
    if (!(amount > 0))
        return refused(400, QStringLiteral("Enter a payment amount above 0."));
    // Set after the copying above, so a status or creation time sent by the client is overwritten.
    // The amount is stored as a rounded number under payment_amount, the key that amountOf reads
    // first.
    record.insert(QStringLiteral("payment_amount"), rounded(amount));
    record.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
    record.insert(QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Only the name of the uploaded file is kept in the record, not its content.
    if (const QJsonValue proof = sent.value(QLatin1String("screenshot")); proof.isObject())
        record.insert(QStringLiteral("screenshot_name"), proof.toObject().value(QLatin1String("name")));
    // Named from the deal it pays or receives for.
    if (const auto purchase = c.store.find(QStringLiteral("share_purchases"), record.value(QLatin1String("purchase")).toInteger())) {
        // The deal's own code and party name replace any that the form sent, so the record agrees
        // with the deal. The same goes for a sale below.
        record.insert(QStringLiteral("purchase_code"), purchase->value(QLatin1String("deal_code")));
        record.insert(QStringLiteral("vendor_name"), purchase->value(QLatin1String("supplier_name")));
    }
    if (const auto sale = c.store.find(QStringLiteral("share_sales"), record.value(QLatin1String("sale")).toInteger())) {
        record.insert(QStringLiteral("sale_code"), sale->value(QLatin1String("sale_code")));
        record.insert(QStringLiteral("client_name"), sale->value(QLatin1String("client_name")));
    }
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            record.insert(QStringLiteral("processed_by_name"), v.toObject().value(QLatin1String("full_name")));
    // The request's key goes to the store along with the record, and the reply takes its id from
    // what the store returns.
    const QJsonObject made = c.store.create(c.collection, record, c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), made.value(QLatin1String("id"))},
                                                 {QStringLiteral("message"), QStringLiteral("Payment recorded and sent for approval")},
                                                 {QStringLiteral("status"), QStringLiteral("PENDING")}});
}

// Lists a client's or an associate's open and approved sales with the amounts received, waiting
// and still to pay, worked out from the payments at each call. When both ids are sent, client_id
// wins.
stub::Response payableSales(const ViewContext &c)
{
    const QString clientId = c.request.query.queryItemValue(QStringLiteral("client_id"));
    const QString baId = c.request.query.queryItemValue(QStringLiteral("ba_id"));
    const bool forBa = clientId.isEmpty();
    // A missing or unreadable id becomes 0, and the reply is then an empty list, not an error.
    const qint64 party = (forBa ? baId : clientId).toLongLong();
    const QJsonArray payments = c.store.all(QStringLiteral("payments"));
    QJsonArray rows;
    if (party <= 0)
        return stub::Response::json(c.status, rows);
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject sale = v.toObject();
        // Sales still waiting for approval are listed next to approved ones; deleted sales and
        // those in any other state are left out.
        const QString status = text(sale, "status");
        if (sale.value(QLatin1String("is_deleted")).toBool() ||
            (status != QLatin1String("APPROVED") && status != QLatin1String("PENDING")) ||
            sale.value(QLatin1String(forBa ? "ba" : "client")).toInteger() != party)
            continue;
        const qint64 id = sale.value(QLatin1String("id")).toInteger();
        double received = 0, pending = 0, stampPaid = 0, baPaid = 0;
        for (const QJsonValue &pv : payments) {
            const QJsonObject pay = pv.toObject();
            if (pay.value(QLatin1String("sale")).toInteger() != id)
                continue;
            const QString state = text(pay, "status");
            const bool approved = state == QLatin1String("APPROVED");
            const bool waiting = state == QLatin1String("PENDING");
            const bool stamp = text(pay, "pay_to_category") == QLatin1String("STAMP_DUTY");
            const bool ba = text(pay, "payment_type") == QLatin1String("PAY") &&
                            text(pay, "pay_to_category") == QLatin1String("BA");
            const bool receipt = text(pay, "payment_type") == QLatin1String("RECEIVE");
            // Stamp duty counts as paid even while it waits for approval, so that it isn't paid
            // twice. Receipts and associate payments count only once approved. Stamp duty is
            // tested first, which keeps it out of the received sum.
            if (stamp && (approved || waiting))
                stampPaid += amountOf(pay);
            else if (receipt && approved)
                received += amountOf(pay);
            else if (ba && approved)
                baPaid += amountOf(pay);
            // The waiting amount covers only the kind asked for: payments to the associate in
            // their list, receipts in a client's. A client with 1000 approved and 200 waiting
            // shows 1000 more received and 200 pending.
            if (waiting && ((forBa && ba) || (!forBa && receipt)))
                pending += amountOf(pay);
        }
        const double stamp = sale.value(QLatin1String("stamp_duty_value")).toDouble();
        // The opening amount stands for money received outside the payment records, so it is added
        // to their sum.
        sale.insert(QStringLiteral("already_received"),
                    rounded(sale.value(QLatin1String("opening_received")).toDouble() + received));
        sale.insert(QStringLiteral("pending_approval_amount"), rounded(pending));
        // Stops at 0 when more was paid than is due: a duty of 15 with 20 paid leaves 0, not -5.
        sale.insert(QStringLiteral("remaining_stamp"), rounded(std::max(0.0, stamp - stampPaid)));
        // The associate's commission less tax, the opening amount and approved payments: 1000 - 50
        // - 200 - 300 leaves 450. Like the stamp, it stops at 0.
        sale.insert(QStringLiteral("remaining_ba"),
                    rounded(std::max(0.0, sale.value(QLatin1String("associate_commission")).toDouble() -
                                              sale.value(QLatin1String("ba_tds_amount")).toDouble() -
                                              sale.value(QLatin1String("opening_ba_paid")).toDouble() - baPaid)));
        // The opening figures serve only the sums above and are taken out of the reply. The row is
        // a copy, so the stored sale keeps them.
        sale.remove(QStringLiteral("opening_received"));
        sale.remove(QStringLiteral("opening_ba_paid"));
        rows.append(sale);
    }
    return stub::Response::json(c.status, rows);
}

// Merges pending payments into one request for each group and direction. A receipt of 1000 and a
// client's stamp duty of 15 in group G1 share the key "G1#RECEIVE" and give one request of 1015.
QJsonArray pendingGroupRequests(const RecordStore &store, const QString &collection)
{
    QMap<QString, QJsonObject> items; // "group#type" -> request
    for (const QJsonValue &v : store.all(collection)) {
        const QJsonObject p = v.toObject();
        if (text(p, "status") != QLatin1String("PENDING"))
            continue;
        const QString type = effectiveType(p);
        const QString key = text(p, "group_code") + QLatin1Char('#') + type;
        QJsonObject item = items.value(key);
        // The first payment met supplies the id, party, requester and dates of the request; later
        // ones only add their amounts.
        if (item.isEmpty()) {
            // The creation time is moved to Indian time, 5 hours 30 minutes ahead of UTC, before
            // its day is taken: 20:00 UTC on 1 March is already 2 March there. Without a readable
            // time, the payment date is used. The age counted from that day never goes below 0.
            const QDateTime at = QDateTime::fromString(text(p, "created_at"), Qt::ISODate);
            const QDate day = at.isValid() ? at.toUTC().addSecs(5 * 3600 + 1800).date()
                                           : QDate::fromString(text(p, "payment_date"), Qt::ISODate);
            item = QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("kind"), QStringLiteral("PAYMENT")},
                               {QStringLiteral("code"), p.value(QLatin1String("group_code"))},
                               {QStringLiteral("payment_type"), type},
                               {QStringLiteral("status"), QStringLiteral("PENDING")},
                               {QStringLiteral("party_name"), partyOf(p)},
                               {QStringLiteral("amount"), 0.0},
                               {QStringLiteral("deal_type"), text(p, "sale_code").isEmpty() ? QStringLiteral("BUY")
                                                                                           : QStringLiteral("SALE")},
                               {QStringLiteral("requested_by"), p.value(QLatin1String("processed_by_name"))},
                               {QStringLiteral("requested_at"), at.isValid() ? QJsonValue(text(p, "created_at"))
                                                                             : QJsonValue(text(p, "payment_date"))},
                               {QStringLiteral("age_days"), day.isValid() ? std::max<qint64>(0, day.daysTo(store.today())) : 0}};
        }
        // Runs for the first payment as well, which is why the new request starts with an amount
        // of 0.
        item.insert(QStringLiteral("amount"), rounded(item.value(QLatin1String("amount")).toDouble() + amountOf(p)));
        items.insert(key, item);
    }
    // The map's order puts the requests in order of group code, then type, whatever their age.
    QJsonArray out;
    for (const QJsonObject &item : items)
        out.append(item);
    return out;
}

stub::Response registerList(const ViewContext &c)
{
    // Any one of these rights opens the register, so someone who may only create or approve
    // payments can see it too.
    static const QStringList codes{
        QStringLiteral("view_payments_menu"), QStringLiteral("view_payments"),
        QStringLiteral("create_payment"), QStringLiteral("payment_approval"),
        QStringLiteral("reverse_payment")};
    if (!holdsCrmRight(c, codes))
        return notPermitted();
    // The right is checked here and the listing itself is left to the store's general view, which
    // gets the same context. The view's name must be one that storeView knows, since the result is
    // used at once.
    return (*storeView(QStringLiteral("list")))(c);
}

stub::Response approvalList(const ViewContext &c)
{
    // Narrower than the register: only the approval right counts here.
    if (!holdsCrmRight(c, {QStringLiteral("payment_approval")}))
        return notPermitted();
    return (*storeView(QStringLiteral("list")))(c);
}

// Both approving and rejecting need the approval right. The change itself goes through the store's
// general update.
stub::Response decide(const ViewContext &c)
{
    if (!holdsCrmRight(c, {QStringLiteral("payment_approval")}))
        return notPermitted();
    return (*storeView(QStringLiteral("update")))(c);
}

} // namespace norvane::devserver::payments
