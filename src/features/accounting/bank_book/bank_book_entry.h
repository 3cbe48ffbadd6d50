#pragma once

// The bank-book reply of one account: its entries in the server's order, the account, the
// opening, the period's totals, the insights and the filter options. Every figure is the
// server's; numbers read leniently (0 when missing or unreadable), texts as sent.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QJsonValue;

struct BankBookEntry
{
    QString srNo; // as sent
    QString date; // ISO date text as sent
    QString side, particulars, partyCode, baName, partyType, vchType, vchNo, against, dealType,
        product, balanceSide, mode, utrNo, narration, status, createdBy, time;
    double debit = 0, credit = 0, balance = 0;

    static BankBookEntry fromJson(const QJsonObject &object);
    // The value's text form: a number without a trailing ".0", a bool as true/false; empty for
    // null or missing.
    static QString textOf(const QJsonValue &value);
    // The side and the particulars joined by a blank, trimmed.
    QString particularsLine() const;
    // The date as a calendar day; invalid when it does not read.
    QDate day() const;
};

struct BankBookReply
{
    QList<BankBookEntry> rows;
    QJsonObject bank, opening, totals, insights, filterOptions;
    int skipped = 0; // rows that were not objects

    // The reply, or none (with error set) when it or one of its parts has the wrong kind.
    static std::optional<BankBookReply> read(const QJsonObject &reply, QString *error);

    double openingBalance() const;
    QString openingSide() const;
    double closingBalance() const;
    QString closingSide() const;
    double cashIn() const;
    double cashOut() const;
    // The insights' list under key (empty when missing).
    QJsonArray insightList(const QString &key) const;
};

// A reply read on the thread pool (a large book takes a while); resumes on the calling thread.
struct BankBookRead
{
    std::optional<BankBookReply> book;
    QString error;
};
QCoro::Task<BankBookRead> readBankBookInBackground(QJsonObject reply);
