/*
 * Turns raw customer data into what the customer screens show, without keeping state beyond
 * constant tables. For the directory, normalizeType gives row types and filter categories one
 * spelling, and searchKey, matches and categoryCounts build on it. For the full record,
 * modelSections walks a fixed table of groups, passes each field through displayValue and gathers
 * what the table does not name under a last card. dynamicGroupTiles does the same job for
 * onboarding answers, which carry their own labels and may repeat a question for several products.
 */
#include "features/approval_queues/models/customer_rules.h"

#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace customer_rules {

// The kinds are spelled with underscores here, unlike the chips: " associate_client " passes,
// while normalizeType's "ASSOCIATE-CLIENT" does not. Pass the type as the row carries it.
bool isCustomerKind(const QString &type)
{
    static const QStringList kinds{QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT"),
                                   QStringLiteral("ASSOCIATE"), QStringLiteral("ASSOCIATE_AS_CLIENT")};
    return kinds.contains(type.trimmed().toUpper());
}

// A missing or null type gives an empty string, which equals no chip, so such a row shows only
// under "ALL". For example "associate_as_client" becomes "ASSOCIATE-AS-CLIENT".
QString normalizeType(const QVariant &type)
{
    if (!type.isValid() || type.isNull())
        return {};
    return type.toString().toUpper().replace(QLatin1Char('_'), QLatin1Char('-')).trimmed();
}

QStringList chipValues()
{
    return {QStringLiteral("ALL"), QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE-CLIENT"),
            QStringLiteral("ASSOCIATE"), QStringLiteral("ASSOCIATE-AS-CLIENT")};
}

QString categoryLabel(const QString &chip)
{
    if (chip == u"ALL")
        return QStringLiteral("All");
    // The option labels are asked for by the underscore spelling, so the hyphens of normalizeType
    // are turned back first: "ASSOCIATE-CLIENT" is looked up as "ASSOCIATE_CLIENT".
    return OnboardingTypeOptions::label(QString(chip).replace(QLatin1Char('-'), QLatin1Char('_')));
}

SearchKey searchKey(const QVariantMap &row)
{
    SearchKey key;
    key.kind = normalizeType(row.value(QStringLiteral("type")));
    key.name = row.value(QStringLiteral("name")).toString().toLower();
    // The space keeps a search from matching across the two codes: "AB1" and "2C" give "ab1 2c",
    // which does not contain "b12".
    key.codes = (row.value(QStringLiteral("code")).toString() + QLatin1Char(' ')
                 + row.value(QStringLiteral("client_code")).toString())
                    .toLower();
    const QStringList products = row.value(QStringLiteral("products")).toStringList();
    // Both the stored codes and their labels go into one text, so a user can type either.
    key.products = (products + ProductOptions::labelsOf(products)).join(QLatin1Char(',')).toLower();
    return key;
}

// category must already be in normalizeType's form and search in lower case, since neither is
// converted here. The kind has to match exactly, while the search text may sit anywhere in the
// name, codes or products.
bool matches(const SearchKey &key, const QString &category, const QString &search)
{
    if (category != u"ALL" && key.kind != category)
        return false;
    return search.isEmpty() || key.name.contains(search) || key.codes.contains(search)
           || key.products.contains(search);
}

// Builds the whole key on each call, so code that filters many rows repeatedly should keep the
// keys and use the other overload.
bool matches(const QVariantMap &row, const QString &category, const QString &search)
{
    return matches(searchKey(row), category, search);
}

QMap<QString, int> categoryCounts(const QList<QVariantMap> &rows)
{
    QMap<QString, int> counts;
    // Each chip gets an entry up front, so an empty list still yields a zero per chip, and the
    // contains test below can tell known kinds from unknown ones.
    for (const QString &c : chipValues())
        counts.insert(c, 0);
    // Counts rows of unknown kind too, so the other chips may add up to less: types "CLIENT",
    // "client" and a missing one give ALL 3 and CLIENT 2.
    counts[QStringLiteral("ALL")] = int(rows.size());
    for (const QVariantMap &r : rows) {
        const QString t = normalizeType(r.value(QStringLiteral("type")));
        // A row whose own type reads "ALL" is kept out here, or it would be counted twice in the
        // total.
        if (t != u"ALL" && counts.contains(t))
            ++counts[t];
    }
    return counts;
}

QString rowTitle(const QVariantMap &row)
{
    for (const char *key : {"name", "code"}) {
        const QString t = row.value(QLatin1String(key)).toString();
        if (!t.isEmpty())
            return t;
    }
    return QStringLiteral("Unknown");
}

QString rowSubtitle(const QVariantMap &row)
{
    QString s = categoryLabel(normalizeType(row.value(QStringLiteral("type"))));
    QStringList codes;
    // Blank codes are left out so that no stray separator appears: codes "A1" and "B2" give " · A1
    // / B2" after the label, and "A1" alone gives " · A1".
    for (const char *key : {"code", "client_code"}) {
        const QString t = row.value(QLatin1String(key)).toString();
        if (!t.isEmpty())
            codes << t;
    }
    if (!codes.isEmpty())
        s += QStringLiteral(" · ") + codes.join(QStringLiteral(" / "));
    return s;
}

std::optional<QString> displayValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    // Fifteen significant digits keep large numbers readable: 1234567 prints in full, where the
    // default six digits would give "1.23457e+06".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (!value.isString())
        return std::nullopt;
    const QString t = value.toString().trimmed();
    if (t.isEmpty() || t.startsWith(QStringLiteral("http")))
        return std::nullopt;
    return t;
}

// Consulted only for fields that the record's table does not list. "ba_code" is hidden here, yet
// an associate's Status card shows it because associateTable names it; a client record leaves it
// out. Taking a key out of this set makes its value appear under "Other Details".
bool isHiddenKey(const QString &key)
{
    static const QSet<QString> hidden{
        QStringLiteral("id"), QStringLiteral("lead"), QStringLiteral("contact"), QStringLiteral("associate"),
        QStringLiteral("client_code"), QStringLiteral("ba_code"), QStringLiteral("created_at"),
        QStringLiteral("login_password"), QStringLiteral("login_id"), QStringLiteral("user"),
        QStringLiteral("products"), QStringLiteral("is_active"), QStringLiteral("deactivated_at"),
        QStringLiteral("deactivated_by"), QStringLiteral("deactivation_reason"), QStringLiteral("document_status"),
        QStringLiteral("missing_documents"), QStringLiteral("document_remarks"),
        QStringLiteral("document_status_updated_at"), QStringLiteral("document_status_updated_by")};
    return hidden.contains(key);
}

QString humanize(const QString &key)
{
    QStringList parts = key.split(QLatin1Char('_'));
    // split keeps empty parts, as between the underscores of "a__b", and p[0] on an empty string
    // would be out of range. "status_change_date" becomes "Status Change Date".
    for (QString &p : parts)
        if (!p.isEmpty())
            p[0] = p[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

namespace {

using Table = QList<QPair<QString, QList<QPair<QString, QString>>>>;

// Shared by the associate and client tables, so a change here alters both records.
const QList<QPair<QString, QString>> &permAddress()
{
    static const QList<QPair<QString, QString>> t{
        {"perm_address", "Address"}, {"perm_state", "State"}, {"perm_state_code", "State Code"},
        {"perm_district", "District"}, {"perm_city", "City"}, {"perm_pincode", "Pincode"}};
    return t;
}
const QList<QPair<QString, QString>> &commAddress()
{
    static const QList<QPair<QString, QString>> t{
        {"comm_address_same", "Same as Permanent"}, {"comm_address", "Address"}, {"comm_state", "State"},
        {"comm_state_code", "State Code"}, {"comm_district", "District"}, {"comm_city", "City"},
        {"comm_pincode", "Pincode"}};
    return t;
}
const QList<QPair<QString, QString>> &kyc()
{
    static const QList<QPair<QString, QString>> t{
        {"pan_no", "PAN No"}, {"aadhaar_no", "Aadhaar No"}, {"cin_no", "CIN No"}, {"gst_no", "GST No"}};
    return t;
}

// Cards and tiles appear in the order written here. The first text of each inner pair must equal
// the record's field name exactly; a field left out is not lost but falls to "Other Details" under
// its humanized name, unless isHiddenKey holds it back.
const Table &associateTable()
{
    static const Table t{
        {"Basic Details",
         {{"individual_name", "Individual Name"}, {"company_name", "Company Name"}, {"category", "Category"},
          {"sub_category", "Sub Category"}, {"dob", "Date of Birth"}, {"incorporation_date", "Incorporation Date"},
          {"designation", "Designation"}, {"introducer_name", "Introducer"}, {"how_heard", "How Heard"},
          {"partner_type", "Partner Type"}, {"client_management", "Client Management"},
          {"client_type_choice", "Client Type"}}},
        {"Permanent Address", permAddress()},
        {"Communication Address", commAddress()},
        {"KYC", kyc()},
        {"Bank Details",
         {{"bank_name", "Bank Name"}, {"bank_account_type", "Account Type"}, {"branch", "Branch"},
          {"account_holder_name", "Account Holder"}, {"account_no", "Account No"}, {"ifsc_code", "IFSC Code"}}},
        {"Contact", {{"contact_person", "Contact Person"}, {"relation", "Relation"}}},
        {"Emergency Contact",
         {{"emergency_contact_name", "Name"}, {"emergency_contact_no", "Number"}, {"emergency_relation", "Relation"}}},
        {"Hierarchy",
         {{"rm_name", "RM Name"}, {"sales_manager", "Sales Manager"}, {"service_manager", "Service Manager"},
          {"account_manager", "Account Manager"}, {"reactivation_executive", "Reactivation Executive"},
          {"agreement_type", "Agreement Type"}}},
        {"Status",
         {{"ba_code", "Associate Code"}, {"old_ba_code", "Old Associate Code"}, {"grade", "Grade"},
          {"record_status", "Record Status"}, {"status_change_date", "Status Change Date"},
          {"last_business_date", "Last Business Date"}, {"is_vendor", "Is Vendor"}, {"is_client", "Is Client"}}},
    };
    return t;
}

// The bank group is written out separately because a client's account type is read from
// "account_type", an associate's from "bank_account_type".
const Table &clientTable()
{
    static const Table t{
        {"Basic Details",
         {{"name", "Name"}, {"company_name", "Company Name"}, {"category", "Category"},
          {"sub_category", "Sub Category"}, {"dob", "Date of Birth"}, {"incorporation_date", "Incorporation Date"},
          {"designation", "Designation"}, {"introducer_name", "Introducer"}, {"relation", "Relation"},
          {"how_heard", "How Heard"}, {"ridav_code", "RIDAV Code"}}},
        {"Permanent Address", permAddress()},
        {"Communication Address", commAddress()},
        {"KYC", kyc()},
        {"Bank Details",
         {{"bank_name", "Bank Name"}, {"account_type", "Account Type"}, {"branch", "Branch"},
          {"account_holder_name", "Account Holder"}, {"account_no", "Account No"}, {"ifsc_code", "IFSC Code"}}},
        {"Demat Account",
         {{"depository", "Depository"}, {"depository_name", "Depository Name"}, {"dp_name", "DP Name"},
          {"dp_id", "DP ID"}, {"demat_client_id", "Demat Client ID"}}},
        {"Hierarchy",
         {{"ba_name", "Associate Name"}, {"rm_name", "RM Name"}, {"sales_manager", "Sales Manager"},
          {"service_manager", "Service Manager"}, {"account_manager", "Account Manager"},
          {"reactivation_executive", "Reactivation Executive"}, {"operation_executive", "Operation Executive"}}},
    };
    return t;
}

} // namespace

QList<Section> modelSections(const QJsonObject &modelFields, bool associate)
{
    const Table &table = associate ? associateTable() : clientTable();
    QList<Section> out;
    QSet<QString> listed;
    for (const auto &[title, fields] : table) {
        Section s{title, {}};
        for (const auto &[key, label] : fields) {
            // Marks the field as handled, or a value shown in its card would appear a second time
            // under "Other Details".
            listed.insert(key);
            if (const auto v = displayValue(modelFields.value(key)))
                s.tiles.append({label, *v});
        }
        if (!s.tiles.isEmpty())
            out.append(s);
    }
    Section other{QStringLiteral("Other Details"), {}};
    // QJsonObject iterates in key order, so these tiles come sorted by field name and not in the
    // order the server sent them.
    for (auto it = modelFields.begin(); it != modelFields.end(); ++it) {
        if (listed.contains(it.key()) || isHiddenKey(it.key()))
            continue;
        if (const auto v = displayValue(*it))
            other.tiles.append({humanize(it.key()), *v});
    }
    if (!other.tiles.isEmpty())
        out.append(other);
    return out;
}

// Works in two passes, because a label can only be settled once all answers to its question are
// known. If one question has the value "10" for one product and "20" for another, two tiles
// result, each with its product's label in brackets. If both products have "10", a single tile
// without brackets remains.
QList<Tile> dynamicGroupTiles(const QJsonArray &answers)
{
    // The id wins over the name, and both are read as text, so an id sent as 7 and one sent as "7"
    // mean the same question. Answers with neither share the empty key and count as one question.
    const auto keyOf = [](const QJsonObject &a) {
        for (const char *k : {"field_id", "field_name"}) {
            const QJsonValue v = a.value(QLatin1String(k));
            if (!v.isNull() && !v.isUndefined())
                return v.toVariant().toString();
        }
        return QString();
    };
    QHash<QString, QSet<QString>> distinct;
    for (const QJsonValue &v : answers) {
        const QJsonObject a = v.toObject();
        const QString value = a.value(QStringLiteral("value")).toVariant().toString().trimmed();
        if (!value.isEmpty())
            distinct[keyOf(a)].insert(value);
    }
    QSet<QString> seen;
    QList<Tile> tiles;
    for (const QJsonValue &v : answers) {
        const QJsonObject a = v.toObject();
        const QString value = a.value(QStringLiteral("value")).toVariant().toString().trimmed();
        if (value.isEmpty())
            continue;
        const QString key = keyOf(a);
        // Of equal answers to one question the first in the list is kept, and with it that
        // answer's label.
        if (seen.contains(key + QLatin1Char('|') + value))
            continue;
        seen.insert(key + QLatin1Char('|') + value);
        QString label = a.value(QStringLiteral("field_name")).toString();
        const QString product = a.value(QStringLiteral("product")).toString().trimmed();
        if (distinct.value(key).size() > 1 && !product.isEmpty())
            label += QStringLiteral(" (") + ProductOptions::fullLabel(product) + QLatin1Char(')');
        // Addresses are kept and flagged as documents here, whereas displayValue drops them.
        tiles.append({label, value, value.startsWith(QStringLiteral("http"))});
    }
    return tiles;
}

} // namespace customer_rules
