/*
 * Turns server replies into the state of the associate and client forms, and the client state back
 * into checked fields and uploads. Both apply() methods validate the reply first, fill a copy from
 * the lead, let the prefill override it and then assign the copy, so an error leaves the form as
 * it was. The client form's document list follows from type, products, category and sub-category,
 * and both validation and uploads use it. The associate list, chosen id and pinned associate work
 * together so that the chosen one can be shown even if a fetched list lacks it.
 */
#include "features/clients/models/lms_onboarding_state.h"

#include "core/utils/upload_files.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"

#include <QHash>
#include <QMetaType>
#include <QRegularExpression>

namespace lch = lms_onboarding_choices;

namespace {

// Tests the stored type instead of trying a conversion, because toMap() gives an empty map for
// other kinds and would hide a wrong value.
bool lmsIsMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

bool lmsIsList(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

// Null, missing, text or number: anything else is a value of the wrong kind.
bool lmsPlain(const QVariant &v)
{
    return !lmsIsMap(v) && !lmsIsList(v);
}

QString lmsWrongKind(const QString &key)
{
    return QStringLiteral("Unexpected value for \"%1\" in the onboarding record.").arg(key);
}

const QString lmsNoLead = QStringLiteral("The onboarding record could not be read.");

// Products of the first non-empty list; none when neither value is a list.
std::optional<QStringList> lmsProducts(const QVariant &first, const QVariant &second)
{
    QVariantList list;
    // An empty first list gives way to the second: [] and [" a ", ""] give ["A"]. With [] and null
    // the result is none, so the caller keeps its products, whereas an empty second list gives an
    // empty result that replaces them.
    if (lmsIsList(first) && !first.toList().isEmpty())
        list = first.toList();
    else if (lmsIsList(second))
        list = second.toList();
    else
        return std::nullopt;
    QStringList out;
    for (const QVariant &item : list) {
        const QString code = lch::textOf(item).toUpper();
        if (!code.isEmpty())
            out.append(code);
    }
    return out;
}

// Blank or missing values leave the field alone, which lets a prefill override the lead's values
// one by one.
void lmsSetIfPresent(QString &field, const QVariant &value)
{
    const QString text = lch::textOf(value);
    if (!text.isEmpty())
        field = text;
}

// Same rule for choices: a prefill value that matches no list entry does not erase the one taken
// from the lead.
void lmsKeepOr(std::optional<QString> &field, const std::optional<QString> &picked)
{
    if (picked)
        field = picked;
}

} // namespace

namespace lms_onboarding_state {

// Works in two passes, because a label can be known as a duplicate only after all users were read.
// Two users labelled "Sam", id 4 with username "sam1" and id 9 without one, become "Sam (sam1)"
// and "Sam (9)".
QList<LmsUserChoice> userChoices(const QList<QVariantMap> &users)
{
    QList<LmsUserChoice> out;
    QList<QVariantMap> kept;
    QHash<QString, int> seen;
    for (const QVariantMap &u : users) {
        const auto id = lch::asId(u.value("id"));
        // A user without a readable id is left out of both lists, which keeps out and kept in step
        // by index for the second pass.
        if (!id)
            continue;
        QString label = lch::textOf(u.value("value"));
        if (label.isEmpty())
            label = lch::textOf(u.value("name"));
        out.append({*id, label});
        kept.append(u);
        ++seen[label];
    }
    for (int i = 0; i < out.size(); ++i) {
        // The label is looked up before its own suffix is added, so it still matches the text
        // counted in the first pass.
        if (seen.value(out[i].label) < 2)
            continue;
        QString login = lch::textOf(kept[i].value("username"));
        if (login.isEmpty())
            login = QString::number(out[i].id);
        out[i].label += QStringLiteral(" (%1)").arg(login);
    }
    return out;
}

QString documentTitle(const QString &key)
{
    // Works on a copy, as replace() changes the string in place: "pan_card" gives "PAN CARD".
    return QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

} // namespace lms_onboarding_state

// A file already on the server satisfies a required document just like a newly picked one.
bool LmsDocuments::has(const QString &key) const
{
    return !picked.value(key).isEmpty() || !stored.value(key).isEmpty();
}

// Both entries must go; with one left, has() would still report the document.
void LmsDocuments::remove(const QString &key)
{
    picked.remove(key);
    stored.remove(key);
}

void LmsDocuments::clear()
{
    stored.clear();
    picked.clear();
}

// Adds to what is stored instead of replacing it, and skips values that are not recognised as
// stored server files. Anything but a map changes nothing.
void LmsDocuments::takeStored(const QVariant &files)
{
    if (!lmsIsMap(files))
        return;
    const QVariantMap map = files.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = lch::textOf(it.value());
        if (upload_file_utils::isStoredServerFile(value))
            stored.insert(it.key(), value);
    }
}

// Only new picks are sent; stored files and picks that point to a stored server file are left out.
ClientService::Files LmsDocuments::uploads() const
{
    ClientService::Files out;
    for (auto it = picked.cbegin(); it != picked.cend(); ++it)
        if (!it.value().isEmpty() && !upload_file_utils::isStoredServerFile(it.value()))
            out.append({it.key(), it.value()});
    return out;
}

QString LmsAssociateFormState::apply(const QVariantMap &reply)
{
    const QVariant leadValue = reply.value("lead");
    if (!lmsIsMap(leadValue))
        return lmsNoLead;
    const QVariantMap L = leadValue.toMap();
    const QVariant aValue = reply.value("associate");
    // A missing or null associate is allowed and gives an empty map, so the values read from it
    // below count as missing. Text or a list here is an error.
    if (!aValue.isNull() && aValue.isValid() && !lmsIsMap(aValue))
        return lmsWrongKind("associate");
    const QVariantMap A = aValue.toMap();
    for (const char *key : {"name", "email", "contact_email", "phone", "mobile",
                            "contact_number", "source", "occupation", "onboarding_type",
                            "client_type"})
        if (!lmsPlain(L.value(key)))
            return lmsWrongKind(key);
    const QVariant pValue = A.value("prefill");
    const bool hasPrefill = lmsIsMap(pValue);
    const QVariantMap P = pValue.toMap();
    // "files" is exempt because it holds a map, which takeStored() checks itself.
    for (auto it = P.cbegin(); it != P.cend(); ++it)
        if (it.key() != QLatin1String("files") && !lmsPlain(it.value()))
            return lmsWrongKind(it.key());
    for (const char *key : {"rm_name", "introducer"})
        if (!lmsPlain(A.value(key)))
            return lmsWrongKind(key);

    // Checks that can fail are done by now. Fields the reply gives no value for mostly keep what
    // the form held, since the copy starts from the current state.
    LmsAssociateFormState s = *this;
    s.leadRecord = L;
    if (const auto p = lmsProducts(A.value("products"), L.value("products")))
        s.products = *p;
    s.name = lch::textOf(L.value("name"));
    s.contactName = s.name;
    // The first key with a non-null value wins, even if its text is blank; later keys serve only
    // for missing or null ones.
    const auto firstText = [&L](std::initializer_list<const char *> keys) {
        for (const char *k : keys)
            if (L.contains(k) && !L.value(k).isNull())
                return lch::textOf(L.value(k));
        return QString();
    };
    s.contactEmail = firstText({"email", "contact_email"});
    s.contactNumber = firstText({"phone", "mobile", "contact_number"});
    s.howHeardChoice = lch::pick(lch::howHeard(), L.value("source"));
    s.occupationChoice = lch::pick(lch::occupations(), L.value("occupation"));
    // Despite its key, rm_name is read as an id, and text that is not a whole number gives none.
    s.rmId = lch::asId(A.value("rm_name"));
    s.introducerId = lch::asId(A.value("introducer"));
    if (lmsIsMap(A.value("introducer_detail"))) {
        const QVariantMap d = A.value("introducer_detail").toMap();
        // Keeps "no value" apart from an empty text, which textOf() would merge.
        const auto optText = [](const QVariant &v) {
            return v.isNull() || !v.isValid() ? std::nullopt
                                              : std::optional<QString>(v.toString());
        };
        s.introducerDisplayName = optText(d.value("name"));
        s.introducerDisplayCode = optText(d.value("introducer_code"));
    }
    if (hasPrefill) {
        s.categoryChoice = lch::pick(lch::categories(), P.value("category"));
        // Any category other than "Individual", an unset one included, reads the sub-category from
        // the "Non Individual" list.
        s.subCategoryChoice =
            lch::pick(lch::subCategories(s.categoryChoice == QLatin1String("Individual")
                                             ? QStringLiteral("Individual")
                                             : QStringLiteral("Non Individual")),
                      P.value("sub_category"));
        lmsKeepOr(s.occupationChoice, lch::pick(lch::occupations(), P.value("occupation")));
        lmsKeepOr(s.howHeardChoice, lch::pick(lch::howHeard(), P.value("how_heard")));
        lmsKeepOr(s.clientManagementChoice,
                  lch::pick(lch::clientManagements(), P.value("client_management")));
        // Taken as free text, without matching it to a list.
        lmsSetIfPresent(s.partnerTypeChoice, P.value("partner_type"));
        lmsKeepOr(s.gradeChoice, lch::pick(lch::grades(), P.value("grade")));
        if (const auto r = lch::pick(lch::relations(), P.value("relation")))
            s.relationChoice = *r;
        lmsSetIfPresent(s.name, P.value("name"));
        lmsSetIfPresent(s.mosl, P.value("mosl"));
        lmsSetIfPresent(s.contactName, P.value("contact_name"));
        lmsSetIfPresent(s.contactEmail, P.value("contact_email"));
        lmsSetIfPresent(s.contactNumber, P.value("contact_number"));
        s.documents.takeStored(P.value("files"));
    }
    // client_type stands in when onboarding_type is missing or null.
    const QVariant type =
        L.contains("onboarding_type") && !L.value("onboarding_type").isNull()
            ? L.value("onboarding_type")
            : L.value("client_type");
    s.selectedType = OnboardingTypeOptions::normalize(type.toString(), "ASSOCIATE");
    // This form holds associate-side types only: a client-side record type would show under
    // the associate layout and send the associate's fields as a client.
    if (!OnboardingTypeOptions::isAssociateSide(s.selectedType))
        s.selectedType = QStringLiteral("ASSOCIATE");
    *this = s;
    return {};
}

QString LmsClientFormState::apply(const QVariantMap &reply)
{
    const QVariant leadValue = reply.value("lead");
    if (!lmsIsMap(leadValue))
        return lmsNoLead;
    const QVariantMap L = leadValue.toMap();
    const QVariant cValue = reply.value("client");
    if (!cValue.isNull() && cValue.isValid() && !lmsIsMap(cValue))
        return lmsWrongKind("client");
    const QVariantMap C = cValue.toMap();
    for (const char *key : {"name", "email", "phone", "source", "occupation", "associate_id",
                            "onboarding_type", "client_type", "status", "product_type"})
        if (!lmsPlain(L.value(key)))
            return lmsWrongKind(key);
    // A prefill that is not a map becomes an empty one here and is skipped further down, without
    // an error.
    const QVariantMap P = C.value("prefill").toMap();
    for (auto it = P.cbegin(); it != P.cend(); ++it)
        if (it.key() != QLatin1String("files") && !lmsPlain(it.value()))
            return lmsWrongKind(it.key());

    LmsClientFormState s = *this;
    s.lead = L;
    s.name = lch::textOf(L.value("name"));
    s.contactName = s.name;
    s.contactEmail = lch::textOf(L.value("email"));
    // Cleaned on loading because fieldProblems() expects exactly 10 characters: "+91 98765-43210"
    // arrives as "9876543210".
    s.contactNumber = lch::cleanPhone(lch::textOf(L.value("phone")));
    s.heardFrom = lch::pick(lch::howHeard(), L.value("source"));
    s.occupation = lch::pick(lch::occupations(), L.value("occupation"));
    if (const auto p = lmsProducts(C.value("products"), L.value("products")))
        s.products = *p;
    s.rmId = lch::asId(C.value("rm_name"));
    s.associateId = lch::asId(L.value("associate_id"));
    // Pins the lead's associate, so its name can be shown before, or without, the fetched list.
    s.rememberAssociate(L.value("associate"));
    if (lmsIsMap(C.value("prefill"))) {
        s.category = lch::pick(lch::categories(), P.value("category"));
        // Without a category the list is empty, so the sub-category ends up unset too.
        s.subCategory =
            lch::pick(lch::subCategories(s.category.value_or(QString())), P.value("sub_category"));
        lmsKeepOr(s.occupation, lch::pick(lch::occupations(), P.value("occupation")));
        lmsKeepOr(s.heardFrom, lch::pick(lch::howHeard(), P.value("heard_from")));
        if (const auto r = lch::pick(lch::relations(), P.value("relation")))
            s.relation = *r;
        lmsSetIfPresent(s.name, P.value("name"));
        lmsSetIfPresent(s.mosl, P.value("mosl"));
        lmsSetIfPresent(s.contactName, P.value("contact_name"));
        lmsSetIfPresent(s.contactEmail, P.value("contact_email"));
        const QString number = lch::textOf(P.value("contact_number"));
        if (!number.isEmpty())
            s.contactNumber = lch::cleanPhone(number);
        // An associate in the prefill takes precedence over the lead's own; an unreadable id
        // leaves the lead's.
        if (const auto id = lch::asId(P.value("associate_id")))
            s.associateId = id;
        s.documents.takeStored(P.value("files"));
    }
    const QVariant type = L.contains("onboarding_type") && !L.value("onboarding_type").isNull()
                              ? L.value("onboarding_type")
                              : L.value("client_type");
    s.onboardingType = OnboardingTypeOptions::normalize(type.toString());
    // Likewise this form holds client-side and introducer types only.
    if (OnboardingTypeOptions::isAssociateSide(s.onboardingType))
        s.onboardingType = QStringLiteral("CLIENT");
    // Set either way, so applying a record with another status unlocks the form. While locked, the
    // controller's canSubmit() is false.
    s.locked = lch::textOf(L.value("status")).toLower() == QLatin1String("pending_onboarding");
    *this = s;
    return {};
}

// Needs both an id and a name; otherwise the earlier pin stays. Only id, name and ba_code are kept
// from the row.
void LmsClientFormState::rememberAssociate(const QVariant &value)
{
    if (!lmsIsMap(value))
        return;
    const QVariantMap m = value.toMap();
    const auto id = lch::asId(m.value("id"));
    const QString name = lch::textOf(m.value("name"));
    if (!id || name.isEmpty())
        return;
    pinnedAssociate = QVariantMap{{"id", *id}, {"name", name},
                                  {"ba_code", lch::textOf(m.value("ba_code"))}};
    applyPinnedAssociate();
}

// Must run again whenever associates is replaced. Ids are compared through asId(), so 5 and "5"
// are the same associate and no second row is added.
void LmsClientFormState::applyPinnedAssociate()
{
    if (!pinnedAssociate)
        return;
    const auto pinned = lch::asId(pinnedAssociate->value("id"));
    for (const QVariantMap &a : std::as_const(associates))
        if (lch::asId(a.value("id")) == pinned)
            return;
    associates.append(*pinnedAssociate);
}

void LmsClientFormState::chooseCategory(const QString &choice)
{
    // The document list depends on the category, so files gathered for the old one are dropped,
    // stored ones included. Choosing the same category again keeps them.
    if (category != choice)
        documents.clear();
    category = choice;
    // "Individual" brings its sub-category along; for the other category it is left unset, and
    // fieldProblems() asks for it.
    subCategory = choice == QLatin1String("Individual") ? std::optional<QString>(choice)
                                                         : std::nullopt;
}

void LmsClientFormState::chooseSubCategory(const QString &choice)
{
    // Sub-categories have different document lists too: a HUF asks for the karta's Aadhaar, a
    // Partnership for a registration proof.
    if (subCategory != choice)
        documents.clear();
    subCategory = choice;
}

void LmsClientFormState::toggleProduct(const QString &code)
{
    // removeOne() returns false if the code was not in the list, and only then is it added, so
    // toggling creates no duplicates.
    if (!products.removeOne(code))
        products.append(code);
}

// With this product fieldProblems() skips e-mail and number altogether, their format included.
bool LmsClientFormState::contactOptional() const
{
    return products.contains(QStringLiteral("UL_PRE_IPO"));
}

// Lists optional documents as well; each entry's required flag tells them apart. With HUF and main
// true there are nine entries: four required, then two optional ones and the three added at the
// end.
QList<LmsDocument> LmsClientFormState::requiredFiles() const
{
    if (OnboardingTypeOptions::isIntroducer(onboardingType))
        return {{"pan_card", false}, {"aadhar_front", false}, {"aadhar_back", false}};
    QStringList codes = products;
    // Until a product is chosen, the lead's product_type decides whether the main documents are
    // required.
    if (codes.isEmpty() && lead)
        codes = {lch::textOf(lead->value("product_type"))};
    // For unlisted products main is false, which turns every document of the category optional.
    const bool main = !ProductOptions::isUnlisted(codes);
    QList<LmsDocument> out;
    const QString cat = category.value_or(QString());
    const QString sub = subCategory.value_or(QString());
    if (cat == QLatin1String("Individual")) {
        out = {{"pan_card", main}, {"aadhar_front", main}, {"aadhar_back", main},
               {"bank_proof", main}, {"cml_file", false}};
    } else if (cat == QLatin1String("Non Individual") && sub == QLatin1String("HUF")) {
        out = {{"pan_card", main},   {"karta_aadhar_front", main}, {"karta_aadhar_back", main},
               {"bank_proof", main}, {"cml_file", false},          {"registration_certificate", false}};
    } else if (cat == QLatin1String("Non Individual") && sub == QLatin1String("Partnership")) {
        out = {{"pan_card", main}, {"registration_proof", main}, {"bank_proof", main},
               {"cml_file", false}};
    } else if (cat == QLatin1String("Non Individual") && sub == QLatin1String("Corporation")) {
        out = {{"pan_card", main},   {"address_proof", main},
               {"bank_proof", main}, {"cml_file", false},
               {"incorporation_certificate", false}, {"board_resolution", false}};
    }
    // Added for every category, so a form without one lists just these three. Introducers returned
    // earlier and don't get them.
    out += {{"moa_file", false}, {"aoa_file", false}, {"gst_file", false}};
    return out;
}

// Filters the picks by the current document list. A cml_file picked before the type changed to an
// introducer one is still held in documents but is not sent.
ClientService::Files LmsClientFormState::uploads() const
{
    QStringList keys;
    for (const LmsDocument &d : requiredFiles())
        keys.append(d.key);
    ClientService::Files out;
    for (const auto &file : documents.uploads())
        if (keys.contains(file.first))
            out.append(file);
    return out;
}

// The order of the checks matters, since firstProblem() reports the first entry.
QList<LmsFieldProblem> LmsClientFormState::fieldProblems() const
{
    static const QRegularExpression email(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    const bool introducer = OnboardingTypeOptions::isIntroducer(onboardingType);
    const QString required = QStringLiteral("This field is required");
    const QString option = QStringLiteral("Please select an option");
    QList<LmsFieldProblem> out;
    const auto add = [&out](const char *field, const char *label, const QString &message) {
        out.append({QLatin1String(field), QLatin1String(label), message});
    };
    // Introducers have no category, so neither check applies to them. A missing sub-category is
    // reported only once a category is chosen, which keeps it to one message at a time.
    if (!introducer && !category)
        add("category", "Category", option);
    if (!introducer && category && !subCategory)
        add("subCategory", "Sub Category", option);
    if (name.trimmed().isEmpty())
        add("name", "Name", required);
    if (!occupation)
        add("occupation", "Occupation", QStringLiteral("Please select occupation"));
    if (!heardFrom)
        add("heardFrom", "How did you hear about us?", option);
    if (contactName.trimmed().isEmpty())
        add("contactName", "Contact Name", required);
    if (!contactOptional()) {
        if (contactEmail.trimmed().isEmpty())
            add("contactEmail", "Contact Email", required);
        else if (!email.match(contactEmail).hasMatch())
            add("contactEmail", "Contact Email", QStringLiteral("Enter valid email"));
        if (contactNumber.trimmed().isEmpty())
            add("contactNumber", "Contact Number", required);
        else if (contactNumber.size() != 10)
            add("contactNumber", "Contact Number", QStringLiteral("Enter valid 10 digit number"));
    }
    return out;
}

// Returns one message at a time, in the order fields, associate, products, documents; an empty
// text means the form can be sent.
QString LmsClientFormState::firstProblem() const
{
    const bool introducer = OnboardingTypeOptions::isIntroducer(onboardingType);
    // Field checks name their field: "<label>: <message>".
    const QList<LmsFieldProblem> fields = fieldProblems();
    if (!fields.isEmpty())
        return fields.first().label + QStringLiteral(": ") + fields.first().message;
    if (OnboardingTypeOptions::needsAssociate(onboardingType) && !associateId)
        return QStringLiteral("Please select an Associate");
    if (!introducer && products.isEmpty())
        return QStringLiteral("Select at least one product");
    for (const LmsDocument &d : requiredFiles()) {
        // A stored file is enough here, so a form whose documents are already on the server passes
        // without new picks.
        if (d.required && !documents.has(d.key))
            return lms_onboarding_state::documentTitle(d.key) + QStringLiteral(" is required");
        // The file type is checked for optional documents too, but only for picked files; a stored
        // one leaves picked empty and is skipped.
        const QString picked = documents.picked.value(d.key);
        if (!picked.isEmpty() && !upload_file_utils::isValidUploadFile(picked))
            return QStringLiteral("Only PDF, JPG, JPEG, PNG, WEBP files are allowed");
    }
    return {};
}

// Category and sub-category go out as body codes ("Sole Proprietor" as "sole_proprietor"), while
// occupation and the other choices keep their label. Unset choices become a null value, so their
// keys are still present.
ClientService::Fields LmsClientFormState::textFields() const
{
    const auto opt = [](const std::optional<QString> &v) {
        return v ? QVariant(*v) : QVariant();
    };
    ClientService::Fields f{
        {"category", opt(lch::bodyCode(category))},
        {"sub_category", opt(lch::bodyCode(subCategory))},
        {"name", name.trimmed()},
        {"mosl", mosl.trimmed()},
        {"occupation", opt(occupation)},
        {"heard_from", opt(heardFrom)},
        {"relation", relation},
        {"contact_name", contactName.trimmed()},
        {"contact_email", contactEmail.trimmed()},
        {"contact_number", contactNumber.trimmed()},
    };
    // Codes are joined in the order held: "A" and "B" give "A,B".
    if (!OnboardingTypeOptions::isIntroducer(onboardingType))
        f.append({"products", products.join(QLatin1Char(','))});
    if (rmId)
        f.append({"rm_name", *rmId});
    f.append({"onboarding_type", onboardingType});
    // An associateId can come from the lead's record even if the type needs none, so the type is
    // checked again before it is sent.
    if (OnboardingTypeOptions::needsAssociate(onboardingType) && associateId)
        f.append({"associate_id", *associateId});
    return f;
}

QString LmsClientFormState::selectedAssociateName() const
{
    for (const QVariantMap &a : associates)
        if (associateId && lch::asId(a.value("id")) == associateId)
            return QStringLiteral("%1 (%2)").arg(lch::textOf(a.value("name")),
                                                lch::textOf(a.value("ba_code")));
    // Shown when nothing is chosen, and also when the chosen id is not in associates.
    return QStringLiteral("Search Associate *");
}
