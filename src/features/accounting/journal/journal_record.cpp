/*
 * Turns the server's JSON records into what the desk shows and decides, and the form's fields into
 * a request body. Meta::fromJson() reads the user's rights and the form's lists, and cardActions()
 * sets those rights against an entry to choose its buttons. The code lookups end in a fallback, so
 * an unknown code still gets an answer, and the amount texts read their JSON values through num().
 * The functions keep no state and can be called in any order.
 */
#include "features/accounting/journal/journal_record.h"

#include "core/json.h"
#include "core/theme/palette.h"
#include "core/utils/money.h"
#include "features/accounting/common/book_format.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

namespace journal {

double num(const QJsonValue &value)
{
    return book_format::num(value);
}

QString money(double amount)
{
    return book_format::compact(amount);
}

// A missing or unreadable value goes through num() as 0 and so shows as a zero amount, where
// fmtDate() would show nothing.
QString fmtMoney(const QJsonValue &value)
{
    return money(num(value));
}

// Day first, for display only; entryBody() writes its date year first, so the two texts are not
// interchangeable.
QString fmtDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString fmtDate(const QJsonValue &value)
{
    return fmtDate(json::date(value));
}

namespace {

// Accepts any scalar, so a code sent as the number 7 still becomes text. Null, arrays and objects
// give an empty string.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return json::text(value);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

// Rights have to arrive as JSON booleans: the text "true" or the number 1 leaves them off.
Meta Meta::fromJson(const QJsonObject &o)
{
    Meta m;
    m.canApprove = o.value(QStringLiteral("can_approve")).isBool() &&
                   o.value(QStringLiteral("can_approve")).toBool();
    m.canCreate = o.value(QStringLiteral("can_create")).isBool() &&
                  o.value(QStringLiteral("can_create")).toBool();
    m.userId = json::optInteger(o, QStringLiteral("user_id"));
    // An element that is not an object becomes an item with empty texts and is not dropped, so the
    // list keeps the server's length and order.
    for (const QJsonValue &v : json::array(o, QStringLiteral("reasons"))) {
        const QJsonObject r = v.toObject();
        m.reasons.append({textOf(r.value(QStringLiteral("value"))),
                          textOf(r.value(QStringLiteral("label")))});
    }
    for (const QJsonValue &v : json::array(o, QStringLiteral("narration_required")))
        m.narrationRequired.append(textOf(v));
    for (const QJsonValue &v : json::array(o, QStringLiteral("buckets"))) {
        const QJsonObject b = v.toObject();
        m.buckets.append({textOf(b.value(QStringLiteral("value"))),
                          textOf(b.value(QStringLiteral("label"))),
                          textOf(b.value(QStringLiteral("deal_type")))});
    }
    return m;
}

std::optional<qint64> makerId(const QJsonObject &entry)
{
    return json::optInteger(entry, QStringLiteral("created_by_id"));
}

// The order of the checks is the rule. For a pending entry by maker 7, user 7 gets OwnNote even
// with the right to approve, user 9 with that right gets Decide, and user 9 without it gets None.
CardActions cardActions(const QJsonObject &entry, const Meta &meta)
{
    if (json::text(entry, QStringLiteral("status")) != kPending)
        return CardActions::None;
    const std::optional<qint64> maker = makerId(entry);
    // Both unread counts as the user's own: such an entry is never offered for a decision.
    if (maker == meta.userId)
        return CardActions::OwnNote;
    // The two ids differ at this point, but one of them may still be unread, and an empty optional
    // also differs from a filled one. Hence both are tested before a decision is offered.
    if (meta.canApprove && maker && meta.userId)
        return CardActions::Decide;
    return CardActions::None;
}

QString ownNoteText()
{
    return QStringLiteral("Raised by you -- another admin approves");
}

// Zero and negative ids count as unread, so a caller has a single empty case to handle before
// building a path.
std::optional<qint64> entryId(const QJsonObject &entry)
{
    const std::optional<qint64> id = json::optInteger(entry, QStringLiteral("id"));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

// Needs the exact text EXCESS; a missing direction is treated as a balance due.
bool isExcess(const QJsonObject &record)
{
    return json::text(record, QStringLiteral("direction")) == QStringLiteral("EXCESS");
}

QJsonObject deal(const QJsonObject &entry)
{
    return entry.value(QStringLiteral("deal")).toObject();
}

QStringList statusChipCodes()
{
    return {kPending, kApproved, kRejected, kReversed, kAll};
}

// Tests whether a count is present, not its size, so a count of 0 reads "Pending (0)". The last
// return serves ALL and also any unknown code.
QString statusChipLabel(const QString &code, std::optional<qint64> pendingCount)
{
    if (code == kPending)
        return pendingCount
                   ? QStringLiteral("Pending (") + QString::number(*pendingCount) + QLatin1Char(')')
                   : QStringLiteral("Pending");
    if (code == kApproved)
        return QStringLiteral("Approved");
    if (code == kRejected)
        return QStringLiteral("Rejected");
    if (code == kReversed)
        return QStringLiteral("Reversed");
    return QStringLiteral("All");
}

// The approved and rejected values are also written out in journal_look.h; change both places
// together or pills and buttons drift apart.
quint32 statusColor(const QString &code)
{
    if (code == kPending)
        return palette::orange700;
    if (code == kApproved)
        return 0xFF388E3C; // green 700
    if (code == kRejected)
        return 0xFFE53935; // red 600
    if (code == kReversed)
        return palette::deepOrange700;
    return palette::grey700;
}

QString reasonIcon(const QString &code)
{
    if (code == QStringLiteral("ROUND_OFF"))
        return QStringLiteral("blur_circular");
    if (code == QStringLiteral("DISCOUNT"))
        return QStringLiteral("local_offer");
    if (code == QStringLiteral("RATE_DIFFERENCE"))
        return QStringLiteral("swap_vert");
    if (code == QStringLiteral("BANK_CHARGES"))
        return QStringLiteral("account_balance");
    if (code == QStringLiteral("WRITE_OFF"))
        return QStringLiteral("delete_sweep");
    return QStringLiteral("edit_note");
}

// OTHER is listed by name, unlike in reasonIcon(), because the fallback here is an empty hint.
QString reasonHint(const QString &code)
{
    if (code == QStringLiteral("ROUND_OFF"))
        return QStringLiteral("Paise / rupee difference");
    if (code == QStringLiteral("DISCOUNT"))
        return QStringLiteral("Agreed discount");
    if (code == QStringLiteral("RATE_DIFFERENCE"))
        return QStringLiteral("Rate changed after the deal");
    if (code == QStringLiteral("BANK_CHARGES"))
        return QStringLiteral("Deducted by the bank");
    if (code == QStringLiteral("WRITE_OFF"))
        return QStringLiteral("Will never be collected / paid");
    if (code == QStringLiteral("OTHER"))
        return QStringLiteral("Anything else -- explain it");
    return {};
}

QString bucketIcon(const QString &code)
{
    if (code == QStringLiteral("SALE_CLIENT"))
        return QStringLiteral("person_outline");
    if (code == QStringLiteral("SALE_BA") || code == QStringLiteral("BUY_BA"))
        return QStringLiteral("handshake");
    if (code == QStringLiteral("BUY_VENDOR"))
        return QStringLiteral("storefront");
    return QStringLiteral("account_balance_wallet");
}

// Expects the size of the balance without its sign: 0.99 gives ROUND_OFF and 1.00 gives DISCOUNT,
// but -250 would also fall under 1.
QString defaultReason(double open)
{
    return open < 1 ? QStringLiteral("ROUND_OFF") : QStringLiteral("DISCOUNT");
}

// The credit alone decides the side, so a line with a zero or missing credit is written as a
// debit. The leading spaces indent credits below the debits.
QString ledgerAccountText(const QJsonObject &line)
{
    const QString account = json::text(line, QStringLiteral("account"));
    if (num(line.value(QStringLiteral("credit"))) > 0)
        return QStringLiteral("      To ") + account;
    return account + QStringLiteral("  Dr");
}

// The sign is dropped because the direction already picks the word Excess or Balance.
QString balanceWhenRaised(const QJsonObject &entry)
{
    const double balance = std::fabs(num(entry.value(QStringLiteral("balance_at_entry"))));
    const double amount = num(entry.value(QStringLiteral("amount")));
    QString text = (isExcess(entry) ? QStringLiteral("Excess") : QStringLiteral("Balance")) +
                   QStringLiteral(" when raised: ") + money(balance);
    // Compared in paise so that tiny differences between doubles do not count. A balance of 750
    // against an amount of 500 compares 75000 with 50000 and adds the note.
    if (money::toPaise(balance) != money::toPaise(amount))
        text += QStringLiteral(" (partial settlement)");
    return text;
}

QString quoted(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral("“") + text + QStringLiteral("”");
}

QString partyLine(const QJsonObject &deal)
{
    return json::text(deal, QStringLiteral("party")) + QStringLiteral("  •  ") +
           json::text(deal, QStringLiteral("product"));
}

// Drops the sign, so -12.5 and 12.5 read alike. A missing value would read as ₹0.00, so the caller
// decides whether the note applies.
QString stillOpenText(const QJsonValue &balanceAfter)
{
    return QStringLiteral("₹") + money::toFixed(std::fabs(num(balanceAfter)), 2) +
           QStringLiteral(" will still be open after this.");
}

// Leaves out the currency sign because this text goes into an editable field.
QString amountText(double amount)
{
    return money::toFixed(amount, 2);
}

// The amount is sent as the typed text, trimmed but not parsed, so no rounding happens here. The
// three balance fields keep their JSON types, and one that is absent from the balance is left out
// of the body, since inserting an undefined value adds no key. An invalid date becomes an empty
// text.
QJsonObject entryBody(const QJsonObject &balance, const QString &amount, const QString &reason,
                      const QString &narration, const QDate &entryDate)
{
    return {{QStringLiteral("deal_type"), balance.value(QStringLiteral("deal_type"))},
            {QStringLiteral("deal_id"), balance.value(QStringLiteral("deal_id"))},
            {QStringLiteral("bucket"), balance.value(QStringLiteral("bucket"))},
            {QStringLiteral("amount"), amount.trimmed()},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("narration"), narration.trimmed()},
            {QStringLiteral("entry_date"), entryDate.toString(QStringLiteral("yyyy-MM-dd"))}};
}

} // namespace journal
