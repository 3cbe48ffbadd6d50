#pragma once

// The small records of the payment entry: how a deal is addressed, the parties a payment is
// made to or received from, a deal entered above what it may take, and the question asked
// when a vendor deal is not paid in full. Amounts are in paise.

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <tuple>

// A deal of the entry, by its kind and id: a purchase and a sale with the same id are two
// different deals.
struct PaymentDealKey
{
    enum class Kind { Purchase, Sale };
    Kind kind = Kind::Sale;
    qint64 id = 0;

    static PaymentDealKey purchase(qint64 id) { return {Kind::Purchase, id}; }
    static PaymentDealKey sale(qint64 id) { return {Kind::Sale, id}; }
    bool isPurchase() const { return kind == Kind::Purchase; }
    bool isSale() const { return kind == Kind::Sale; }

    friend bool operator==(const PaymentDealKey &a, const PaymentDealKey &b)
    {
        return a.kind == b.kind && a.id == b.id;
    }
    friend bool operator!=(const PaymentDealKey &a, const PaymentDealKey &b) { return !(a == b); }
    friend bool operator<(const PaymentDealKey &a, const PaymentDealKey &b)
    {
        return std::tie(a.kind, a.id) < std::tie(b.kind, b.id);
    }
};

inline size_t qHash(const PaymentDealKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.id);
}

// One party of the entities answer ("vendors", "associates" or "clients").
struct PaymentParty
{
    qint64 id = 0;
    QString name;
    QString code;    // "code", else "client_code"
    QString ownCode; // "code" alone
    QString phone;   // "mobile", else "phone", else "contact_no"
    QString email;
    QString pan;  // "pan", else "pan_no"
    QString type; // as sent; may be empty

    // None for an entry without a whole-number "id" above 0.
    static std::optional<PaymentParty> fromJson(const QJsonObject &json);
    // The entries of a party list that can be read; the others are counted in skipped.
    static QList<PaymentParty> fromJsonList(const QJsonValue &list, int *skipped = nullptr);

    // Whether the name, code, phone, e-mail, PAN or type contains needle (already lower-cased
    // and trimmed), in any case.
    bool matches(const QString &needle) const;
    // The type, "Client" when none was sent.
    QString typeOrClient() const;
};

// A ticked deal whose amount is above what it may take.
struct PaymentOverDue
{
    PaymentDealKey key;
    QString code; // sale_code or deal_code
    qint64 entered = 0;
    qint64 cap = 0; // at least 0

    // "•  CODE  —  entered ₹1,500.00, due ₹300.00"
    QString line() const;
};

// The question asked for a vendor purchase the payment leaves partly unpaid.
struct PaymentBalanceQuestion
{
    qint64 purchaseId = 0;
    QString dealCode;
    qint64 left = 0;      // what the payment leaves on the deal
    qint64 vendorTds = 0; // TDS already deducted on the deal

    QString title() const; // "₹1,000.00 left on BUY-1"
    QString note() const;  // the TDS note under the question
    // "Round-off (paise)" is offered only for less than one rupee left.
    bool offersRoundOff() const { return left < 100; }
};

// The balance reasons a vendor deal can be given.
namespace payment_balance {
inline QString toPay()
{
    return QStringLiteral("TO_PAY");
}
inline QString discount()
{
    return QStringLiteral("DISCOUNT");
}
inline QString roundOff()
{
    return QStringLiteral("ROUND_OFF");
}
} // namespace payment_balance

// What the payment entry asks and tells its user. The form screen gives the dialogs
// (PaymentEntryDialogs); tests give a script.
class PaymentEntryPrompts
{
public:
    virtual ~PaymentEntryPrompts() = default;
    // The balance reason for one purchase: TO_PAY, DISCOUNT or ROUND_OFF; none when cancelled.
    virtual QCoro::Task<std::optional<QString>>
    askBalanceReason(PaymentBalanceQuestion question) = 0;
    // A failed check or submission: a message dialog with a red error icon and "OK".
    virtual void showResult(const QString &title, const QString &message) = 0;
    // Every record of a submission was saved.
    virtual void showSaved() = 0;
};
