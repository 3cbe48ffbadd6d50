/*
 * Builds a Vendor from one JSON object through small readers of two kinds. The strict ones return
 * none for a null or absent key and throw for a value of another type, so a single bad field stops
 * the whole record. The lenient ones, used for the opening purchases figure and the associate
 * label, never throw and settle for zero or no text. The caller therefore gets either a complete
 * Vendor or an exception, not a half-filled one.
 */
#include "features/masters/vendor/vendor.h"

#include "core/app_error.h"

#include <QJsonValue>
#include <cmath>

namespace {

AppError typeError(const QString &key)
{
    return AppError(QStringLiteral("Unreadable vendor: \"%1\" has the wrong type").arg(key));
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw typeError(key);
    return v.toString();
}

// The fallback stands in only for a null or absent key; an empty text from the server stays empty.
QString textOf(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    return optText(o, key).value_or(fallback);
}

// Takes the value rather than the object, so that idOf can pass a nested id while the error still
// names the outer key.
std::optional<qint64> optInt(const QJsonValue &v, const QString &key)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        throw typeError(key);
    const double d = v.toDouble();
    // JSON has one number type, so a whole number is recognised by its value: 12 and 12.0 pass,
    // 12.5 throws.
    if (d != std::floor(d))
        throw typeError(key);
    return static_cast<qint64>(d);
}

// An id given as a number or as a nested object's "id".
std::optional<qint64> idOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // Both 7 and {"id": 7} give 7. An object without an id gives none, while the text "7" throws.
    if (v.isObject())
        return optInt(v.toObject().value(QStringLiteral("id")), key);
    return optInt(v, key);
}

double openingFigure(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

std::optional<QString> trimmedText(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (v.isString())
        return v.toString().trimmed();
    // Up to 15 significant digits keep a numeric code in plain form: 1024 becomes "1024", without
    // decimals or an exponent.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return std::nullopt;
}

} // namespace

std::optional<QString> Vendor::formatBa(const QJsonObject &o)
{
    const QJsonValue ba = o.value(QStringLiteral("ba"));
    if (!ba.isObject())
        return std::nullopt;
    const QJsonObject a = ba.toObject();
    const QString code = trimmedText(a.value(QStringLiteral("code"))).value_or(QString());
    std::optional<QString> name;
    // The first key that is neither null nor absent settles the name, even when its text is blank;
    // the later keys are then not looked at.
    for (const char *key : {"individual_name", "company_name", "name"}) {
        const QJsonValue v = a.value(QLatin1String(key));
        if (!v.isNull() && !v.isUndefined()) {
            name = trimmedText(v);
            break;
        }
    }
    const QString n = name.value_or(QString());
    // Code "B7" and name "North" give "B7 - North". With only one of them filled, that one stands
    // alone without the dash.
    if (!code.isEmpty() && !n.isEmpty())
        return code + QStringLiteral(" - ") + n;
    if (!n.isEmpty())
        return n;
    if (!code.isEmpty())
        return code;
    return std::nullopt;
}

Vendor Vendor::fromJson(const QJsonObject &o)
{
    Vendor v;
    v.id = optInt(o.value(QStringLiteral("id")), QStringLiteral("id")).value_or(0);
    v.vendorCode = textOf(o, QStringLiteral("vendor_code"));
    v.partyName = textOf(o, QStringLiteral("party_name"));
    v.profile = textOf(o, QStringLiteral("profile"));
    v.productName = textOf(o, QStringLiteral("product_name"), QStringLiteral("UNLISTED"));
    v.vendorType = optText(o, QStringLiteral("vendor_type"));
    // For a nested associate the id and the label come from the same "ba" value; for a plain id
    // only the id is set and baLabel stays empty.
    v.ba = idOf(o, QStringLiteral("ba"));
    v.baLabel = formatBa(o);
    v.introducerName = optText(o, QStringLiteral("introducer_name"));
    v.introducer = idOf(o, QStringLiteral("introducer"));
    v.introducerDisplayName = optText(o, QStringLiteral("introducer_display_name"));
    v.introducerCode = optText(o, QStringLiteral("introducer_code"));
    v.officeAddress = optText(o, QStringLiteral("office_address"));
    v.state = optText(o, QStringLiteral("state"));
    v.district = optText(o, QStringLiteral("district"));
    v.city = optText(o, QStringLiteral("city"));
    v.pincode = optText(o, QStringLiteral("pincode"));
    v.contactPerson = optText(o, QStringLiteral("contact_person"));
    v.contactPhone = optText(o, QStringLiteral("contact_phone"));
    v.contactEmail = optText(o, QStringLiteral("contact_email"));
    v.contactDesignation = optText(o, QStringLiteral("contact_designation"));
    v.dpFile = optText(o, QStringLiteral("dp_file"));
    v.dpId = optText(o, QStringLiteral("dp_id"));
    v.dpName = optText(o, QStringLiteral("dp_name"));
    v.clientId = optText(o, QStringLiteral("client_id"));
    v.depositoryName = optText(o, QStringLiteral("depository_name"));
    v.bankName = optText(o, QStringLiteral("bank_name"));
    v.branch = optText(o, QStringLiteral("branch"));
    v.accountHolderName = optText(o, QStringLiteral("account_holder_name"));
    v.accountNumber = optText(o, QStringLiteral("account_number"));
    v.ifscCode = optText(o, QStringLiteral("ifsc_code"));
    v.panNo = optText(o, QStringLiteral("pan_no"));
    v.gstNo = optText(o, QStringLiteral("gst_no"));
    v.fyOpeningPurchases = openingFigure(o.value(QStringLiteral("fy_opening_purchases")));
    v.fyOpeningFrom = optText(o, QStringLiteral("fy_opening_from"));
    v.panFile = optText(o, QStringLiteral("pan_file"));
    v.gstFile = optText(o, QStringLiteral("gst_file"));
    v.bankProof = optText(o, QStringLiteral("bank_proof"));
    v.salesPerson = optInt(o.value(QStringLiteral("sales_person")), QStringLiteral("sales_person"));
    v.salesPersonName = optText(o, QStringLiteral("sales_person_name"));
    v.rm = optInt(o.value(QStringLiteral("rm")), QStringLiteral("rm"));
    v.rmName = optText(o, QStringLiteral("rm_name"));
    v.createdAt = optText(o, QStringLiteral("created_at"));
    // The result is dropped on purpose: the call is there for its check, so a "created_by" of the
    // wrong type makes the record unreadable like any other key.
    optInt(o.value(QStringLiteral("created_by")), QStringLiteral("created_by"));
    return v;
}
