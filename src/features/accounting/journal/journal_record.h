#pragma once

// The journal desk's records as the server sends them, kept whole as JSON objects, and what
// the desk reads from them: the journal meta (the signed-in user's maker-checker facts and the
// form's lists), the maker-checker rule of an entry card, the status, reason and bucket codes,
// and the money, date and voucher texts.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QDate;
class QJsonValue;

namespace journal {

// ---- Numbers, money and dates

// A JSON number or a numeric text; 0 for anything else.
double num(const QJsonValue &value);
// "₹1,23,456.50"; a negative amount reads "-₹12.50".
QString money(double amount);
QString fmtMoney(const QJsonValue &value);
// "dd-MM-yyyy" of a date text; empty when it is not a date.
QString fmtDate(const QJsonValue &value);
QString fmtDate(const QDate &date);

// ---- The journal meta

struct Reason
{
    QString value;
    QString label;
};

struct Bucket
{
    QString value;
    QString label;
    QString dealType;
};

struct Meta
{
    bool canApprove = false; // only the boolean true counts
    bool canCreate = false;  // only the boolean true counts
    std::optional<qint64> userId;
    QList<Reason> reasons;
    QStringList narrationRequired;
    QList<Bucket> buckets;

    static Meta fromJson(const QJsonObject &meta);
};

// ---- Entries

// What an entry card offers the signed-in user.
enum class CardActions {
    None,    // no decision and no note
    Decide,  // Reject and Approve
    OwnNote, // "Raised by you -- another admin approves"
};

// A pending entry offers a decision only to a user who may approve, when the meta's user id
// and the entry's maker id are both read and differ; the maker sees the note instead.
CardActions cardActions(const QJsonObject &entry, const Meta &meta);
std::optional<qint64> makerId(const QJsonObject &entry);
QString ownNoteText();

// The entry's id for the approve and reject paths; none when it was not read.
std::optional<qint64> entryId(const QJsonObject &entry);
bool isExcess(const QJsonObject &record);
// The entry's "deal" object (empty when missing or not an object).
QJsonObject deal(const QJsonObject &entry);

// ---- Codes

inline const QString kPending = QStringLiteral("PENDING");
inline const QString kApproved = QStringLiteral("APPROVED");
inline const QString kRejected = QStringLiteral("REJECTED");
inline const QString kReversed = QStringLiteral("REVERSED");
inline const QString kAll = QStringLiteral("ALL");

// The chips of the entries tab, in order.
QStringList statusChipCodes();
// "Pending (3)", "Approved", ...; pendingCount for the PENDING chip ("Pending" alone without
// one).
QString statusChipLabel(const QString &code, std::optional<qint64> pendingCount);
// The status colour (ARGB) of chips and pills; grey 700 for ALL and any other code.
quint32 statusColor(const QString &code);

QString reasonIcon(const QString &code);
// The client's hint under a reason chip; empty for a code it does not know.
QString reasonHint(const QString &code);
QString bucketIcon(const QString &code);
// The reason picked when a form opens: ROUND_OFF under one rupee, DISCOUNT from one.
QString defaultReason(double open);

// ---- Texts

// A voucher line's account cell: "      To <account>" for a credit, "<account>  Dr" otherwise.
QString ledgerAccountText(const QJsonObject &line);
// "Balance when raised: ₹750.00", "Excess when raised: ...", with " (partial settlement)" when
// the amount differs from the balance.
QString balanceWhenRaised(const QJsonObject &entry);
// The text between curly quotes; empty for an empty text.
QString quoted(const QString &text);
// "<party>  •  <product>".
QString partyLine(const QJsonObject &deal);
// The amber preview note: "₹12.50 will still be open after this."
QString stillOpenText(const QJsonValue &balanceAfter);
// The amount field's first text: the open balance with two decimals ("100.00").
QString amountText(double amount);

// ---- The entry body of the form (preview and create alike)

QJsonObject entryBody(const QJsonObject &balance, const QString &amount, const QString &reason,
                      const QString &narration, const QDate &entryDate);

} // namespace journal
