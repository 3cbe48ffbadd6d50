#pragma once

// What reversing one approved payment would do, as the server previews it: the payment entries
// that are undone with the lines of their contra vouchers, the deals whose dues reopen, the
// warnings and blockers, and the rules the request must meet. Amounts are in paise, read from
// numbers or numeric text (unreadable reads as 0). A true/false, count or list of the wrong
// type makes the whole preview unreadable (AppError), so no partial impact is ever shown.

#include "features/deals/models/reversal_types.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A deal whose due goes back on the books.
struct ReversalDeal
{
    QString kind; // "SALE" for a sale; any other non-empty kind is a purchase
    QString code;
    qint64 remainingBefore = 0;
    qint64 remainingAfter = 0;

    static ReversalDeal fromJson(const QJsonObject &json);
    bool isSale() const { return kind == QLatin1String("SALE"); }
};

// One payment entry that the reversal undoes.
struct ReversalLeg
{
    QString label = QStringLiteral("Payment");
    QString party; // the client, associate or vendor paid or paying
    QString dealCode;
    qint64 amount = 0;
    QString paymentDate;
    QString paymentMode;
    QString bank;
    QString utrNo;
    QString approvedBy;
    // False for a settlement leg that moved no cash.
    bool movesCash = true;
    // The lines of the contra voucher posted for this leg.
    QList<ReversalLedgerLine> ledger;

    static ReversalLeg fromJson(const QJsonObject &json);
};

struct ReversalImpact
{
    bool canReverse = false;
    QStringList blockers;
    QList<ReversalWarning> warnings;
    // The user must acknowledge the warnings before the reversal is sent.
    bool requiresConfirmation = false;
    QList<ReversalLeg> legs;
    qint64 totalAmount = 0;
    QList<ReversalDeal> deals;
    QString postingDate; // the contra voucher's date as sent
    int minReasonLength = 6;

    static ReversalImpact fromJson(const QJsonObject &json);
};

// A written review of the reversal.
struct ReversalNote
{
    QString text;                             // trimmed, never empty
    QString source = QStringLiteral("rules"); // "ai" when a language model wrote it

    bool fromModel() const { return source == QLatin1String("ai"); }
};
