/*
 * Turns the vendor form's values into an ordered list of JSON fields and writes that list out as
 * the request body. The purchases amount is handled in whole paise and is tied to the financial
 * year, which starts on 1 April. purchasesText fills the field on loading, and build later
 * compares the field with that same text to decide whether the opening figure is sent at all.
 * Blank optional texts go out as null rather than as empty strings.
 */
#include "features/masters/vendor/vendor_body.h"

#include "core/app_error.h"
#include "core/utils/money.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonDocument holds only an array or an object at its top level, so a lone text or number can't
// be written directly. The text ab becomes ["ab"] and then "ab", with the escaping left to Qt.
QByteArray encodeValue(const QJsonValue &value)
{
    // A one-element array, less its brackets: the value as JSON text.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QJsonValue textOrNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}

// Unlike textOrNull this does not trim: a choice is sent exactly as it was picked.
QJsonValue choiceOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue idOrNull(const std::optional<qint64> &id)
{
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The object is put together by hand to keep the order of the fields. Keys pass through
// encodeValue as well, so they are quoted and escaped like the values.
QByteArray VendorBody::toJson() const
{
    QByteArray out("{");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += encodeValue(fields.at(i).first);
        out += ':';
        out += encodeValue(fields.at(i).second);
    }
    out += '}';
    return out;
}

// Loses the order of the fields, and a repeated key would keep its last value, since insert
// replaces.
QJsonObject VendorBody::toObject() const
{
    QJsonObject o;
    for (const auto &f : fields)
        o.insert(f.first, f.second);
    return o;
}

bool VendorBody::contains(const QString &key) const
{
    for (const auto &f : fields)
        if (f.first == key)
            return true;
    return false;
}

namespace vendor_body {

QString fyStart(const QDate &day)
{
    // 31 March 2025 belongs to the year that began on 2024-04-01; one day later the result is
    // 2025-04-01.
    const int year = day.month() >= 4 ? day.year() : day.year() - 1;
    return QStringLiteral("%1-04-01").arg(year);
}

// The result counts paise, so "1,50,000.50" gives 15000050. An amount that money::isDealPaise
// turns down counts as unreadable too.
std::optional<qint64> purchasesPaise(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const std::optional<qint64> paise = money::parsePaise(t);
    if (!paise || *paise < 0 || !money::isDealPaise(*paise))
        return std::nullopt;
    return paise;
}

QString purchasesText(const Vendor &vendor, const QDate &today)
{
    // A figure from an earlier year shows as an empty field. If it is left empty, build sees no
    // change and does not send it.
    if (vendor.fyOpeningFrom.value_or(QString()) != fyStart(today) ||
        vendor.fyOpeningPurchases <= 0)
        return {};
    return money::toFixed(vendor.fyOpeningPurchases, 2);
}

VendorBody build(const VendorFormValues &v, const std::optional<QString> &loadedPurchases,
                 const QDate &today)
{
    // Checked before anything is built, and even when the figure is unchanged, so an unreadable
    // amount stops the save.
    const std::optional<qint64> purchases = purchasesPaise(v.purchases);
    if (!purchases)
        throw AppError(QStringLiteral("Enter a valid amount"));
    const bool b2b = v.vendorType == QLatin1String("B2B");
    VendorBody body;
    auto &f = body.fields;
    f.append({QStringLiteral("sales_person"), idOrNull(v.salesPerson)});
    f.append({QStringLiteral("rm"), idOrNull(v.rm)});
    f.append({QStringLiteral("party_name"), QJsonValue(v.partyName.trimmed())});
    f.append({QStringLiteral("profile"), choiceOrNull(v.profile)});
    if (!v.vendorType.isEmpty())
        f.append({QStringLiteral("vendor_type"), QJsonValue(v.vendorType)});
    f.append({QStringLiteral("product_name"), QJsonValue(v.productName.trimmed())});
    // For a type other than B2B the associate is sent as null, even if the form still holds one.
    f.append({QStringLiteral("ba"), b2b ? idOrNull(v.ba) : QJsonValue(QJsonValue::Null)});
    f.append({QStringLiteral("introducer_name"), textOrNull(v.introducerName)});
    f.append({QStringLiteral("introducer"), idOrNull(v.introducer)});
    f.append({QStringLiteral("office_address"), textOrNull(v.officeAddress)});
    f.append({QStringLiteral("state"), textOrNull(v.state)});
    f.append({QStringLiteral("district"), textOrNull(v.district)});
    f.append({QStringLiteral("city"), textOrNull(v.city)});
    f.append({QStringLiteral("pincode"), textOrNull(v.pincode)});
    f.append({QStringLiteral("bank_name"), textOrNull(v.bankName)});
    f.append({QStringLiteral("branch"), textOrNull(v.branch)});
    f.append({QStringLiteral("account_holder_name"), textOrNull(v.accountHolderName)});
    f.append({QStringLiteral("account_number"), textOrNull(v.accountNumber)});
    f.append({QStringLiteral("ifsc_code"), textOrNull(v.ifscCode)});
    f.append({QStringLiteral("pan_no"), textOrNull(v.panNo)});
    f.append({QStringLiteral("gst_no"), textOrNull(v.gstNo)});
    // The texts are compared, not the amounts: "1000" against a loaded "1000.00" counts as a
    // change and is sent again with the same value. A new vendor has no loaded text, so its figure
    // is always sent.
    const bool purchasesChanged =
        !loadedPurchases || loadedPurchases->trimmed() != v.purchases.trimmed();
    if (purchasesChanged) {
        // The amount travels as text with two decimals. The start of the year goes with it only
        // above zero: a cleared field sends "0.00" and a null date.
        f.append({QStringLiteral("fy_opening_purchases"),
                  QJsonValue(money::toFixed(money::fromPaise(*purchases), 2))});
        f.append({QStringLiteral("fy_opening_from"),
                  *purchases > 0 ? QJsonValue(fyStart(today)) : QJsonValue(QJsonValue::Null)});
    }
    f.append({QStringLiteral("contact_person"), textOrNull(v.contactPerson)});
    f.append({QStringLiteral("contact_phone"), textOrNull(v.contactPhone)});
    f.append({QStringLiteral("contact_email"), textOrNull(v.contactEmail)});
    f.append({QStringLiteral("contact_designation"), textOrNull(v.contactDesignation)});
    f.append({QStringLiteral("dp_id"), textOrNull(v.dpId)});
    f.append({QStringLiteral("dp_name"), textOrNull(v.dpName)});
    f.append({QStringLiteral("depository_name"), choiceOrNull(v.depositoryName)});
    f.append({QStringLiteral("client_id"), textOrNull(v.clientId)});
    return body;
}

} // namespace vendor_body
