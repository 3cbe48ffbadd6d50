#pragma once

// The statement of account of one party for a period, as the server works it out (opening,
// voucher lines with running balances, sub total, current total, closing), and the texts its
// table and files share. The parties are clients, vendors and associates; stamp duty and TDS
// statements belong to no party.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

struct EntityOption;
class QJsonValue;

namespace statement {

struct Kind
{
    QString code;
    QString label;
    bool needsParty = false;
};

// CLIENT Client, VENDOR Vendor, BA Associate (each needing a party), STAMP_DUTY Stamp Duty
// and TDS TDS, in this order.
const QList<Kind> &kinds();
// The kind of a code (the first kind for an unknown one).
Kind kindOf(const QString &code);
bool needsParty(const QString &code);

// The parties of a party list as options: id the text of "id"; name the trimmed "name", else
// "label", else the id; code the trimmed "code". Sorted by name, ignoring case.
QList<EntityOption> toOptions(const QList<QJsonObject> &parties);

// The trimmed "title".
QString title(const QJsonObject &statement);
// "No entries in this period", "Date : <from>", "Date : <from>  To  <to>", "From : <from>" or
// "Upto : <to>" from the trimmed "period_from" (else "from") and "period_to" (else "to").
QString periodLine(const QJsonObject &statement);
// The object rows of "rows", in the order sent; entries that are not objects are counted in
// skipped.
QList<QJsonObject> rows(const QJsonObject &statement, int *skipped = nullptr);

// A number or numeric text; 0 otherwise.
double num(const QJsonValue &value);
// "₹1,23,456.50", "-₹1,500.00".
QString amt(double value);
// amt of a non-zero amount, else empty.
QString cell(const QJsonValue &value);
// amt of "balance", a blank and "balance_side" when that is not empty.
QString bal(const QJsonObject &row);
// The balance with the ledger's sign: positive a debit balance ("Dr"), negative a credit
// one ("Cr"); without a side the balance as sent.
double signedBalance(const QJsonObject &row);

// "HH:mm" or "HH:mm:ss" read; none when the hour or minute does not read.
std::optional<QTime> clock(const QString &time);
// The clock as "hh:mm AP" ("02:05 PM"); empty without one.
QString timeText(const QString &time);
// A "dd-MM-yy" date (years 2000 to 2099); none otherwise.
std::optional<QDate> statementDay(const QString &text);

// The title (or "statement") made file-safe, "_", the period ("yyyyMMdd_to_yyyyMMdd", "start"
// or "date" for an open end, "all" for neither) and the extension.
QString exportName(const QString &title, const std::optional<QDate> &from,
                   const std::optional<QDate> &to, const QString &extension);

} // namespace statement
