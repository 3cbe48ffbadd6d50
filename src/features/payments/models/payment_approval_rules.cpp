/*
 * Turns raw payment JSON into what an approval queue and a group's desk display. For the queue,
 * payments are folded by group code and effective type into groups with a party, deal code, amount
 * and time, then searched and totalled. For the desk, one group's rows are selected, stamp duty
 * received from the client is merged into the share row of the same sale, deal fields are filled
 * in from sales or purchases, and each cell's text is worked out. The test for a client stamp
 * receipt drives both halves, so a change to it moves groups, totals, rows and messages together.
 * Amounts are held in paise, and the functions keep no state between calls.
 */
#include "features/payments/models/payment_approval_rules.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"

#include <QSet>
#include <algorithm>

namespace payment_approval {

namespace {
namespace approval_rules_local {

// A missing key and an explicit null both count as absent. An empty string or a 0 still counts as
// present, unlike in pickValue(), which goes by the trimmed text.
bool isPresent(const QJsonValue &v)
{
    return !v.isUndefined() && !v.isNull();
}

// Trimmed and upper-cased, so a category stored as " vendor " still equals "VENDOR" in the
// comparisons below.
QString upperText(const QJsonObject &o, const QString &key)
{
    return textOf(o.value(key)).toUpper();
}

// Trimmed, so a name made only of spaces counts as empty and the party falls through to the next
// candidate.
QString name(const QJsonObject &o, const QString &key)
{
    return textOf(o.value(key));
}

// The request value: created_at, else payment_date, whichever first is not blank.
QJsonValue submittedRaw(const QJsonObject &payment)
{
    // Being not blank is the only test here. A created_at that has text but does not parse as a
    // date is still the one returned, and payment_date is not tried; such a payment is undated in
    // groupPayments().
    for (const QString &key : {QStringLiteral("created_at"), QStringLiteral("payment_date")}) {
        const QJsonValue v = payment.value(key);
        if (!textOf(v).isEmpty())
            return v;
    }
    return QJsonValue();
}

QString rupees(qint64 paise)
{
    return currency_format::formatPaiseSymbol(paise);
}

} // namespace approval_rules_local
} // namespace

namespace local = approval_rules_local;

// The shared meaning of "blank" in these rules: a value whose text is empty once trimmed.
QString textOf(const QJsonValue &value)
{
    return json::text(value).trimmed();
}

// All three conditions are needed: the stamp duty category, a client and a sale. A STAMP_DUTY
// payment with no client or no sale is treated as an ordinary payment, so it counts in the
// quantity and in the share.
bool isClientStampReceipt(const QJsonObject &payment)
{
    return local::upperText(payment, QStringLiteral("pay_to_category")) ==
               QLatin1String("STAMP_DUTY") &&
           local::isPresent(payment.value(QStringLiteral("client"))) &&
           local::isPresent(payment.value(QStringLiteral("sale")));
}

// A client stamp receipt is RECEIVE whatever its stored payment_type says, which puts it in the
// same group as the client's share payment under that group code. Other types come back as stored,
// neither trimmed nor upper-cased, so the comparison in groupRows() is exact.
QString effectivePaymentType(const QJsonObject &payment)
{
    if (isClientStampReceipt(payment))
        return QStringLiteral("RECEIVE");
    return json::text(payment.value(QStringLiteral("payment_type")));
}

// An amount that gives no paise counts as 0, so one unreadable row does not stop a sum over the
// group.
qint64 paiseOf(const QJsonObject &payment, const QString &key)
{
    return money::paiseFromJson(payment.value(key)).value_or(0);
}

// The order of keys is the priority: the first key with non-blank text wins. A 0 is not blank and
// is returned; nullopt means that no key had text.
std::optional<QJsonValue> pickValue(const QJsonObject &row, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QJsonValue v = row.value(key);
        if (!textOf(v).isEmpty())
            return v;
    }
    return std::nullopt;
}

// ---- The queue

QPair<PartyKind, QString> partyOf(const QJsonObject &p)
{
    // The category decides first, but only when its own name is filled in. After that the order is
    // party, client, vendor, associate. For example, category VENDOR with a blank vendor_name and
    // a party_name of "X" gives Party "X". With no name at all the result is Party "-", so the
    // name is never empty.
    const QString category = local::upperText(p, QStringLiteral("pay_to_category"));
    const QString type = local::upperText(p, QStringLiteral("payment_type"));
    const QString ba = local::name(p, QStringLiteral("ba_name"));
    const QString vendor = local::name(p, QStringLiteral("vendor_name"));
    const QString client = local::name(p, QStringLiteral("client_name"));
    const QString party = local::name(p, QStringLiteral("party_name"));
    if (category == QLatin1String("BA") && !ba.isEmpty())
        return {PartyKind::Associate, ba};
    if (category == QLatin1String("VENDOR") && !vendor.isEmpty())
        return {PartyKind::Vendor, vendor};
    if (category.isEmpty() && type == QLatin1String("RECEIVE") && !client.isEmpty())
        return {PartyKind::Client, client};
    if (!party.isEmpty())
        return {PartyKind::Party, party};
    if (!client.isEmpty())
        return {PartyKind::Client, client};
    if (!vendor.isEmpty())
        return {PartyKind::Vendor, vendor};
    if (!ba.isEmpty())
        return {PartyKind::Associate, ba};
    return {PartyKind::Party, QStringLiteral("-")};
}

// Purchase code before sale code before deal code. dealCodeLabel() tests in the same order, and
// the two must stay in step or a code would appear under the wrong label.
QString dealCode(const QJsonObject &payment)
{
    const auto v = pickValue(payment, {QStringLiteral("purchase_code"), QStringLiteral("sale_code"),
                                       QStringLiteral("deal_code")});
    return v ? textOf(*v) : QStringLiteral("-");
}

// "Deal Code" also covers the case where no code is filled in and dealCode() gives "-".
QString dealCodeLabel(const QJsonObject &payment)
{
    if (!textOf(payment.value(QStringLiteral("purchase_code"))).isEmpty())
        return QStringLiteral("Buy Code");
    if (!textOf(payment.value(QStringLiteral("sale_code"))).isEmpty())
        return QStringLiteral("Sale Code");
    return QStringLiteral("Deal Code");
}

// Exact, case-sensitive match; an unknown status is shown as it came.
QString statusLabel(const QString &status)
{
    if (status == QLatin1String("PENDING"))
        return QStringLiteral("Pending");
    if (status == QLatin1String("APPROVED"))
        return QStringLiteral("Approved");
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    return status;
}

// One group per pair of group code and effective type, so money paid and money received under one
// code stay apart. A share of 100000 paise and a client stamp of 5000 under the same code give one
// group: amount 105000, stampAmount 5000, quantity 1.
QList<PaymentGroup> groupPayments(const QList<QJsonObject> &payments)
{
    QList<PaymentGroup> groups;
    // Maps a key to a position in groups. The positions hold because the loop only appends;
    // sorting before the loop ends would make them point at other groups.
    QHash<QString, qsizetype> byKey;
    for (const QJsonObject &p : payments) {
        const QString code = json::text(p.value(QStringLiteral("group_code")));
        const QString type = effectivePaymentType(p);
        const QString key = code + QLatin1Char('#') + type;
        const bool stamp = isClientStampReceipt(p);
        const qint64 amount = paiseOf(p, QStringLiteral("payment_amount"));
        const QJsonValue raw = local::submittedRaw(p);
        const QDateTime at = json::dateTime(raw);

        const auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            PaymentGroup g;
            g.groupCode = code;
            g.paymentType = type;
            // The quantity counts share payments only, so a group made up of stamp receipts alone
            // has quantity 0.
            g.quantity = stamp ? 0 : 1;
            g.amount = amount;
            g.stampAmount = stamp ? amount : 0;
            // A stamp receipt names its client directly. partyOf() would put a filled party_name
            // before the client, since the category here is STAMP_DUTY. The party and deal code
            // come from the first payment of the group to arrive; later ones do not change them.
            const QString client = local::name(p, QStringLiteral("client_name"));
            const auto party =
                stamp && !client.isEmpty() ? qMakePair(PartyKind::Client, client) : partyOf(p);
            g.partyKind = party.first;
            g.partyName = party.second;
            g.dealCode = dealCode(p);
            g.codeLabel = dealCodeLabel(p);
            if (at.isValid()) {
                g.submittedAt = at;
                g.submittedRaw = raw;
            }
            byKey.insert(key, groups.size());
            groups.append(g);
            continue;
        }
        PaymentGroup &g = groups[*found];
        if (!stamp)
            ++g.quantity;
        g.amount = money::addPaise(g.amount, amount);
        if (stamp)
            g.stampAmount = money::addPaise(g.stampAmount, amount);
        // The group keeps its latest valid time, and submittedRaw moves with it so that both
        // describe the same payment. With payments at 10:00 and 12:00 the group is sorted as
        // 12:00.
        if (at.isValid() && (!g.submittedAt.isValid() || g.submittedAt < at)) {
            g.submittedAt = at;
            g.submittedRaw = raw;
        }
    }
    // Oldest first; undated last, each side keeping the order of arrival.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PaymentGroup &a, const PaymentGroup &b) {
                         // When just one side has a date, the dated one goes first. Two undated
                         // groups compare as equal in both directions, which the sort requires and
                         // which keeps them in order of arrival.
                         if (a.submittedAt.isValid() != b.submittedAt.isValid())
                             return a.submittedAt.isValid();
                         return a.submittedAt.isValid() && a.submittedAt < b.submittedAt;
                     });
    return groups;
}

// Case-insensitive search within the group code, party name or deal code; one hit is enough. A
// blank search matches every group.
bool groupMatches(const PaymentGroup &g, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    return needle.isEmpty() || g.groupCode.toLower().contains(needle) ||
           g.partyName.toLower().contains(needle) || g.dealCode.toLower().contains(needle);
}

QList<PaymentGroup> filterGroups(const QList<PaymentGroup> &groups, const QString &search)
{
    QList<PaymentGroup> kept;
    for (const PaymentGroup &g : groups) {
        if (groupMatches(g, search))
            kept.append(g);
    }
    return kept;
}

qint64 totalAmount(const QList<PaymentGroup> &groups)
{
    qint64 total = 0;
    for (const PaymentGroup &g : groups)
        total = money::addPaise(total, g.amount);
    return total;
}

// ---- The group desk

QList<QJsonObject> groupRows(const QList<QJsonObject> &statusPayments, const QString &groupCode,
                             const QString &paymentType)
{
    // Narrowed by group code first, because both passes over the type below work on the same rows.
    QList<QJsonObject> ofGroup;
    for (const QJsonObject &p : statusPayments) {
        if (json::text(p.value(QStringLiteral("group_code"))) == groupCode)
            ofGroup.append(p);
    }
    QList<QJsonObject> rows;
    for (const QJsonObject &p : ofGroup) {
        if (effectivePaymentType(p) == paymentType)
            rows.append(p);
    }
    if (!rows.isEmpty())
        return rows;
    // Reached only when no row has the effective type asked for. It then goes by the stored
    // payment_type, so a stamp receipt stored under another type can still be opened by that type.
    // The two passes are never mixed in one result.
    for (const QJsonObject &p : ofGroup) {
        if (json::text(p.value(QStringLiteral("payment_type"))) == paymentType)
            rows.append(p);
    }
    return rows;
}

// Share rows come first, in their order, each sale's client stamp being added to the first share
// row of that sale; stamp receipts with no such row follow on their own. Shares of 70000 and 30000
// and a stamp of 5000, all for one sale, give two rows of 75000 and 30000, which add up to the
// group's 105000.
QList<DisplayRow> displayRows(const QList<QJsonObject> &rows)
{
    const QString saleKey = QStringLiteral("sale");
    // Summed before any row is built, because a stamp receipt may come after the share row it
    // belongs to, and a sale may have several receipts.
    QHash<QString, qint64> stampBySale;
    for (const QJsonObject &r : rows) {
        if (isClientStampReceipt(r)) {
            const QString sale = json::text(r.value(saleKey));
            stampBySale[sale] = money::addPaise(stampBySale.value(sale),
                                                paiseOf(r, QStringLiteral("payment_amount")));
        }
    }
    // Sales whose stamp is already on a share row. It keeps a second share row of the sale from
    // showing the stamp again, and the last loop from listing the receipts again.
    QSet<QString> taken;
    QList<DisplayRow> out;
    for (const QJsonObject &r : rows) {
        if (isClientStampReceipt(r))
            continue;
        DisplayRow d;
        d.payment = r;
        d.share = paiseOf(r, QStringLiteral("payment_amount"));
        const QJsonValue sale = r.value(saleKey);
        if (local::isPresent(sale)) {
            const QString key = json::text(sale);
            if (!taken.contains(key)) {
                d.stamp = stampBySale.value(key);
                // Only a sum above zero marks the sale. Receipts that add up to 0 are therefore
                // still listed as rows of their own below.
                if (d.stamp > 0)
                    taken.insert(key);
            }
        }
        d.amount = money::addPaise(d.share, d.stamp);
        out.append(d);
    }
    for (const QJsonObject &r : rows) {
        if (!isClientStampReceipt(r) || taken.contains(json::text(r.value(saleKey))))
            continue;
        DisplayRow d;
        d.payment = r;
        d.share = 0;
        d.stamp = paiseOf(r, QStringLiteral("payment_amount"));
        d.amount = d.stamp;
        out.append(d);
    }
    return out;
}

// Deals without an integer id are left out; for a repeated id the last deal wins.
QHash<qint64, QJsonObject> indexById(const QList<QJsonObject> &deals)
{
    QHash<qint64, QJsonObject> index;
    for (const QJsonObject &d : deals) {
        if (const auto id = json::optInteger(d.value(QStringLiteral("id"))))
            index.insert(*id, d);
    }
    return index;
}

// Gives the row the fields of its sale, or of its purchase when it has no sale. When the deal is
// not in the index, the row comes back unchanged.
QJsonObject enrichedRow(const QJsonObject &row, const QHash<qint64, QJsonObject> &sales,
                        const QHash<qint64, QJsonObject> &purchases)
{
    std::optional<QJsonObject> deal;
    const QJsonValue sale = row.value(QStringLiteral("sale"));
    const QJsonValue purchase = row.value(QStringLiteral("purchase"));
    if (local::isPresent(sale)) {
        // A sale that is not found is not looked up as a purchase.
        if (const auto id = json::optInteger(sale); id && sales.contains(*id))
            deal = sales.value(*id);
    } else if (local::isPresent(purchase)) {
        if (const auto id = json::optInteger(purchase); id && purchases.contains(*id))
            deal = purchases.value(*id);
    }
    if (!deal)
        return row;
    // Starts from the deal and lays the row over it, so on a shared key such as id the payment's
    // value stays. The other way round, the deal's id would replace the payment's.
    QJsonObject merged = *deal;
    for (auto it = row.begin(); it != row.end(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

// Shares and client stamps together, since stamp receipts are rows of the group too.
qint64 groupAmount(const QList<QJsonObject> &rows)
{
    qint64 total = 0;
    for (const QJsonObject &r : rows)
        total = money::addPaise(total, paiseOf(r, QStringLiteral("payment_amount")));
    return total;
}

qint64 clientStampTotal(const QList<QJsonObject> &rows)
{
    qint64 total = 0;
    for (const QJsonObject &r : rows) {
        if (isClientStampReceipt(r))
            total = money::addPaise(total, paiseOf(r, QStringLiteral("payment_amount")));
    }
    return total;
}

// Worked out as the rest after the stamp: a group of 105000 with 5000 of client stamp has a share
// of 100000.
qint64 shareTotal(const QList<QJsonObject> &rows)
{
    return money::subtractPaise(groupAmount(rows), clientStampTotal(rows));
}

// Falls back to the first row when all are stamp receipts, and to an empty object when there are
// no rows.
QJsonObject firstShareRow(const QList<QJsonObject> &rows)
{
    for (const QJsonObject &r : rows) {
        if (!isClientStampReceipt(r))
            return r;
    }
    return rows.value(0);
}

// The id of the payment that stands for the group in a decision: a share row if there is one, else
// the first stamp receipt. Callers must handle nullopt, which is given for no rows, for an id that
// is not an integer and for one of 0 or below.
std::optional<qint64> decisionPaymentId(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const auto id = json::optInteger(firstShareRow(rows).value(QStringLiteral("id")));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

QString clientStampMessage(const QList<QJsonObject> &rows, const QString &status)
{
    const qint64 stamp = clientStampTotal(rows);
    const qint64 share = shareTotal(rows);
    QString first;
    // With no share the sentence about a sum would make no sense, so a group of stamp receipts
    // alone names just the stamp.
    if (share > 0) {
        first = QStringLiteral("Share amount ") + local::rupees(share) +
                QStringLiteral(" + stamp duty ") + local::rupees(stamp) + QStringLiteral(" = ") +
                local::rupees(money::addPaise(share, stamp)) +
                QStringLiteral(", received from the client in one payment.");
    } else {
        first = QStringLiteral("Stamp duty ") + local::rupees(stamp) +
                QStringLiteral(" received from the client.");
    }
    // Any status other than exactly "PENDING" is put lower-cased into the sentence: "APPROVED"
    // reads "Both were approved together".
    const QString second =
        status == QLatin1String("PENDING")
            ? QStringLiteral("Approving this approves both together, and the stamp duty is "
                             "settled as paid by the client — no separate Stamp Duty Settlement "
                             "needed.")
            : QStringLiteral("Both were ") + status.toLower() +
                  QStringLiteral(" together; the stamp duty is recorded as paid by the client.");
    return first + QLatin1Char(' ') + second;
}

QString clientStampRejectText(qint64 stampTotal)
{
    return QStringLiteral("The stamp duty ") + local::rupees(stampTotal) +
           QStringLiteral(" the client paid with this payment is rejected with it and stays open "
                          "on the deal.");
}

// The same priorities as partyOf(), but with the field's label and with the stamp receipt rule
// built in; in the queue, groupPayments() applies that rule before calling partyOf(). A change to
// the order belongs in both, or the queue and the desk would name different parties.
QPair<QString, QString> partyFieldOf(const QJsonObject &row)
{
    const QString category = local::upperText(row, QStringLiteral("pay_to_category"));
    const QString type = local::upperText(row, QStringLiteral("payment_type"));
    const QString ba = local::name(row, QStringLiteral("ba_name"));
    const QString vendor = local::name(row, QStringLiteral("vendor_name"));
    const QString client = local::name(row, QStringLiteral("client_name"));
    const QString party = local::name(row, QStringLiteral("party_name"));
    const QString associateLabel = QStringLiteral("Associate Name");
    const QString vendorLabel = QStringLiteral("Vendor Name");
    const QString clientLabel = QStringLiteral("Client Name");
    const QString partyLabel = QStringLiteral("Party Name");
    if (category == QLatin1String("BA") && !ba.isEmpty())
        return {associateLabel, ba};
    if (category == QLatin1String("VENDOR") && !vendor.isEmpty())
        return {vendorLabel, vendor};
    if (category.isEmpty() && type == QLatin1String("RECEIVE") && !client.isEmpty())
        return {clientLabel, client};
    // Must come before the party_name test, or a stamp receipt that has both names would show the
    // party instead of the client.
    if (isClientStampReceipt(row) && !client.isEmpty())
        return {clientLabel, client};
    if (!party.isEmpty())
        return {partyLabel, party};
    if (!client.isEmpty())
        return {clientLabel, client};
    if (!vendor.isEmpty())
        return {vendorLabel, vendor};
    if (!ba.isEmpty())
        return {associateLabel, ba};
    return {partyLabel, QStringLiteral("-")};
}

// Each screenshot once, in order of first appearance, so payments sharing one image do not repeat
// it.
QStringList screenshots(const QList<QJsonObject> &rows)
{
    QStringList out;
    for (const QJsonObject &r : rows) {
        const QString s = textOf(r.value(QStringLiteral("screenshot")));
        if (!s.isEmpty() && !out.contains(s))
            out.append(s);
    }
    return out;
}

// True when at least one row was entered under one of the names, ignoring case and outer spaces.
// Blank names on either side are skipped, so a missing name never matches a missing maker.
bool enteredBy(const QList<QJsonObject> &rows, const QStringList &names)
{
    for (const QString &n : names) {
        const QString wanted = n.trimmed();
        if (wanted.isEmpty())
            continue;
        for (const QJsonObject &r : rows) {
            const QString maker = textOf(r.value(QStringLiteral("processed_by_name")));
            if (!maker.isEmpty() && maker.compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// ---- The desk's table

QList<PaymentColumn> paymentColumns(bool withClientStamp)
{
    // Within a column the keys are alternatives in order of priority, read by pickValue(). The
    // last field, where set, is what cellText() tests to take the amount from the display row, or
    // to work out the remaining dues, instead of just printing the value found.
    const auto money = CellKind::Money;
    QList<PaymentColumn> columns{
        {QStringLiteral("Deal Code"),
         {QStringLiteral("sale_code"), QStringLiteral("purchase_code"),
          QStringLiteral("deal_code")},
         CellKind::Code,
         QStringLiteral("Deal code"),
         {}},
        {QStringLiteral("Date"), {QStringLiteral("deal_date"), QStringLiteral("payment_date")}},
        {QStringLiteral("Product"), {QStringLiteral("product_name"), QStringLiteral("product")}},
        {QStringLiteral("Qty"), {QStringLiteral("quantity"), QStringLiteral("qty")}},
        {QStringLiteral("Landing Rate"),
         {QStringLiteral("client_rate"), QStringLiteral("landing_rate_to_client"),
          QStringLiteral("landing_rate"), QStringLiteral("vendor_rate")},
         money},
        {QStringLiteral("Associate Rate"), {QStringLiteral("ba_rate")}, money},
        {QStringLiteral("Stamp"),
         {QStringLiteral("stamp_duty"), QStringLiteral("stamp_duty_value"),
          QStringLiteral("stamp")},
         money},
        {QStringLiteral("Due TDS"),
         {QStringLiteral("due_tds"), QStringLiteral("tds_value"),
          QStringLiteral("vendor_tds_amount"), QStringLiteral("ba_tds_amount")},
         money},
        {QStringLiteral("Total Payment"),
         {QStringLiteral("deal_total"), QStringLiteral("total_payment"),
          QStringLiteral("net_payable"), QStringLiteral("total_buy_payment")},
         money},
        {QStringLiteral("Already Paid"),
         {QStringLiteral("already_paid"), QStringLiteral("already_received"),
          QStringLiteral("paid_amount")},
         money},
        {QStringLiteral("Payment Amount"),
         {QStringLiteral("payment_amount"), QStringLiteral("amount")},
         CellKind::Highlight,
         {},
         QStringLiteral("payment_amount")},
        {QStringLiteral("Remaining Client"),
         {QStringLiteral("remaining_client")},
         money,
         {},
         QStringLiteral("remaining_client")},
    };
    if (withClientStamp) {
        // Counted from the end: with the 12 columns above this is index 10. Adding a column after
        // "Payment Amount" means changing the 2.
        const qsizetype at = columns.size() - 2; // before "Payment Amount"
        columns.insert(at, {QStringLiteral("Stamp Duty (Client)"),
                            {QStringLiteral("client_stamp_amount")},
                            money,
                            {},
                            QStringLiteral("client_stamp_amount")});
        // Inserted at the same index, which pushes the stamp column one to the right. The order
        // becomes Share Amount, Stamp Duty (Client), Payment Amount, so the two parts stand before
        // their sum.
        columns.insert(at, {QStringLiteral("Share Amount"),
                            {QStringLiteral("share_amount")},
                            money,
                            {},
                            QStringLiteral("share_amount")});
    }
    return columns;
}

// The share, stamp and payment amounts come from the display row, where the client stamp is
// already merged, so a 0 there shows as an amount and not as "-". Other columns read the enriched
// row and show "-" when all their keys are blank.
QString cellText(const PaymentColumn &column, const DisplayRow &row, const QJsonObject &enriched,
                 bool pending)
{
    const QString none = QStringLiteral("-");
    std::optional<qint64> paise;
    if (column.computed == QLatin1String("share_amount")) {
        paise = row.share;
    } else if (column.computed == QLatin1String("client_stamp_amount")) {
        paise = row.stamp;
    } else if (column.computed == QLatin1String("payment_amount")) {
        paise = row.amount;
    } else if (column.computed == QLatin1String("remaining_client")) {
        const auto remaining = pickValue(enriched, column.keys);
        if (!remaining)
            return none;
        // While pending, the balance is shown as it would be after this payment: 50000 with a
        // share of 20000 shows 30000, and with a share of 60000 shows 0. Only the share is taken
        // off, not the stamp. Once decided, the balance is shown as it stands in the row.
        const qint64 balance = money::paiseFromJson(*remaining).value_or(0);
        // Dues never go below zero.
        paise = pending ? std::max<qint64>(0, money::subtractPaise(balance, row.share)) : balance;
    }
    if (paise)
        return currency_format::formatPaiseSymbol(*paise);

    const auto value = pickValue(enriched, column.keys);
    if (!value)
        return none;
    // Money text that gives no paise is shown as a zero amount; "-" is kept for blank values.
    if (column.kind == CellKind::Money || column.kind == CellKind::Highlight)
        return currency_format::formatPaiseSymbol(money::paiseFromJson(*value).value_or(0));
    return textOf(*value);
}

} // namespace payment_approval
