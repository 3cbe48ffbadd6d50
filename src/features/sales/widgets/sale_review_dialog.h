#pragma once

// "Confirm Sale Entry": the review of a sale before it is posted. Shows every value that will
// be recorded and the worked-out amounts (two decimals), offers the deal note recipient when
// the client came through an associate, and enables "CONFIRM SUBMIT" only once the
// acknowledgement is ticked. A tap outside does not close it.

#include <QList>
#include <QPair>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

struct SaleReview
{
    bool viaAssociate = false;
    QString product, client, associate;
    QString quantity, clientRate, associateRate, saleDate;     // as typed or picked
    QString stampDutyPercent, tdsPercent, associateTdsPercent; // "0.015%"
    QString associateCommitment;
    qint64 grossTotalPaise = 0, stampDutyPaise = 0, tdsPaise = 0, dueFromClientPaise = 0;
    qint64 associateTdsPaise = 0, dueToAssociatePaise = 0;
    QString recipient = QStringLiteral("CLIENT");
};

struct SaleReviewResult
{
    bool confirmed = false;
    // The recipient as left in the review (also after BACK).
    QString recipient = QStringLiteral("CLIENT");
};

namespace sale_review {

// The review's lines, label and value, in order; empty pairs stand for the dividers.
QList<QPair<QString, QString>> lines(const SaleReview &review);

// Shows the review over context's window; completes when it closes.
QCoro::Task<SaleReviewResult> showSaleReview(QWidget *context, SaleReview review);

} // namespace sale_review
