#pragma once

// The rules of the payment approval queue and the group approval desk, over the payment maps
// as the payments list sends them. A payment entry sends one payment per deal under one group
// code; approvers decide a group as a whole. The stamp duty a client pays together with a sale
// receipt (a client stamp receipt) rides along in the RECEIVE side of its group.
//
// Amounts are in paise, read from numbers or numeric text ("1,500" is 1500 rupees); an amount
// that cannot be read counts 0.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace payment_approval {

// pay_to_category "STAMP_DUTY" (any case) naming both a client and a sale.
bool isClientStampReceipt(const QJsonObject &payment);
// "RECEIVE" for a client stamp receipt, else payment_type as text ("" when absent).
QString effectivePaymentType(const QJsonObject &payment);
// The value under key in paise; 0 when absent or unreadable.
qint64 paiseOf(const QJsonObject &payment, const QString &key);
// The value of the first key whose text, trimmed, is not empty; none when no key has one.
std::optional<QJsonValue> pickValue(const QJsonObject &row, const QStringList &keys);
// The trimmed text of a value ("" for null or absent).
QString textOf(const QJsonValue &value);

// ---- The queue

enum class PartyKind { Client, Vendor, Associate, Party };

struct PaymentGroup
{
    QString groupCode;
    QString paymentType; // the effective type of the group's payments
    int quantity = 0;    // members that are not client stamp receipts
    qint64 amount = 0;   // every member, client stamp receipts included
    qint64 stampAmount = 0;
    PartyKind partyKind = PartyKind::Party;
    QString partyName = QStringLiteral("-");
    QString dealCode = QStringLiteral("-");
    QString codeLabel = QStringLiteral("Deal Code");
    QDateTime submittedAt; // the latest request time of the members; invalid when none
    QJsonValue submittedRaw;

    // The count shown on a card: quantity, or 1 for a group of stamp receipts only.
    int shownCount() const { return quantity > 0 ? quantity : 1; }
};

// The payments folded by group code and effective type, oldest request first; groups without
// a request time last, in the order their first payments came.
QList<PaymentGroup> groupPayments(const QList<QJsonObject> &payments);
// Whether the group's code, party or deal code holds the trimmed search text (any case); a
// blank search keeps every group.
bool groupMatches(const PaymentGroup &group, const QString &search);
QList<PaymentGroup> filterGroups(const QList<PaymentGroup> &groups, const QString &search);
qint64 totalAmount(const QList<PaymentGroup> &groups);
// The party of a payment for the queue's cards.
QPair<PartyKind, QString> partyOf(const QJsonObject &payment);
// "Buy Code", "Sale Code" or "Deal Code", and the code ("-" when none).
QString dealCodeLabel(const QJsonObject &payment);
QString dealCode(const QJsonObject &payment);
// "Pending", "Approved", "Rejected"; the status itself otherwise.
QString statusLabel(const QString &status);

// ---- The group desk

// The payments of groupCode whose effective type is paymentType; when none is, those whose
// raw payment_type is. In the order given.
QList<QJsonObject> groupRows(const QList<QJsonObject> &statusPayments, const QString &groupCode,
                             const QString &paymentType);

// One row of the desk's table: the payment with the client stamp duty of its sale folded into
// the first row of that sale.
struct DisplayRow
{
    QJsonObject payment;
    qint64 share = 0;  // the payment's own amount; 0 for a stamp receipt shown alone
    qint64 stamp = 0;  // the client stamp duty carried on this row
    qint64 amount = 0; // share + stamp for share rows; a stamp receipt's own amount
};
QList<DisplayRow> displayRows(const QList<QJsonObject> &rows);

// The approved deal a payment row names (its sale, else its purchase) with the row's keys
// written over it; the row itself when the deal is not known.
QJsonObject enrichedRow(const QJsonObject &row, const QHash<qint64, QJsonObject> &sales,
                        const QHash<qint64, QJsonObject> &purchases);
// Deals by their whole-number id; entries without one are left out.
QHash<qint64, QJsonObject> indexById(const QList<QJsonObject> &deals);

// The group's summary figures.
qint64 groupAmount(const QList<QJsonObject> &rows);
qint64 clientStampTotal(const QList<QJsonObject> &rows);
qint64 shareTotal(const QList<QJsonObject> &rows);
// The first row that is not a client stamp receipt, else the first row; rows is not empty.
QJsonObject firstShareRow(const QList<QJsonObject> &rows);
// The id the decision is sent for: the first share row's.
std::optional<qint64> decisionPaymentId(const QList<QJsonObject> &rows);
// The note on the client stamp duty of a group (status decides the second sentence).
QString clientStampMessage(const QList<QJsonObject> &rows, const QString &status);
// What rejecting says about it.
QString clientStampRejectText(qint64 stampTotal);
// The label and value of the party field of the group's first share row.
QPair<QString, QString> partyFieldOf(const QJsonObject &row);
// The proofs of every row, trimmed, without repeats, in first-seen order.
QStringList screenshots(const QList<QJsonObject> &rows);
// Whether name (the signed-in user's display name or user name) entered a row of the group,
// as its processed_by_name tells. Blank names never match.
bool enteredBy(const QList<QJsonObject> &rows, const QStringList &names);

// ---- The desk's table

enum class CellKind { Text, Money, Highlight, Code };

struct PaymentColumn
{
    QString label;
    QStringList keys;
    CellKind kind = CellKind::Text;
    QString copyLabel;
    // "share_amount", "client_stamp_amount", "payment_amount", "remaining_client": worked out
    // from the display row instead of read from the keys.
    QString computed;
};

// "Sr. No." is not among them. The client stamp columns come just before "Payment Amount"
// when withClientStamp.
QList<PaymentColumn> paymentColumns(bool withClientStamp);

// The text of a cell: "-" when there is no value; money as the one rupee format. The
// remaining client balance is less the row's share only while the group is pending: once
// decided, the server's balance already counts it.
QString cellText(const PaymentColumn &column, const DisplayRow &row, const QJsonObject &enriched,
                 bool pending);

} // namespace payment_approval
