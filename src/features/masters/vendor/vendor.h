#pragma once

// A vendor as the server sends it (one object of "/crm/crm-vendors/"). A key that carries a
// value of another JSON type makes the record unreadable: fromJson throws AppError.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

struct Vendor
{
    qint64 id = 0;
    QString vendorCode;
    QString partyName;
    QString profile;
    QString productName = QStringLiteral("UNLISTED");
    // "B2B" or "B2C" when the server sends it back; absent otherwise.
    std::optional<QString> vendorType;
    std::optional<qint64> ba;
    std::optional<QString> baLabel; // "<code> - <name>" of a nested associate
    std::optional<QString> introducerName;
    std::optional<qint64> introducer;
    std::optional<QString> introducerDisplayName;
    std::optional<QString> introducerCode;
    std::optional<QString> officeAddress, state, district, city, pincode;
    std::optional<QString> contactPerson, contactPhone, contactEmail, contactDesignation;
    std::optional<QString> dpFile;
    std::optional<QString> dpId, dpName, clientId, depositoryName;
    std::optional<QString> bankName, branch, accountHolderName, accountNumber, ifscCode;
    std::optional<QString> panNo, gstNo;
    double fyOpeningPurchases = 0;
    std::optional<QString> fyOpeningFrom;
    std::optional<QString> panFile, gstFile, bankProof;
    std::optional<qint64> salesPerson;
    std::optional<QString> salesPersonName;
    std::optional<qint64> rm;
    std::optional<QString> rmName;
    std::optional<QString> createdAt;

    static Vendor fromJson(const QJsonObject &o);
    // The associate label of a nested "ba" object; none for an id or null.
    static std::optional<QString> formatBa(const QJsonObject &o);

    // The value of a text (an empty text for none).
    static QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
};
Q_DECLARE_METATYPE(Vendor)
