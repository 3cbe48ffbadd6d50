#include "features/clients/models/lms_onboarding_associate_form.h"

#include "core/utils/upload_files.h"
#include "features/clients/models/lms_onboarding_choices.h"

namespace {

namespace lafch = lms_onboarding_choices;

const QList<LmsAssociateBox> &lafCompanyBoxes()
{
    static const QList<LmsAssociateBox> boxes{{"MOA (Optional)", "moa_file"},
                                              {"AOA (Optional)", "aoa_file"},
                                              {"GST Certificate (Optional)", "gst_file"}};
    return boxes;
}

// The category's own boxes, before the company ones.
QList<LmsAssociateBox> lafCategoryBoxes(const LmsAssociateFormState &s)
{
    const QString sub = s.subCategoryChoice.value_or(QString());
    if (s.categoryChoice == QLatin1String("Individual"))
        return {{"PAN Card", "pan_file"},          {"Aadhar Front", "aadhaar_front"},
                {"Aadhar Back", "aadhaar_back"},   {"Bank Proof", "bank_proof"},
                {"CML (Optional)", "cml_file"},    {"Agreement (Optional)", "agreement_file"}};
    if (s.categoryChoice != QLatin1String("Non Individual"))
        return {};
    if (sub == QLatin1String("HUF"))
        return {{"PAN Card", "pan_file"},
                {"Bank Proof", "bank_proof"},
                {"Registration Proof (Optional)", "registration_proof"},
                {"Karta Aadhar Front", "karta_aadhaar_front"},
                {"Karta Aadhar Back", "karta_aadhaar_back"},
                {"CML (Optional)", "cml_file"}};
    if (sub == QLatin1String("Partnership"))
        return {{"PAN Card", "pan_file"},
                {"Bank Proof", "bank_proof"},
                {"Registration Proof", "registration_proof"},
                {"CML (Optional)", "cml_file"}};
    if (sub == QLatin1String("Corporation"))
        return {{"PAN Card", "pan_file"},
                {"Bank Proof", "bank_proof"},
                {"Address Proof", "address_proof"},
                {"Incorporation Cert. (Optional)", "incorporation_certificate"},
                {"CML (Optional)", "cml_file"}};
    return {{"PAN Card", "pan_file"}, {"Bank Proof", "bank_proof"}};
}

QVariant lafOptional(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

namespace lms_associate_form {

QList<LmsAssociateBox> boxes(const LmsAssociateFormState &s)
{
    if (!s.categoryChoice)
        return {};
    return lafCategoryBoxes(s) + lafCompanyBoxes();
}

QStringList sentKeys(const LmsAssociateFormState &s)
{
    QStringList keys;
    for (const LmsAssociateBox &b : lafCompanyBoxes())
        keys.append(b.key);
    for (const LmsAssociateBox &b : lafCategoryBoxes(s))
        keys.append(b.key);
    return keys;
}

QString nameLabel(const LmsAssociateFormState &s)
{
    if (s.categoryChoice == QLatin1String("Individual"))
        return QStringLiteral("Full Name as per PAN Card");
    if (s.subCategoryChoice == QLatin1String("HUF"))
        return QStringLiteral("HUF Name");
    if (s.subCategoryChoice == QLatin1String("Partnership"))
        return QStringLiteral("Partnership Name as per PAN Card");
    if (s.categoryChoice == QLatin1String("Non Individual"))
        return QStringLiteral("Company Name as per PAN Card");
    return QStringLiteral("Name");
}

bool contactOptional(const LmsAssociateFormState &s)
{
    return s.products.contains(QStringLiteral("UL_PRE_IPO"));
}

void chooseCategory(LmsAssociateFormState &s, const QString &choice)
{
    s.categoryChoice = choice;
    s.subCategoryChoice = choice == QLatin1String("Individual") ? std::optional<QString>(choice)
                                                                : std::nullopt;
}

void toggleProduct(LmsAssociateFormState &s, const QString &code)
{
    if (!s.products.removeOne(code))
        s.products.append(code);
}

void removeDocument(LmsAssociateFormState &s, const QString &key)
{
    s.documents.remove(key);
}

QList<LmsFieldProblem> fieldProblems(const LmsAssociateFormState &s)
{
    const QString required = QStringLiteral("This field is required");
    const QString option = QStringLiteral("Please select an option");
    QList<LmsFieldProblem> out;
    const auto add = [&out](const char *field, const char *label, const QString &message) {
        out.append({QLatin1String(field), QLatin1String(label), message});
    };
    // The required checks look at the text as typed: blanks pass.
    if (!s.categoryChoice)
        add("category", "Category", option);
    else if (!s.subCategoryChoice)
        add("subCategory", "Sub Category", option);
    if (s.name.isEmpty())
        add("name", "Name", required);
    if (!s.occupationChoice)
        add("occupation", "Occupation", QStringLiteral("Please select occupation"));
    if (!s.howHeardChoice)
        add("howHeard", "How did you hear about us?", option);
    if (!s.clientManagementChoice)
        add("clientManagement", "Client Management", option);
    if (!s.gradeChoice)
        add("grade", "Grade", option);
    if (s.contactName.isEmpty())
        add("contactName", "Contact Name", required);
    if (!contactOptional(s)) {
        if (s.contactNumber.isEmpty())
            add("contactNumber", "Contact Number", required);
        if (s.contactEmail.isEmpty())
            add("contactEmail", "Contact Email", required);
    }
    return out;
}

QString firstProblem(const LmsAssociateFormState &s)
{
    // Field checks name their field: "<label>: <message>".
    const QList<LmsFieldProblem> fields = fieldProblems(s);
    if (!fields.isEmpty())
        return fields.first().label + QStringLiteral(": ") + fields.first().message;
    if (s.products.isEmpty())
        return QStringLiteral("Select at least one product");
    for (const QString &key : sentKeys(s)) {
        const QString picked = s.documents.picked.value(key);
        if (!picked.isEmpty() && !upload_file_utils::isValidUploadFile(picked))
            return QStringLiteral("Only PDF, JPG, JPEG, PNG, WEBP files are allowed");
    }
    return {};
}

ClientService::Fields textFields(const LmsAssociateFormState &s)
{
    ClientService::Fields f{
        {"category", lafOptional(lafch::bodyCode(s.categoryChoice))},
        {"sub_category", lafOptional(lafch::bodyCode(s.subCategoryChoice))},
        {"name", s.name.trimmed()},
        {"mosl", s.mosl.trimmed()},
        {"occupation", lafOptional(s.occupationChoice)},
        {"how_heard", lafOptional(s.howHeardChoice)},
        {"client_management", lafOptional(s.clientManagementChoice)},
        {"relation", s.relationChoice},
        {"partner_type", s.partnerTypeChoice},
        {"grade", lafOptional(s.gradeChoice)},
        {"contact_name", s.contactName.trimmed()},
        {"contact_number", s.contactNumber.trimmed()},
        {"contact_email", s.contactEmail.trimmed()},
    };
    if (s.introducerId)
        f.append({"introducer", *s.introducerId});
    f.append({"products", s.products.join(QLatin1Char(','))});
    f.append({"onboarding_type", s.selectedType});
    if (s.rmId)
        f.append({"rm_name", *s.rmId});
    return f;
}

ClientService::Files uploads(const LmsAssociateFormState &s)
{
    const ClientService::Files picked = s.documents.uploads();
    ClientService::Files out;
    for (const QString &key : sentKeys(s))
        for (const auto &file : picked)
            if (file.first == key)
                out.append(file);
    return out;
}

} // namespace lms_associate_form
