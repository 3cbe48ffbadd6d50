/*
 * Answers the journal desk's requests out of the record store and keeps no state of its own
 * between calls. A draft goes through work, which finds its balance, checks it and builds two
 * ledger lines; preview shows that result, while create runs it again and stores a PENDING entry.
 * decide then turns the entry into APPROVED or REJECTED, and approval is the step that changes the
 * balance's settled amount. balanceRow works each balance out afresh when it is read, so a new or
 * decided entry shows at once in the open list.
 */
#include "journal_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <cmath>
#include <optional>

namespace norvane::devserver::journal {

namespace {

const QString kUsers = QStringLiteral("journal_users");
const QString kSettings = QStringLiteral("journal_settings");
const QString kBalances = QStringLiteral("journal_balances");
const QString kEntries = QStringLiteral("journal_entries");
const QString kKey = QStringLiteral("_key"); // the create's idempotency key, never answered

stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// Rounds to two decimals, half away from zero: 12.346 becomes 12.35. Amounts are binary doubles,
// so sums and differences pass through here before they are stored or answered; 0.1 + 0.2 would
// otherwise show as 0.30000000000000004.
double rupees(double v)
{
    return std::round(v * 100) / 100;
}

// The desk's rights of the signed-in person: their journal user, else, for a super user of the
// people table, both rights under their table id and name.
std::optional<QJsonObject> userOf(const ViewContext &c)
{
    if (c.creator.isEmpty())
        return std::nullopt;
    // The desk's own record comes first and is returned as stored, so a super user listed here
    // with can_approve false does not gain the right from the people table.
    for (const QJsonValue &v : c.store.all(kUsers)) {
        const QJsonObject u = v.toObject();
        if (u.value(QLatin1String("username")).toString() == c.creator)
            return u;
    }
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        // The account has to be both a super user and active. The object built here has the keys
        // that callers read from a journal user, so they need not know which table it came from.
        if (p.value(QLatin1String("username")).toString() == c.creator && p.value(QLatin1String("is_superuser")).toBool() &&
            p.value(QLatin1String("is_active")).toBool())
            return QJsonObject{{QStringLiteral("username"), c.creator},
                               {QStringLiteral("user_id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                               {QStringLiteral("can_approve"), true},
                               {QStringLiteral("can_create"), true}};
    }
    return std::nullopt;
}

// The first settings record counts and later ones are ignored. With none stored the object is
// empty, its reasons read as an empty list, and work then refuses an otherwise valid draft with
// "Choose a reason."
QJsonObject settings(const ViewContext &c)
{
    const QJsonArray all = c.store.all(kSettings);
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

// Takes the label of the first item whose value matches. An unlisted value comes back unchanged,
// so the caller has some text to show.
QString labelIn(const QJsonArray &list, const QString &value)
{
    for (const QJsonValue &v : list)
        if (v.toObject().value(QLatin1String("value")).toString() == value)
            return v.toObject().value(QLatin1String("label")).toString();
    return value;
}

// The entry as the desk reads it: its times as "dd-MM-yyyy hh:mm" India time, no key.
QJsonObject answered(QJsonObject entry)
{
    entry.remove(kKey);
    for (const char *key : {"created_at", "approved_at", "rejected_at"}) {
        // Stored times in ISO form are converted here: 2025-03-01T10:00:00Z becomes 01-03-2025
        // 15:30. Times written by create and decide come from nowText, already in the desk's form;
        // they fail the ISO parse and pass through unchanged, as does an absent time.
        const QDateTime at =
            QDateTime::fromString(entry.value(QLatin1String(key)).toString(), Qt::ISODate);
        if (at.isValid())
            entry.insert(QLatin1String(key), at.toTimeZone(QTimeZone(19800))
                                                 .toString(QStringLiteral("dd-MM-yyyy hh:mm")));
    }
    return entry;
}

QJsonArray entriesOf(const ViewContext &c)
{
    return c.store.all(kEntries);
}

// Matches on the balance's id, so the object passed in must still carry "id". Approved and
// rejected entries are passed over, which is why an entry stops blocking its balance once it is
// decided.
std::optional<QJsonObject> pendingEntryFor(const ViewContext &c, const QJsonObject &balance)
{
    for (const QJsonValue &v : entriesOf(c)) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1String("status")).toString() == QLatin1String("PENDING") &&
            e.value(QLatin1String("balance_id")).toInteger() ==
                balance.value(QLatin1String("id")).toInteger())
            return e;
    }
    return std::nullopt;
}

// The record the desk reads of a balance, worked out from its due and settled amounts.
QJsonObject balanceRow(const ViewContext &c, const QJsonObject &b)
{
    const double due = b.value(QLatin1String("due")).toDouble();
    const double settled = b.value(QLatin1String("settled")).toDouble();
    // The size is kept without a sign and the side goes into direction: due 1000 and settled 900
    // give 100 SHORT, settled 1050 gives 50 EXCESS. Equal amounts come out as 0 SHORT, and
    // openBalances drops such a row.
    const double open = rupees(std::fabs(due - settled));
    QJsonObject row = b;
    row.insert(QStringLiteral("abs_balance"), open);
    row.insert(QStringLiteral("direction"),
               settled > due ? QStringLiteral("EXCESS") : QStringLiteral("SHORT"));
    const std::optional<QJsonObject> pending = pendingEntryFor(c, b);
    const bool paymentsPending = b.value(QLatin1String("payments_pending")).toBool();
    // Either a pending entry or waiting payments block a balance. With payments alone
    // pending_entry is empty text, and since the raw payments_pending flag is removed below,
    // blocked is the sign of them that remains.
    row.insert(QStringLiteral("blocked"), pending.has_value() || paymentsPending);
    row.insert(QStringLiteral("pending_entry"),
               pending ? pending->value(QLatin1String("entry_code")).toString() : QString());
    row.remove(QStringLiteral("payments_pending"));
    return row;
}

// A draft names its balance by deal_type, deal_id and bucket together; all three must match. The
// row returned is the worked-out one, so work and create find abs_balance, direction and blocked
// already in it.
std::optional<QJsonObject> balanceFor(const ViewContext &c, const QJsonObject &draft)
{
    for (const QJsonValue &v : c.store.all(kBalances)) {
        const QJsonObject b = v.toObject();
        if (b.value(QLatin1String("deal_type")) == draft.value(QLatin1String("deal_type")) &&
            b.value(QLatin1String("deal_id")).toInteger() ==
                draft.value(QLatin1String("deal_id")).toInteger() &&
            b.value(QLatin1String("bucket")) == draft.value(QLatin1String("bucket")))
            return balanceRow(c, b);
    }
    return std::nullopt;
}

// The entry a draft would raise on its balance; a refusal text when the draft cannot stand.
struct Worked
{
    // Empty means the draft passed the checks in work. The other fields can be partly filled
    // beside a refusal, so test this one before using them.
    QString refusal;
    double amount = 0;
    double open = 0;
    QJsonObject balance;
    QJsonArray ledger;
};

// Checks balance, amount, reason, narration and date in turn and stops at the first failure.
// Nothing is written, which lets preview and create share it. A blocked balance is not refused
// here; create tests that itself, so a preview still shows what the entry would be.
Worked work(const ViewContext &c, const QJsonObject &draft)
{
    Worked w;
    const std::optional<QJsonObject> balance = balanceFor(c, draft);
    if (!balance) {
        w.refusal = QStringLiteral("This deal has no open balance.");
        return w;
    }
    w.balance = *balance;
    w.open = balance->value(QLatin1String("abs_balance")).toDouble();
    bool ok = false;
    // The amount may arrive as a JSON number or as text with grouping commas: "1,25,000.50" is
    // read as 125000.5. An absent amount becomes empty text and fails the conversion; the isfinite
    // test turns away "inf" and "nan", which the conversion accepts.
    QString text = draft.value(QLatin1String("amount")).toVariant().toString().trimmed();
    text.remove(QLatin1Char(','));
    const double amount = text.toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount <= 0) {
        w.refusal = QStringLiteral("Enter an amount above 0.");
        return w;
    }
    w.amount = rupees(amount);
    // Both sides are already rounded to two decimals, so the 0.001 slack absorbs floating-point
    // noise without admitting one paisa too much: on an open 100.00, an amount of 100.00 passes
    // and 100.01 is refused.
    if (w.amount > w.open + 0.001) {
        w.refusal = QStringLiteral("The amount is more than the open balance of ₹%1.")
                        .arg(QString::number(w.open, 'f', 2));
        return w;
    }
    const QJsonObject s = settings(c);
    const QString reason = draft.value(QLatin1String("reason")).toString();
    bool known = false;
    for (const QJsonValue &v : s.value(QLatin1String("reasons")).toArray())
        known = known || v.toObject().value(QLatin1String("value")).toString() == reason;
    if (!known) {
        w.refusal = QStringLiteral("Choose a reason.");
        return w;
    }
    if (s.value(QLatin1String("narration_required")).toArray().contains(reason) &&
        draft.value(QLatin1String("narration")).toString().trimmed().isEmpty()) {
        w.refusal = QStringLiteral("A narration is required for this reason.");
        return w;
    }
    // The text must match yyyy-MM-dd; a missing or unreadable date is refused with the same words
    // as a future one. The store's today is the last date accepted.
    const QDate date = QDate::fromString(draft.value(QLatin1String("entry_date")).toString(),
                                         QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date > c.store.today()) {
        w.refusal = QStringLiteral("The entry date cannot be in the future.");
        return w;
    }
    const QString account = labelIn(s.value(QLatin1String("reasons")).toArray(), reason) +
                            QStringLiteral(" A/c");
    const QString party = balance->value(QLatin1String("party")).toString();
    const bool excess = balance->value(QLatin1String("direction")).toString() ==
                        QLatin1String("EXCESS");
    const bool receivable =
        balance->value(QLatin1String("side")).toString() == QLatin1String("receivable");
    // A balance due from a party is written off against the reason; one due to a party is
    // taken back to it; an excess goes the other way round.
    const bool partyCredited = receivable != excess;
    const auto line = [](const QString &name, double debit, double credit) {
        return QJsonObject{{QStringLiteral("account"), name},
                           {QStringLiteral("debit"), debit},
                           {QStringLiteral("credit"), credit}};
    };
    // Both lines carry the same amount on opposite sides, so the ledger balances. On a receivable,
    // SHORT credits the party and EXCESS debits it; on other sides it is the reverse. The debit
    // line comes first in either branch.
    if (partyCredited) {
        w.ledger.append(line(account, w.amount, 0));
        w.ledger.append(line(party, 0, w.amount));
    } else {
        w.ledger.append(line(party, w.amount, 0));
        w.ledger.append(line(account, 0, w.amount));
    }
    return w;
}

// The current time at the fixed offset of 19800 seconds, +05:30, in the same form that answered
// produces, so new and older entries read alike.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).toString(
        QStringLiteral("dd-MM-yyyy hh:mm"));
}

bool contains(const QJsonObject &e, const QString &needle)
{
    if (needle.trimmed().isEmpty())
        return true;
    const QJsonObject deal = e.value(QLatin1String("deal")).toObject();
    for (const QString &text :
         {e.value(QLatin1String("entry_code")).toString(), deal.value(QLatin1String("code")).toString(),
          deal.value(QLatin1String("party")).toString(),
          e.value(QLatin1String("narration")).toString()})
        if (text.contains(needle.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

// The shared path of approve and reject. The right to approve is tested first, then the entry's
// existence, its maker and its status, so a maker gets 403 even for an entry that is already
// decided.
stub::Response decide(const ViewContext &c, bool approving)
{
    const std::optional<QJsonObject> user = userOf(c);
    if (!user || !user->value(QLatin1String("can_approve")).toBool())
        return refuse(403, QStringLiteral("You may not approve journal entries."));
    if (c.ids.isEmpty())
        return refuse(404, QStringLiteral("Not found"));
    const std::optional<QJsonObject> found = c.store.find(kEntries, c.ids.first());
    if (!found)
        return refuse(404, QStringLiteral("Not found"));
    const QJsonObject entry = *found;
    if (entry.value(QLatin1String("created_by_id")).toInteger() ==
        user->value(QLatin1String("user_id")).toInteger())
        return refuse(403, QStringLiteral("The maker of an entry cannot approve or reject it."));
    // This test keeps an approval from being applied twice: the first one moves the entry out of
    // PENDING, so a repeated request gets 409 before the settled amount is touched again.
    if (entry.value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return refuse(409, QStringLiteral("Only a pending entry can be decided."));
    const QJsonObject body = c.request.json().toObject();
    QJsonObject changes;
    if (approving) {
        // approved_at is display text, while approved_on keeps the store's date in ISO form,
        // because entries parses it to count the current month's approvals.
        changes = {{QStringLiteral("status"), QStringLiteral("APPROVED")},
                   {QStringLiteral("approved_by"), user->value(QLatin1String("name"))},
                   {QStringLiteral("approved_at"), nowText()},
                   {QStringLiteral("approval_remarks"), body.value(QLatin1String("remarks")).toString()},
                   {QStringLiteral("approved_on"), c.store.today().toString(Qt::ISODate)}};
        // The balance moves by the entry's amount.
        const qint64 balanceId = entry.value(QLatin1String("balance_id")).toInteger();
        if (const std::optional<QJsonObject> b = c.store.find(kBalances, balanceId)) {
            const double amount = entry.value(QLatin1String("amount")).toDouble();
            const double settled = b->value(QLatin1String("settled")).toDouble();
            // The direction recorded when the entry was raised decides the sign. With due 1000, a
            // SHORT entry of 60 takes settled from 900 to 960, and an EXCESS entry of 100 takes it
            // from 1100 to 1000.
            const bool excess = entry.value(QLatin1String("direction")).toString() ==
                                QLatin1String("EXCESS");
            c.store.update(kBalances, balanceId,
                           {{QStringLiteral("settled"),
                             rupees(excess ? settled - amount : settled + amount)}});
        }
    } else {
        // A rejection changes the entry alone: the settled amount stays, and the entry no longer
        // blocks the balance because pendingEntryFor passes it over.
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (reason.isEmpty())
            return refuse(400, QStringLiteral("Give a reason for rejecting."));
        changes = {{QStringLiteral("status"), QStringLiteral("REJECTED")},
                   {QStringLiteral("rejected_by"), user->value(QLatin1String("name"))},
                   {QStringLiteral("rejected_at"), nowText()},
                   {QStringLiteral("rejection_reason"), reason}};
    }
    const std::optional<QJsonObject> updated = c.store.update(kEntries, c.ids.first(), changes);
    return stub::Response::json(200, answered(updated.value_or(QJsonObject())));
}

} // namespace

stub::Response meta(const ViewContext &c)
{
    const std::optional<QJsonObject> user = userOf(c);
    if (!user)
        return refuse(403, QStringLiteral("You do not have access to journal entries."));
    const QJsonObject s = settings(c);
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("user_id"), user->value(QLatin1String("user_id"))},
                         {QStringLiteral("can_approve"), user->value(QLatin1String("can_approve"))},
                         {QStringLiteral("can_create"), user->value(QLatin1String("can_create"))},
                         {QStringLiteral("reasons"), s.value(QLatin1String("reasons"))},
                         {QStringLiteral("narration_required"),
                          s.value(QLatin1String("narration_required"))},
                         {QStringLiteral("buckets"), s.value(QLatin1String("buckets"))}});
}

// The summary is taken over all entries, while status and search narrow just the rows, so the
// totals hold still as the person filters the list.
stub::Response entries(const ViewContext &c)
{
    const std::optional<QJsonObject> user = userOf(c);
    if (!user)
        return refuse(403, QStringLiteral("You do not have access to journal entries."));
    const qint64 me = user->value(QLatin1String("user_id")).toInteger();
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    const QString search =
        c.request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    const QDate today = c.store.today();
    QJsonArray rows;
    int pending = 0, awaiting = 0, approvedMonth = 0;
    double pendingAmount = 0, approvedMonthAmount = 0;
    QList<QJsonObject> all;
    for (const QJsonValue &v : entriesOf(c))
        all.prepend(v.toObject()); // newest first
    for (const QJsonObject &e : std::as_const(all)) {
        const QString s = e.value(QLatin1String("status")).toString();
        const double amount = e.value(QLatin1String("amount")).toDouble();
        if (s == QLatin1String("PENDING")) {
            ++pending;
            pendingAmount += amount;
            // Entries this person could decide: those of other makers, and none without the right
            // to approve. The two conditions mirror the refusals in decide.
            if (e.value(QLatin1String("created_by_id")).toInteger() != me &&
                user->value(QLatin1String("can_approve")).toBool())
                ++awaiting;
        } else if (s == QLatin1String("APPROVED")) {
            const QDate on = QDate::fromString(e.value(QLatin1String("approved_on")).toString(),
                                               Qt::ISODate);
            // Year and month must both match, so March of last year is not counted in this March.
            // An unreadable approved_on gives an invalid date, whose year is 0, and is left out.
            if (on.year() == today.year() && on.month() == today.month()) {
                ++approvedMonth;
                approvedMonthAmount += amount;
            }
        }
        if ((status.isEmpty() || s == status) && contains(e, search))
            rows.append(answered(e));
    }
    const QJsonObject summary{{QStringLiteral("pending_count"), pending},
                              {QStringLiteral("pending_amount"), rupees(pendingAmount)},
                              {QStringLiteral("awaiting_me"), awaiting},
                              {QStringLiteral("approved_month_count"), approvedMonth},
                              {QStringLiteral("approved_month_amount"), rupees(approvedMonthAmount)}};
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows},
                                                 {QStringLiteral("summary"), summary}});
}

stub::Response openBalances(const ViewContext &c)
{
    if (!userOf(c))
        return refuse(403, QStringLiteral("You do not have access to journal entries."));
    const auto q = [&c](const char *key) {
        return c.request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    const QString dealType = q("deal_type"), direction = q("direction"), bucket = q("bucket"),
                  search = q("search").trimmed();
    // Stays false when max_amount is absent or not a number, and then no upper limit applies.
    bool limited = false;
    const double limit = q("max_amount").toDouble(&limited);
    QJsonArray rows;
    int shortCount = 0, excessCount = 0;
    double shortTotal = 0, excessTotal = 0;
    for (const QJsonValue &v : c.store.all(kBalances)) {
        QJsonObject row = balanceRow(c, v.toObject());
        const double open = row.value(QLatin1String("abs_balance")).toDouble();
        // Open amounts are rounded to paise, so a value under half a paisa means a settled
        // balance. It is dropped before the counting, and the summary therefore describes the
        // listed rows.
        if (open < 0.005)
            continue;
        if (!dealType.isEmpty() && row.value(QLatin1String("deal_type")).toString() != dealType)
            continue;
        if (!direction.isEmpty() && row.value(QLatin1String("direction")).toString() != direction)
            continue;
        if (!bucket.isEmpty() && row.value(QLatin1String("bucket")).toString() != bucket)
            continue;
        if (limited && open > limit + 0.0001)
            continue;
        if (!search.isEmpty()) {
            bool hit = false;
            for (const char *key : {"code", "party", "associate", "product"})
                hit = hit || row.value(QLatin1String(key)).toString().contains(search,
                                                                              Qt::CaseInsensitive);
            if (!hit)
                continue;
        }
        if (row.value(QLatin1String("direction")).toString() == QLatin1String("EXCESS")) {
            ++excessCount;
            excessTotal += open;
        } else {
            ++shortCount;
            shortTotal += open;
        }
        row.remove(QStringLiteral("id"));
        rows.append(row);
    }
    const QJsonObject summary{{QStringLiteral("count"), int(rows.size())},
                              {QStringLiteral("short_count"), shortCount},
                              {QStringLiteral("short_total"), rupees(shortTotal)},
                              {QStringLiteral("excess_count"), excessCount},
                              {QStringLiteral("excess_total"), rupees(excessTotal)}};
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows},
                                                 {QStringLiteral("summary"), summary}});
}

stub::Response preview(const ViewContext &c)
{
    const Worked w = work(c, c.request.json().toObject());
    if (!w.refusal.isEmpty())
        return refuse(400, w.refusal);
    // What would be left once the entry is approved. It is answered with a sign, positive for an
    // excess and negative for a shortfall: 200 on a balance of 500 SHORT gives -300, on 500 EXCESS
    // it gives 300.
    const double after = rupees(w.open - w.amount);
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("ledger"), w.ledger},
                         {QStringLiteral("closes_balance"), after < 0.005},
                         {QStringLiteral("balance_after"),
                          w.balance.value(QLatin1String("direction")).toString() ==
                                  QLatin1String("EXCESS")
                              ? after
                              : -after}});
}

stub::Response create(const ViewContext &c)
{
    const std::optional<QJsonObject> user = userOf(c);
    if (!user || !user->value(QLatin1String("can_create")).toBool())
        return refuse(403, QStringLiteral("You may not raise journal entries."));
    const QByteArray key = c.request.header("Idempotency-Key");
    if (!key.isEmpty()) {
        // A repeated key is looked up before the draft is checked. The first entry already blocks
        // its balance, so a retry that got as far as the blocked test would be refused with 409
        // instead of getting its entry back with 201.
        for (const QJsonValue &v : entriesOf(c))
            if (v.toObject().value(kKey).toString() == QString::fromUtf8(key))
                return stub::Response::json(201, answered(v.toObject()));
    }
    const QJsonObject draft = c.request.json().toObject();
    const Worked w = work(c, draft);
    if (!w.refusal.isEmpty())
        return refuse(400, w.refusal);
    // One balance carries one pending entry at a time. Two entries of 60 on an open 100 would each
    // pass the amount check, yet settle 120 if both were approved.
    if (w.balance.value(QLatin1String("blocked")).toBool())
        return refuse(409, QStringLiteral("Something already waits for approval on this balance."));
    const QJsonObject s = settings(c);
    const QString reason = draft.value(QLatin1String("reason")).toString();
    // One above the highest id in the store, or 1 when there are no entries: ids 3 and 7 give
    // JE-8. The number goes into the entry code; the record is handed to the store without an id.
    const qint64 id = [&c] {
        qint64 top = 0;
        for (const QJsonValue &v : c.store.all(kEntries))
            top = qMax(top, v.toObject().value(QLatin1String("id")).toInteger());
        return top + 1;
    }();
    // Party, labels, amounts and ledger are copied in, so the entry keeps them if the balance or
    // the settings change later. balance_at_entry has the sign that preview uses: 500 SHORT is
    // stored as -500.
    QJsonObject entry{
        {QStringLiteral("entry_code"), QStringLiteral("JE-%1").arg(id)},
        {QStringLiteral("status"), QStringLiteral("PENDING")},
        {QStringLiteral("entry_date"), draft.value(QLatin1String("entry_date"))},
        {QStringLiteral("balance_id"), w.balance.value(QLatin1String("id"))},
        {QStringLiteral("deal"),
         QJsonObject{{QStringLiteral("code"), w.balance.value(QLatin1String("code"))},
                     {QStringLiteral("deal_type"), w.balance.value(QLatin1String("deal_type"))},
                     {QStringLiteral("party"), w.balance.value(QLatin1String("party"))},
                     {QStringLiteral("product"), w.balance.value(QLatin1String("product"))}}},
        {QStringLiteral("bucket"), w.balance.value(QLatin1String("bucket"))},
        {QStringLiteral("bucket_label"), w.balance.value(QLatin1String("bucket_label"))},
        {QStringLiteral("direction"), w.balance.value(QLatin1String("direction"))},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("reason_label"), labelIn(s.value(QLatin1String("reasons")).toArray(), reason)},
        {QStringLiteral("narration"), draft.value(QLatin1String("narration")).toString().trimmed()},
        {QStringLiteral("amount"), w.amount},
        {QStringLiteral("balance_at_entry"),
         w.balance.value(QLatin1String("direction")).toString() == QLatin1String("EXCESS")
             ? w.open
             : -w.open},
        {QStringLiteral("created_by_id"), user->value(QLatin1String("user_id"))},
        {QStringLiteral("created_by"), user->value(QLatin1String("name"))},
        {QStringLiteral("created_at"), nowText()},
        {QStringLiteral("ledger"), w.ledger}};
    if (!key.isEmpty())
        entry.insert(kKey, QString::fromUtf8(key));
    return stub::Response::json(201, answered(c.store.create(kEntries, entry, key)));
}

stub::Response approve(const ViewContext &c)
{
    return decide(c, true);
}

stub::Response reject(const ViewContext &c)
{
    return decide(c, false);
}

} // namespace norvane::devserver::journal
