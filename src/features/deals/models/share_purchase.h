#pragma once

// One share purchase (a buy deal: shares bought from a vendor, possibly through an associate,
// with stamp duty and TDS), built from an object of the purchase endpoints.
//
// Money amounts (qint64) are in paise, read from numbers or numeric text ("1,234.50" is
// 123450); rates per share and percentages are doubles as sent. A missing or unreadable number
// is 0. fromJson throws AppError for a malformed object (an id or quantity that is not a whole
// number, a text field holding an object or list, an amount, rate or percentage beyond any real
// deal (money::kMaxRupees), ...), so a list reader skips that row.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class QJsonValue;

struct SharePurchase
{
    qint64 id = 0;
    std::optional<QString> rejectionReason;
    QString reversalCode;
    // Up to the first blank line.
    QString reversalReason;
    QString reversedByName;
    // Stored path of the buy deal note; absent when there is none (an empty text included).
    std::optional<QString> buyDealNotePdf;
    QString dealCode;
    QString productName;
    QString productShortName;
    QString productLongName;
    QString supplierName;
    std::optional<QString> vendorCode;
    std::optional<QString> contactPerson;
    std::optional<QString> baName;
    std::optional<qint64> ba;
    std::optional<qint64> supplier;
    QString createdByName;
    QString dealDate;
    qint64 quantity = 0;
    double baRate = 0.0;
    qint64 pendingApprovalAmount = 0;
    bool hasBa = false;
    double landingRate = 0.0;
    qint64 costToBrevanta = 0;
    std::optional<double> landingRateToBa;
    qint64 totalBuyPayment = 0;
    qint64 duePaymentVendor = 0;
    qint64 duePaymentBa = 0;
    qint64 duePaymentIntroducer = 0;
    qint64 alreadyPaid = 0;
    qint64 netPayable = 0;
    QString stampDutyPaidBy = QStringLiteral("VENDOR");
    double stampDutyPercent = 0.0;
    qint64 stampDutyValue = 0;
    double vendorTdsPercent = 0.0;
    qint64 vendorTdsAmount = 0;
    std::optional<double> baTdsPercent;
    std::optional<qint64> baTdsAmount;
    qint64 remainingTds = 0;
    qint64 remainingVendor = 0;
    qint64 remainingBa = 0;
    qint64 remainingStamp = 0;
    QString status;
    // Upper-cased; "NO" reads as "UNPAID".
    QString vendorPaymentStatus = QStringLiteral("UNPAID");
    QString baPaymentStatus = QStringLiteral("UNPAID");
    QString tdsPaymentStatus = QStringLiteral("UNPAID");
    // Upper-cased only ("no" becomes "NO").
    QString stampDutyStatus = QStringLiteral("UNPAID");
    // As sent.
    QString paymentStatus = QStringLiteral("NO");
    // The one field the purchase list changes in place after a delivery update.
    QString deliveryStatus = QStringLiteral("IN_PROCESS");
    qint64 receivedQuantity = 0;
    std::optional<QString> associatePaymentStatus;
    qint64 associateCommission = 0;
    std::optional<QString> approvedAt;
    QString createdAt;

    static SharePurchase fromJson(const QJsonObject &json);
    // The rows of a list answer; a malformed row is left out and counted in skipped.
    static QList<SharePurchase> fromJsonList(const QList<QJsonObject> &rows,
                                             int *skipped = nullptr);

    // The record's "id" when it is a whole number above 0 (also as numeric text); none
    // otherwise. A row without one cannot be acted on, so list readers leave it out.
    static std::optional<qint64> readId(const QJsonObject &json);

    // True exactly when status is "REVERSED" (case-sensitive).
    bool isReversed() const;

    // A number or numeric text (grouping allowed); anything else 0. Shared with the sale record.
    static double toDouble(const QJsonValue &value);
    // The same in paise.
    static qint64 toPaise(const QJsonValue &value);
};
