/*
 * Reads parties out of JSON leniently and words the texts for deals entered above their due and
 * for balances left unpaid. An entry without a usable id is dropped, while a missing field merely
 * stays empty, so a list survives its bad rows. The money texts take paise and go through the one
 * symbol formatter.
 */
#include "features/payments/models/payment_entry_types.h"

#include "core/utils/currency_format.h"
#include "features/deals/models/deal_record_reader.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// A party field as text: strings as sent, numbers written out; anything else is empty.
QString paymentEntryPartyText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep a phone number sent as a number readable: 9876543210 stays
    // as it is, where the default of six digits would give 9.87654e+09.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

// The first of keys with a text that is not empty.
QString paymentEntryFirstText(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString text = paymentEntryPartyText(json, QLatin1String(key));
        // An empty string counts as missing, so an empty "mobile" with "98" under "phone" gives
        // "98".
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

std::optional<PaymentParty> PaymentParty::fromJson(const QJsonObject &json)
{
    const std::optional<qint64> id = DealRecordReader::readId(json);
    if (!id)
        return std::nullopt;
    PaymentParty p;
    p.id = *id;
    p.name = paymentEntryPartyText(json, QStringLiteral("name"));
    // This may come from client_code, and ownCode then stays empty; callers that must tell the two
    // apart need ownCode.
    p.code = paymentEntryFirstText(json, {"code", "client_code"});
    p.ownCode = paymentEntryPartyText(json, QStringLiteral("code"));
    p.phone = paymentEntryFirstText(json, {"mobile", "phone", "contact_no"});
    p.email = paymentEntryPartyText(json, QStringLiteral("email"));
    p.pan = paymentEntryFirstText(json, {"pan", "pan_no"});
    p.type = paymentEntryPartyText(json, QStringLiteral("type"));
    return p;
}

QList<PaymentParty> PaymentParty::fromJsonList(const QJsonValue &list, int *skipped)
{
    QList<PaymentParty> parties;
    int bad = 0;
    const QJsonArray rows = list.toArray();
    for (const QJsonValue &row : rows) {
        // A row that is not an object is counted like one without an id. A value that is not an
        // array has no rows, so it gives no parties and a count of 0.
        const auto party = row.isObject() ? fromJson(row.toObject()) : std::nullopt;
        if (party)
            parties.append(*party);
        else
            ++bad;
    }
    if (skipped)
        *skipped = bad;
    return parties;
}

bool PaymentParty::matches(const QString &needle) const
{
    // The fields are lower-cased here but the needle is not, so a needle with a capital letter
    // finds nothing; an empty needle matches every party.
    for (const QString *field : {&name, &code, &phone, &email, &pan, &type}) {
        if (field->toLower().contains(needle))
            return true;
    }
    return false;
}

QString PaymentParty::typeOrClient() const
{
    return type.isEmpty() ? QStringLiteral("Client") : type;
}

QString PaymentOverDue::line() const
{
    return QStringLiteral("•  ") + code + QStringLiteral("  —  entered ") +
           currency_format::formatPaiseSymbol(entered) + QStringLiteral(", due ") +
           currency_format::formatPaiseSymbol(cap);
}

QString PaymentBalanceQuestion::title() const
{
    return currency_format::formatPaiseSymbol(left) + QStringLiteral(" left on ") + dealCode;
}

QString PaymentBalanceQuestion::note() const
{
    if (vendorTds > 0)
        return QStringLiteral("TDS ") + currency_format::formatPaiseSymbol(vendorTds) +
               QStringLiteral(" is already deducted on this deal -- the payable is after TDS. "
                              "Do not cut TDS again.");
    return QStringLiteral("This deal carries no TDS (vendor under ₹50 lakh this year) -- do not "
                          "cut TDS from the payment.");
}
