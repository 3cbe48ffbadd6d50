#pragma once

// One payment of the CRM portal as the payments list reports it: money paid out for a deal
// (to a vendor, an associate, the tax office as TDS, or for stamp duty) or received from a
// client for a sale, booked against one purchase or one sale under the group code of its
// entry. Read-only: new payments are sent through PaymentService::createPayment.
//
// Amounts are in paise, read from numbers or numeric text (grouping allowed: "1,500" is 1500
// rupees); a missing amount is 0. Texts are kept as sent. fromJson throws AppError for a
// malformed object (a list or map under a text key, a fraction under an id, a non-boolean
// "has_ba", an amount beyond any real deal), so that a list reader skips that row.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct SharePayment
{
    std::optional<qint64> id;
    QString groupCode;
    QString paymentType;                  // "PAY" or "RECEIVE"
    std::optional<QString> payToCategory; // "BA", "VENDOR", "TDS" or "STAMP_DUTY"
    QString status;
    // "payment_amount", else "amount".
    qint64 paymentAmount = 0;
    QString paymentDate; // yyyy-MM-dd as sent
    QString paymentMode;
    QString utrNo;
    QString bankName;
    std::optional<qint64> client;
    std::optional<QString> baName;
    std::optional<QString> vendorName;
    std::optional<QString> clientName;
    std::optional<QString> saleCode;
    std::optional<QString> purchaseCode;
    // The deal's balances as the server had them when it listed the payment.
    qint64 remainingVendor = 0;
    qint64 remainingBa = 0;
    qint64 remainingClient = 0;
    qint64 alreadyPaid = 0;
    qint64 netPayable = 0;
    qint64 alreadyReceived = 0;
    qint64 netReceivable = 0;
    double baRate = 0.0; // rupees per share
    bool hasBa = false;
    qint64 pendingApprovalAmount = 0;
    std::optional<QString> processedByName;
    std::optional<QString> approvedByName;
    std::optional<QString> approvedAt; // ISO date-time
    std::optional<QString> remarks;
    std::optional<QString> screenshot; // an absolute address or a server path
    std::optional<QString> reversedByName;
    std::optional<QString> reversedAt;
    std::optional<QString> reversalReason;
    QString reversalCode;

    static SharePayment fromJson(const QJsonObject &json);
    // Every readable row of a list; *skipped (when given) counts the rows left out.
    static QList<SharePayment> fromJsonList(const QList<QJsonObject> &rows, int *skipped = nullptr);

    // "Client Receipt", "Associate Payment", "Vendor Payment", "TDS Payment", "Stamp Duty" or
    // "-": the register's "Payment For".
    QString payeeKind() const;
    bool isReversed() const;
};
