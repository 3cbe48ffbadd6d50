#pragma once

// What the vendor form sends: its values, and the body built from them with the keys in the
// form's order (a QJsonObject would sort them).

#include "features/masters/vendor/vendor.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct VendorBody
{
    QList<QPair<QString, QJsonValue>> fields;

    QByteArray toJson() const;
    QJsonObject toObject() const;
    bool contains(const QString &key) const;
};

struct VendorFormValues
{
    QString partyName, productName = QStringLiteral("Unlisted Share");
    QString officeAddress, state, district, city, pincode;
    QString bankName, branch, accountHolderName, accountNumber, ifscCode;
    QString panNo, gstNo, purchases;
    QString contactPerson, contactPhone, contactEmail, contactDesignation;
    QString dpId, dpName, clientId;
    QString profile, vendorType, depositoryName; // choices, as chosen
    QString introducerName;                      // hidden
    std::optional<qint64> ba, introducer, salesPerson, rm;
};

namespace vendor_body {

// "yyyy-04-01" of the financial year that holds day.
QString fyStart(const QDate &day);
// The purchases text in paise, rounded once ("1,50,000.50" included): none for a text that
// does not read as an amount or is below zero; 0 for blank.
std::optional<qint64> purchasesPaise(const QString &text);
// The purchases field's text for a loaded vendor: the amount with two decimals when it
// belongs to the current financial year and is above zero, else empty.
QString purchasesText(const Vendor &vendor, const QDate &today);

// The body of a save. loadedPurchases is the purchases text the form was filled with in edit
// mode (none for a new vendor): an unchanged figure is left out, so that an earlier year's
// opening is never overwritten. An empty vendor type is left out (the server keeps its own).
// Throws AppError for a purchases text that does not read as a number.
VendorBody build(const VendorFormValues &v, const std::optional<QString> &loadedPurchases,
                 const QDate &today);

} // namespace vendor_body
