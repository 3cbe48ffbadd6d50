#pragma once

// One share sale (shares sold to a client, possibly through an associate, with stamp duty, TDS
// and the associate's share), built from an object of the sale endpoints.
//
// As in SharePurchase, money amounts (qint64) are in paise, read from numbers or numeric text;
// rates per share and percentages are doubles as sent; a missing number is 0. Status texts are
// kept as sent (no defaults or upper-casing beyond status "PENDING"). fromJson throws AppError
// for a malformed object, so a list reader skips that row.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct ShareSale
{
    qint64 id = 0;
    QString status = QStringLiteral("PENDING");
    QString productName;
    QString productShortName;
    QString productLongName;
    QString clientName;
    std::optional<QString> clientCode;
    std::optional<QString> baName;
    std::optional<QString> baCode;
    std::optional<qint64> ba;
    std::optional<QString> baStatus;
    std::optional<qint64> client;
    QString saleCode;
    QString saleDate;
    qint64 quantity = 0;
    std::optional<QString> deliveryAttachment;
    std::optional<QString> dealNote;
    std::optional<QString> rmName;
    std::optional<QString> salesManagerName;
    std::optional<QString> serviceManagerName;
    std::optional<QString> accountManagerName;
    std::optional<QString> operationExecutiveName;
    std::optional<QString> employeeCode;
    double landingRateToClient = 0.0;
    std::optional<double> landingRateToBa;
    double baRate = 0.0;
    bool hasBa = false;
    std::optional<QString> rejectionReason;
    QString reversalCode;
    // Up to the first blank line.
    QString reversalReason;
    QString reversedByName;
    qint64 baSaleAmount = 0;
    qint64 pendingApprovalAmount = 0;
    qint64 baCommitment = 0;
    double stampDutyPercent = 0.0;
    qint64 stampDutyValue = 0;
    double tdsPercent = 0.0;
    qint64 tdsValue = 0;
    double baTdsPercent = 0.0;
    qint64 baTdsAmount = 0;
    qint64 totalPayment = 0;
    qint64 netSale = 0;
    qint64 duePaymentClient = 0;
    qint64 duePaymentBa = 0;
    qint64 ageing = 0;
    std::optional<QString> lastFollowup;
    QString nextAction;
    qint64 alreadyReceived = 0;
    qint64 netReceivable = 0;
    qint64 remainingTdsTotal = 0;
    qint64 remainingStamp = 0;
    qint64 remainingBa = 0;
    std::optional<QString> dealNotePdf;
    std::optional<QString> signedDealNotePdf;
    std::optional<QString> deliveryStatus;
    std::optional<qint64> deliveredQuantity;
    std::optional<QString> paymentStatus;
    std::optional<qint64> associateCommission;
    std::optional<QString> clientTdsStatus;
    std::optional<QString> associatePaymentStatus;
    std::optional<QString> stampDutyStatus;
    std::optional<QString> stampDutyPaidBy;

    static ShareSale fromJson(const QJsonObject &json);
    // The rows of a list answer; a malformed row is left out and counted in skipped.
    static QList<ShareSale> fromJsonList(const QList<QJsonObject> &rows, int *skipped = nullptr);

    // True exactly when status is "REVERSED" (case-sensitive).
    bool isReversed() const;
};
