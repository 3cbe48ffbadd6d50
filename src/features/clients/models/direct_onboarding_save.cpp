// Loading a stored customer, the request body, saving and the edit-mode customer search of the
// direct onboarding form.

#include "features/clients/models/direct_onboarding_controller.h"

#include "core/geo/indian_banks.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_messages.h"
#include "features/clients/models/client_onboarding_controller.h"
#include "features/clients/models/onboarding_send.h"
#include "features/clients/models/onboarding_values.h"
#include "features/clients/models/state_codes.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/masters/vendor/vendor_service.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {

using DT = DirectOnboardingController::Text;
using DI = DirectOnboardingController::Id;

// Builds an explicit null: the variant is valid but isNull() is true. payload() puts it in a field
// that has no value, so the key is still sent rather than dropped.
QVariant directNull()
{
    return QVariant::fromValue(nullptr);
}

// Covers both a key that is absent from a map (an invalid variant) and a value stored as null,
// including the one directNull() makes.
bool directIsNullish(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A detail value shown in a text field; a non-whole number keeps six significant digits.
QString detailText(const QVariantMap &m, const QString &key)
{
    return onboarding_values::storedText(m, key, 6);
}

// Reads a yes/no value that may come as a bool, a number or text: true, 1, "1" and " TRUE " count
// as set, while absent, null, 0 and "yes" count as not set.
bool detailFlag(const QVariantMap &m, const QString &key)
{
    const QVariant v = m.value(key);
    if (directIsNullish(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

// Five capital letters, four digits, one capital letter, as in ABCDE1234F. Lower case does not
// match, so callers must convert to upper case first. The static keeps one compiled expression for
// all calls.
const QRegularExpression &directPanPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]$"));
    return re;
}

} // namespace

// ---- Loading

QCoro::Task<> DirectOnboardingController::loadDetail()
{
    // Without a customer id there is no stored record, so the form and the loading flag stay as
    // they are.
    if (!m_customerId)
        co_return;
    // This copy of the shared pointer keeps the flag readable when the controller is destroyed
    // during an await. It must be tested after each await, before a member is touched or a signal
    // is emitted.
    const auto alive = m_alive;
    m_loading = true;
    m_loadError.clear();
    emit loadingChanged();
    // Set only once the record is in the fields; after a failed fetch the address look-ups below
    // would run on values that do not belong to the record.
    bool applied = false;
    try {
        const QVariantMap detail = co_await ClientService::fetchDirectDetail(*m_customerId, m_type);
        if (!*alive)
            co_return;
        applyDetail(detail);
        applied = true;
    } catch (const std::exception &e) {
        if (!*alive)
            co_return;
        // The form of a record that did not load is never offered for saving.
        m_loadError = app_messages::describeApiError(e);
    }
    // The look-ups need the state and district texts that applyDetail() has just set. They run
    // while m_loading is still true, so save() refuses to start until they are finished.
    if (applied) {
        const QString permState = text(Text::PermState).trimmed();
        const QString permDistrict = text(Text::PermDistrict).trimmed();
        const QString commState = text(Text::CommState).trimmed();
        const QString commDistrict = text(Text::CommDistrict).trimmed();
        // Each look-up is a named task: awaiting a call that builds temporaries in place is
        // miscompiled by GCC 12.
        const QList<QPair<Geo, QString>> lookups{{Geo::PermDistricts, permState},
                                                 {Geo::PermPincodes, permDistrict},
                                                 {Geo::CommDistricts, commState},
                                                 {Geo::CommPincodes, commDistrict}};
        // The lists are fetched one after the other. An empty state or district skips its look-up
        // and leaves that list untouched.
        for (const auto &[list, key] : lookups) {
            if (key.isEmpty())
                continue;
            // The flag tells the look-up what the key is: a district name when pincodes are
            // wanted, a state name when districts are wanted.
            const bool pincodes = list == Geo::PermPincodes || list == Geo::CommPincodes;
            QCoro::Task<onboarding_geo::Answer> lookup = onboarding_geo::choices(pincodes, key);
            const onboarding_geo::Answer answer = co_await std::move(lookup);
            if (!*alive)
                co_return;
            // A failure is recorded on its own list and the loop goes on, so one failed look-up
            // neither blocks the others nor marks the record itself as not loaded.
            if (answer.failure.isEmpty())
                m_geo.set(list, answer.items);
            else
                m_geo.setFailure(list, answer.failure);
        }
    }
    // Reached after success and after a failed fetch alike, so the form leaves its loading state
    // and can show m_loadError.
    m_loading = false;
    emit loadingChanged();
    emit stateChanged();
}

// Copies a fetched record into the form. Ids, choices, dates, products and the associate keep
// their current value when the reply lacks them, whereas plain text fields are set on each call.
// The login password is not read back, so that field stays empty until someone types in it.
void DirectOnboardingController::applyDetail(const QVariantMap &d)
{
    // Tells an absent key from an unreadable value: an absent key leaves the id alone, while a
    // present value that toInt() cannot read is stored as no id and goes out as null.
    const auto idFrom = [&](Id field, const char *key) {
        const QString k = QString::fromLatin1(key);
        if (d.contains(k))
            m_ids.insert(field, ClientOnboardingController::toInt(d.value(k)));
    };
    // A stored name in place of an option id is kept as text, so an edit sends it back.
    const auto choiceFrom = [&](Choice field, Id idField, const char *key) {
        const QString k = QString::fromLatin1(key);
        if (!d.contains(k))
            return;
        // Exactly one side holds the value. A readable option id clears the text; a bank stored by
        // its name gives no id and keeps the name, which choiceValue() later sends.
        const std::optional<qint64> n = ClientOnboardingController::toInt(d.value(k));
        m_ids.insert(idField, n);
        m_choiceTexts.insert(field, n ? QString() : detailText(d, k).trimmed());
    };
    const auto textFrom = [&](Text field, const char *key) {
        setText(field, detailText(d, QString::fromLatin1(key)));
    };
    // Keeps the visible text and the parsed date side by side. "2024-03-05" fills both; a text
    // that is not an ISO date is still shown but leaves the date unset, and payload() takes its
    // value from the date. An empty value changes neither.
    const auto dateFrom = [&](DateField field, Text textField, const char *key) {
        const QString t = detailText(d, QString::fromLatin1(key));
        if (t.isEmpty())
            return;
        const QDate parsed = QDate::fromString(t, Qt::ISODate);
        m_dates.insert(field, parsed.isValid() ? std::optional<QDate>(parsed) : std::nullopt);
        setText(textField, t);
    };

    const QVariant products = d.value(QStringLiteral("products"));
    // Products may arrive as a list or as one comma-separated string, and both end up in items. An
    // absent or null value keeps the current selection.
    if (!directIsNullish(products)) {
        QStringList codes;
        QVariantList items = products.toList();
        if (products.typeId() == QMetaType::QString) {
            for (const QString &part : products.toString().split(QLatin1Char(',')))
                items.append(part);
        }
        // Codes are trimmed, put in upper case and dropped when blank, so "a1, ,b2" becomes A1 and
        // B2. Order and duplicates are kept.
        for (const QVariant &item : items) {
            const QString code = item.toString().trimmed().toUpper();
            if (!code.isEmpty())
                codes.append(code);
        }
        m_products = codes;
    }
    choiceFrom(Choice::Bank, Id::Bank, "bank_name");
    choiceFrom(Choice::Occupation, Id::Occupation, "occupation");
    // The reply calls this value how_heard, while payload() sends it as heard_from; the two names
    // must not be merged on one side alone.
    choiceFrom(Choice::HeardFrom, Id::HeardFrom, "how_heard");
    idFrom(Id::RecordStatus, "record_status");
    idFrom(Id::OperationExecutive, "operation_executive");
    idFrom(Id::PartnerType, "partner_type");
    idFrom(Id::ClientManagement, "client_management");
    idFrom(Id::Grade, "grade");
    idFrom(Id::AgreementType, "agreement_type");
    idFrom(Id::EmergencyRelation, "emergency_relation");
    textFrom(Text::ReportingStructure, "reporting_structure");
    textFrom(Text::OldBaCode, "old_ba_code");
    // A blank choice becomes no choice, which payload() sends as null instead of an empty string.
    const QString choice = detailText(d, QStringLiteral("client_type_choice"));
    m_clientTypeChoice = choice.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(choice);
    // The record's own type replaces the one used for the fetch when it is given. It is put in
    // upper case because the type checks and the PAN comparison match exact capitals.
    const QString type = detailText(d, QStringLiteral("onboarding_type")).trimmed().toUpper();
    if (!type.isEmpty())
        m_type = type;
    // Category and sub-category must not be empty, since payload() compares them with fixed words
    // to decide which sections are sent.
    const QString category = detailText(d, QStringLiteral("category"));
    m_category = category.isEmpty() ? QStringLiteral("individual") : category;
    const QString subCategory = detailText(d, QStringLiteral("sub_category"));
    m_subCategory = subCategory.isEmpty() ? QStringLiteral("individual") : subCategory;
    // The name can be stored under either of two keys, and "name" wins when both are filled.
    // payload() writes the same text back to both.
    const QString name = detailText(d, QStringLiteral("name"));
    setText(Text::Name, name.isEmpty() ? detailText(d, QStringLiteral("individual_name")) : name);
    textFrom(Text::CompanyName, "company_name");
    textFrom(Text::Designation, "designation");
    textFrom(Text::IntroducerName, "introducer_name");
    textFrom(Text::RidavCode, "ridav_code");
    dateFrom(DateField::Dob, Text::Dob, "dob");
    dateFrom(DateField::Incorporation, Text::IncorporationDate, "incorporation_date");
    textFrom(Text::Phone, "phone");
    textFrom(Text::AlternatePhone, "alternate_phone");
    textFrom(Text::Email, "email");
    // contact_name fills in when contact_person is blank; here blanks alone count as empty, unlike
    // the test for the name above.
    const QString contact = detailText(d, QStringLiteral("contact_person"));
    setText(Text::ContactPerson,
            contact.trimmed().isEmpty() ? detailText(d, QStringLiteral("contact_name")) : contact);
    const QString relation = detailText(d, QStringLiteral("relation"));
    m_relation = relation.isEmpty() ? QStringLiteral("SELF") : relation;
    textFrom(Text::PermAddress, "perm_address");
    textFrom(Text::PermState, "perm_state");
    textFrom(Text::PermStateCode, "perm_state_code");
    textFrom(Text::PermDistrict, "perm_district");
    textFrom(Text::PermCity, "perm_city");
    textFrom(Text::PermPincode, "perm_pincode");
    textFrom(Text::CommAddress, "comm_address");
    textFrom(Text::CommState, "comm_state");
    textFrom(Text::CommStateCode, "comm_state_code");
    textFrom(Text::CommDistrict, "comm_district");
    textFrom(Text::CommCity, "comm_city");
    textFrom(Text::CommPincode, "comm_pincode");
    // Only the flag is set here. The communication fields keep their stored texts until save()
    // copies the permanent address over them.
    m_commSame = detailFlag(d, QStringLiteral("comm_address_same"));
    textFrom(Text::Pan, "pan_no");
    textFrom(Text::Aadhaar, "aadhaar_no");
    textFrom(Text::Cin, "cin_no");
    textFrom(Text::Gst, "gst_no");
    textFrom(Text::Branch, "branch");
    textFrom(Text::AccountHolder, "account_holder_name");
    textFrom(Text::AccountNo, "account_no");
    textFrom(Text::Ifsc, "ifsc_code");
    m_accountType =
        indian_banks::canonicalAccountType(detailText(d, QStringLiteral("account_type")));
    const QString dpName = detailText(d, QStringLiteral("dp_name"));
    setText(Text::DpName,
            dpName.isEmpty() ? detailText(d, QStringLiteral("depository_name")) : dpName);
    textFrom(Text::DpId, "dp_id");
    idFrom(Id::Depository, "depository");
    textFrom(Text::DematClientId, "demat_client_id");
    textFrom(Text::LoginId, "login_id");
    textFrom(Text::EmergencyName, "emergency_contact_name");
    textFrom(Text::EmergencyPhone, "emergency_contact_no");
    m_isBa = detailFlag(d, QStringLiteral("is_ba"));
    m_isVendor = detailFlag(d, QStringLiteral("is_vendor"));
    m_isClient = detailFlag(d, QStringLiteral("is_client"));
    idFrom(Id::Rm, "rm_name");
    idFrom(Id::SalesManager, "sales_manager");
    idFrom(Id::AccountManager, "account_manager");
    idFrom(Id::ServiceManager, "service_manager");
    idFrom(Id::ReactivationExecutive, "reactivation_executive");

    // Runs on the same reply as the manager ids above, so the people it names can be found in the
    // user lists by those ids.
    pinPeople(d.value(QStringLiteral("people")));

    const QVariant canEdit = d.value(QStringLiteral("can_edit_document_status"));
    // Stricter than detailFlag(): only a real boolean true grants this, and text such as "true"
    // does not. save() uses it to decide whether to ask for the document status.
    m_canEditDocumentStatus = canEdit.typeId() == QMetaType::Bool && canEdit.toBool();
    const QVariant info = d.value(QStringLiteral("document_status_info"));
    // Anything but a map is treated as no information, and save() then opens the status question
    // with empty initial values and no options.
    m_documentStatusInfo = info.typeId() == QMetaType::QVariantMap
                               ? std::optional<QVariantMap>(info.toMap())
                               : std::nullopt;
    const QVariant pending = d.value(QStringLiteral("pending_edit"));
    m_pendingEdit = pending.typeId() == QMetaType::QVariantMap
                        ? std::optional<QVariantMap>(pending.toMap())
                        : std::nullopt;

    // The three associate values move together. A reply without associate_id leaves all of them,
    // so name and code cannot end up describing another id.
    if (d.contains(QStringLiteral("associate_id"))) {
        m_associateId = ClientOnboardingController::toInt(d.value(QStringLiteral("associate_id")));
        m_associateName = detailText(d, QStringLiteral("associate_name"));
        m_associateCode = detailText(d, QStringLiteral("associate_code"));
    }

    // Stored documents: server values only, never marked as picked here.
    for (const QString &key : documentKeys()) {
        // The key is not added to m_picked, which is what keeps filesToSend() from taking a server
        // value for a local path.
        if (!directIsNullish(d.value(key)))
            m_files.insert(key, detailText(d, key));
    }
    // The reply spells these two keys "aadhar" and the form spells them "aadhaar". They are
    // handled after the loop, so a value under the reply's spelling replaces one the loop has
    // stored.
    const QString kartaFront = detailText(d, QStringLiteral("karta_aadhar_front"));
    if (!kartaFront.isEmpty())
        m_files.insert(QStringLiteral("karta_aadhaar_front"), kartaFront);
    const QString kartaBack = detailText(d, QStringLiteral("karta_aadhar_back"));
    if (!kartaBack.isEmpty())
        m_files.insert(QStringLiteral("karta_aadhaar_back"), kartaBack);

    // Fills in a code only when the record has a state but no code, so a stored code is never
    // overwritten. It must come after the address fields are set above.
    if (text(Text::PermStateCode).trimmed().isEmpty() && !text(Text::PermState).trimmed().isEmpty())
        setText(Text::PermStateCode, state_codes::codeFor(text(Text::PermState).trimmed()));
    if (text(Text::CommStateCode).trimmed().isEmpty() && !text(Text::CommState).trimmed().isEmpty())
        setText(Text::CommStateCode, state_codes::codeFor(text(Text::CommState).trimmed()));
    emit stateChanged();
}

// Adds the people named in a record to both user lists, so that someone the loaded list lacks can
// still be shown by name. Entries already there are kept as they are, and a value that is not a
// list is ignored.
void DirectOnboardingController::pinPeople(const QVariant &people)
{
    if (people.typeId() != QMetaType::QVariantList)
        return;
    // Compares ids rather than names, so loading the same record again adds nothing. A list row
    // without a readable id matches nobody.
    const auto addTo = [](QList<QVariantMap> &list, const QVariantMap &entry) {
        for (const QVariantMap &u : list) {
            if (ClientOnboardingController::toInt(u.value(QStringLiteral("id"))) ==
                entry.value(QStringLiteral("id")).toLongLong())
                return;
        }
        list.append(entry);
    };
    for (const QVariant &item : people.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap person = item.toMap();
        bool ok = false;
        // Going through text accepts the id as a number or as a string, so 12 and " 12 " both give
        // 12. An entry with an empty or non-numeric id is skipped, because nothing could refer to
        // it.
        const qint64 personId =
            person.value(QStringLiteral("id")).toString().trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        QString name = person.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = person.value(QStringLiteral("username")).toString();
        // Both keys get the same text, so a reader of either one finds a label.
        const QVariantMap entry{{QStringLiteral("id"), personId},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("username"), name}};
        addTo(m_crmUsers, entry);
        addTo(m_salesManagers, entry);
    }
}

// ---- Request body

QVariant DirectOnboardingController::choiceValue(Choice field, Id idField) const
{
    // A chosen option wins over typed text. With no id the trimmed text is sent, and with neither
    // the field is an explicit null.
    if (const auto v = id(idField))
        return *v;
    const QString t = choiceText(field).trimmed();
    return t.isEmpty() ? directNull() : QVariant(t);
}

// Builds the request body from the current form. snapshot() reads the same list, so adding,
// removing or reordering a field here also changes what counts as an unsaved change. The associate
// id and the document status are not part of it; save() appends them.
QList<QPair<QString, QVariant>> DirectOnboardingController::payload() const
{
    const bool intro = isIntroducer();
    const bool assoc = isAssociate();
    const bool indiv = m_category == QLatin1String("individual");
    const bool nonIndiv = m_category == QLatin1String("non_individual");
    const bool customer = !intro;
    // Texts go out trimmed, and an empty one is sent as an empty string, whereas an unset id or
    // date below is sent as null.
    const auto t = [this](Text f) { return QVariant(text(f).trimmed()); };
    const auto idv = [this](Id f) {
        const auto v = id(f);
        return v ? QVariant(*v) : directNull();
    };
    const auto dv = [this](DateField f) {
        const auto v = date(f);
        return v ? QVariant(v->toString(Qt::ISODate)) : directNull();
    };
    // Cleaned again here because m_products can also be filled in other ways than from a stored
    // record. Codes A1 and B2 are sent as "A1,B2".
    QStringList products;
    for (const QString &p : m_products) {
        const QString code = p.trimmed().toUpper();
        if (!code.isEmpty())
            products.append(code);
    }
    // Trimmed before the emptiness test, so a password of blanks counts as not typed and is not
    // sent.
    const QString password = text(Text::LoginPassword).trimmed();

    QList<QPair<QString, QVariant>> out;
    // Fields of sections the form does not show for this type and category are left out.
    const auto add = [&out](const char *key, const QVariant &value, bool shown = true) {
        if (shown)
            out.append({QString::fromLatin1(key), value});
    };
    add("onboarding_type", m_type);
    add("products", products.join(QLatin1Char(',')), customer);
    add("category", m_category, customer);
    add("sub_category", m_subCategory, customer);
    // One text field feeds both name keys. Introducers send it whatever the category; other types
    // send it for an individual.
    add("name", t(Text::Name), intro || indiv);
    add("individual_name", t(Text::Name), intro || indiv);
    add("company_name", t(Text::CompanyName), customer && nonIndiv);
    add("designation", t(Text::Designation), customer);
    add("introducer_name", t(Text::IntroducerName), intro);
    add("ridav_code", t(Text::RidavCode));
    // Birth date and incorporation date follow the category, so a date left over from the other
    // category stays in the form but is not sent.
    add("dob", dv(DateField::Dob), intro || indiv);
    add("incorporation_date", dv(DateField::Incorporation), customer && nonIndiv);
    add("phone", t(Text::Phone));
    add("alternate_phone", t(Text::AlternatePhone), intro);
    add("email", t(Text::Email));
    add("contact_person", t(Text::ContactPerson), customer);
    add("contact_name", t(Text::ContactPerson), customer);
    // The contact e-mail and number repeat the main e-mail and phone; the form has no separate
    // fields for them.
    add("contact_email", t(Text::Email));
    add("contact_number", t(Text::Phone));
    add("relation", m_relation, customer);
    add("perm_address", t(Text::PermAddress));
    add("perm_state", t(Text::PermState));
    add("perm_state_code", t(Text::PermStateCode));
    add("perm_district", t(Text::PermDistrict));
    add("perm_city", t(Text::PermCity));
    add("perm_pincode", t(Text::PermPincode));
    add("comm_address", t(Text::CommAddress));
    add("comm_state", t(Text::CommState));
    add("comm_state_code", t(Text::CommStateCode));
    add("comm_district", t(Text::CommDistrict));
    add("comm_city", t(Text::CommCity));
    add("comm_pincode", t(Text::CommPincode));
    add("comm_address_same", m_commSame);
    add("pan_no", QVariant(text(Text::Pan).trimmed().toUpper()));
    add("aadhaar_no", t(Text::Aadhaar));
    // Left out only for a plain individual or an introducer. Category individual with sub-category
    // individual gives false, while individual with another sub-category, or non_individual, gives
    // true.
    const bool cinGst = customer && !(indiv && m_subCategory == QLatin1String("individual"));
    add("cin_no", t(Text::Cin), cinGst);
    add("gst_no", t(Text::Gst), cinGst);
    add("occupation", choiceValue(Choice::Occupation, Id::Occupation), customer);
    add("heard_from", choiceValue(Choice::HeardFrom, Id::HeardFrom), customer);
    add("record_status", idv(Id::RecordStatus));
    // These two belong to customers who are not associates, and the fields from partner_type on
    // belong to associates, so no single request carries both groups.
    add("operation_executive", idv(Id::OperationExecutive), customer && !assoc);
    add("reporting_structure", t(Text::ReportingStructure), customer && !assoc);
    add("partner_type", idv(Id::PartnerType), assoc);
    add("client_management", idv(Id::ClientManagement), assoc);
    add("grade", idv(Id::Grade), assoc);
    add("agreement_type", idv(Id::AgreementType), assoc);
    add("emergency_relation", idv(Id::EmergencyRelation), assoc);
    add("old_ba_code", t(Text::OldBaCode), assoc);
    add("client_type_choice", m_clientTypeChoice ? QVariant(*m_clientTypeChoice) : directNull(),
        assoc);
    add("bank_name", choiceValue(Choice::Bank, Id::Bank), customer);
    add("depository", idv(Id::Depository), customer);
    add("rm_name", idv(Id::Rm), customer);
    add("sales_manager", idv(Id::SalesManager), customer);
    add("service_manager", idv(Id::ServiceManager), customer);
    add("account_manager", idv(Id::AccountManager), customer);
    add("reactivation_executive", idv(Id::ReactivationExecutive), customer);
    add("branch", t(Text::Branch), customer);
    add("account_holder_name", t(Text::AccountHolder), customer);
    add("account_no", t(Text::AccountNo), customer);
    add("account_type", m_accountType, customer);
    add("ifsc_code", t(Text::Ifsc), customer);
    add("depository_name", t(Text::DpName), customer);
    add("dp_name", t(Text::DpName), customer);
    add("dp_id", t(Text::DpId), customer);
    add("demat_client_id", t(Text::DematClientId), customer);
    add("login_id", t(Text::LoginId), assoc);
    // Write-only: sent only when a new password was typed.
    add("login_password", password, assoc && !password.isEmpty());
    add("emergency_contact_name", t(Text::EmergencyName), assoc);
    add("emergency_contact_no", t(Text::EmergencyPhone), assoc);
    // Sent for all types with no condition, as they belong to no section that can be hidden.
    add("is_ba", m_isBa);
    add("is_vendor", m_isVendor);
    add("is_client", m_isClient);
    return out;
}

// Follows the order of offeredDocuments(). A file must be offered for the current form, picked on
// this machine and have a path, so one picked before the category changed is held back when that
// category no longer offers it.
QList<QPair<QString, QString>> DirectOnboardingController::filesToSend() const
{
    QList<QPair<QString, QString>> out;
    for (const QString &key : offeredDocuments()) {
        const QString path = m_files.value(key);
        if (isPickedHere(key) && !path.isEmpty())
            out.append({key, path});
    }
    return out;
}

// Turns the form into one string that can be compared with the baseline. Fields hidden for the
// current type are absent from payload(), so editing them alone is not seen as a change.
QString DirectOnboardingController::snapshot() const
{
    QStringList body;
    for (const auto &[key, value] : payload()) {
        body.append(key + QLatin1Char('=') +
                    (directIsNullish(value) ? QStringLiteral("<none>")
                                            : QString::fromLatin1(value.typeName()) +
                                                  QLatin1Char(':') + value.toString()));
    }
    QStringList files;
    // Takes all files, not just those to be sent, so removing a stored document also counts as a
    // change. QMap iterates in key order, so the order of picking does not matter.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        files.append(it.key() + QLatin1Char('=') + it.value());
    // The associate is added separately because payload() does not carry it.
    const QString associate =
        m_associateId ? QString::number(*m_associateId) : QStringLiteral("<none>");
    return body.join(QLatin1Char('\n')) + QLatin1Char('|') + associate + QLatin1Char('|') +
           files.join(QLatin1Char('\n'));
}

bool DirectOnboardingController::hasUnsavedChanges() const
{
    // Until a baseline has been taken there is nothing to compare with, and the form counts as
    // unchanged.
    return m_baseline && snapshot() != *m_baseline;
}

// Empties the form after a create. The onboarding type, products and account type are not touched,
// nor are the text fields listed in kept.
void DirectOnboardingController::clearForm()
{
    static const QSet<Text> kept{Text::IntroducerName, Text::RidavCode, Text::DpName,
                                 Text::AssociateSearch, Text::CustomerSearch};
    // Works on a copy of the keys, because setText() may change m_texts and that would upset a
    // loop running over the hash itself.
    const QList<Text> fields = m_texts.keys();
    for (const Text field : fields) {
        if (!kept.contains(field))
            setText(field, QString());
    }
    m_ids.clear();
    m_choiceTexts.clear();
    m_dates.clear();
    m_category = QStringLiteral("individual");
    m_subCategory = QStringLiteral("individual");
    m_relation = QStringLiteral("SELF");
    m_commSame = false;
    m_clientTypeChoice.reset();
    m_associateId.reset();
    m_associateName.clear();
    m_associateCode.clear();
    m_files.clear();
    m_picked.clear();
    emit stateChanged();
}

// ---- Saving

namespace {

// Gives the found record only if the PAN is onboarded as the wanted type. For CLIENT, an answer of
// "client" or one marked as both matches, while ASSOCIATE alone gives nothing. The arguments are
// taken by value because a coroutine outlives the caller's temporaries.
QCoro::Task<std::optional<QJsonObject>> panOnboardedAs(QString pan, QString type)
{
    const QVariantMap answer = co_await ClientService::searchPan(pan);
    if (!answer.value(QStringLiteral("exists")).toBool())
        co_return std::nullopt;
    const bool both = answer.value(QStringLiteral("both")).toBool();
    const QString existing = answer.value(QStringLiteral("type")).toString().trimmed().toUpper();
    if (!both && existing != type)
        co_return std::nullopt;
    co_return QJsonObject::fromVariantMap(answer);
}

// Wraps the look-up in the result form the send guard expects from a check step. The task is named
// before it is awaited, for the reason given in loadDetail().
QCoro::Task<send::CheckResult> directOnboardedAs(QString pan, QString type)
{
    QCoro::Task<std::optional<QJsonObject>> lookUp = panOnboardedAs(pan, type);
    co_return co_await onboarding_send::foundOf(std::move(lookUp));
}

} // namespace

// Checks come first, then the status question, then copies of the data are handed to the send
// guard. The tests that need no answer from the user run before the question, so nobody answers it
// for a form that would be refused.
QCoro::Task<> DirectOnboardingController::save(QWidget *context)
{
    const auto alive = m_alive;
    // Refuses a second send while one is running, and a send of fields that are still being filled
    // from the record.
    if (isSaving() || m_loading)
        co_return;
    if (isCreate()) {
        // Without a finished PAN search the two tests below would read default flags and let an
        // existing customer through.
        if (!m_panSearched) {
            showError(QStringLiteral("Please search PAN before submitting"));
            co_return;
        }
        // Tested before the single-type case because nothing is left to offer here, while the next
        // message names the types still allowed.
        if (m_panBoth) {
            showError(QStringLiteral("This PAN is already onboarded as both a Client and an "
                                     "Associate. It cannot be onboarded again."));
            co_return;
        }
        const QStringList allowed = allowedOnboardTypes();
        if (m_panExists && !allowed.contains(m_type)) {
            showError(QStringLiteral("This PAN is already onboarded as %1. You can onboard as %2 "
                                     "instead.")
                          .arg(m_panExistingType.value_or(QStringLiteral("record")),
                               allowed.join(QStringLiteral(" / "))));
            co_return;
        }
    }
    // The validator is optional. The signal goes out before the message, so the screen can scroll
    // to the field the message speaks of.
    if (m_validator && !m_validator()) {
        emit invalidFields();
        showError(QStringLiteral("Please correct the highlighted field(s) before submitting"));
        co_return;
    }
    // Introducers are exempt, since payload() sends no products for them.
    if (!isIntroducer() && m_products.isEmpty()) {
        showError(QStringLiteral("Select at least one product"));
        co_return;
    }
    std::optional<QVariantMap> status;
    // Asked only when editing an associate whose record allows it. The asker must have been set by
    // then, since calling an empty std::function throws.
    if (!isCreate() && isAssociate() && m_canEditDocumentStatus) {
        const QVariantMap info = m_documentStatusInfo.value_or(QVariantMap());
        QStringList options;
        for (const QVariant &o : info.value(QStringLiteral("options")).toList())
            options.append(o.toString());
        status = co_await m_statusAsker(context, info, options);
        // Cancelling gives no value and ends the save with nothing sent and the form unchanged.
        if (!*alive || !status)
            co_return;
    }
    // Must come before payload() is built, or the request would carry an old communication address
    // next to comm_address_same. Doing it after the question means a cancelled save leaves the
    // address alone.
    if (m_commSame)
        copyPermanentToCommunication();

    ClientService::Fields fields = payload();
    // Added only for an associate's client, so an associate chosen before the type was changed is
    // not sent.
    if (isAssociateClient() && m_associateId)
        fields.append({QStringLiteral("associate_id"), *m_associateId});
    if (status) {
        // The list is flattened to comma-separated text, as with products; an empty list is sent
        // as an empty string, so the key is still present.
        QStringList missing;
        for (const QVariant &m : status->value(QStringLiteral("missing_documents")).toList())
            missing.append(m.toString());
        fields.append(
            {QStringLiteral("document_status"), status->value(QStringLiteral("document_status"))});
        fields.append({QStringLiteral("missing_documents"), missing.join(QLatin1Char(','))});
        fields.append({QStringLiteral("document_remarks"),
                       status->value(QStringLiteral("document_remarks"))});
    }
    const ClientService::Files files = filesToSend();
    const bool create = isCreate();
    // Zero fills in when no id was given; a create does not use it.
    const qint64 id = m_customerId.value_or(0);
    const QString type = m_type;
    // Everything is captured by value, so the step sends the form as it was when save was pressed
    // and does not touch the controller, even if fields change meanwhile. The key is passed on for
    // a create only.
    const send::SendStep step = [create, fields, files, id, type](QString key) {
        QCoro::Task<QVariantMap> call =
            create ? ClientService::createDirectOnboarding(fields, files, key)
                   : ClientService::updateDirectOnboarding(fields, files, id, type);
        return send::outcomeOf(std::move(call));
    };
    // A create that got no answer is looked up by its PAN: onboarded now as this type.
    send::CheckStep check;
    // In upper case like the pan_no sent in the body, so the check looks for the same PAN that was
    // submitted.
    const QString pan = text(Text::Pan).trimmed().toUpper();
    // An edit, or a create without a PAN, leaves the check empty, as there is nothing to look the
    // result up by.
    if (create && !pan.isEmpty())
        check = [pan, type]() { return directOnboardedAs(pan, type); };
    // Taken from the same copies the step sends, so it describes exactly this request, including
    // the associate and status fields appended above.
    const QByteArray fingerprint = onboarding_send::fingerprint(fields, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // After a failed send the fields and the baseline stay as they were, so the entries are still
    // there and still count as unsaved.
    if (!*alive || !outcome.ok())
        co_return;
    saved(outcome.reply.toVariantMap(), outcome.confirmedByCheck);
}

// Finishes a successful send. A create empties the form for the next customer and stays open; an
// edit keeps its fields and asks the screen to close.
void DirectOnboardingController::saved(const QVariantMap &reply, bool confirmedByCheck)
{
    const QString label = OnboardingTypeOptions::label(m_type);
    m_send->reset();
    if (isCreate()) {
        QString code;
        // The first filled code wins, in this order: a reply with an empty client_code and a
        // ba_code of X1 shows X1.
        for (const char *key : {"client_code", "ba_code", "introducer_code"}) {
            code = reply.value(QString::fromLatin1(key)).toString();
            if (!code.isEmpty())
                break;
        }
        // Clear first and take the baseline second, so the emptied form counts as unchanged; the
        // other way round it would at once appear to have unsaved changes.
        clearForm();
        m_baseline = snapshot();
        emit scrollToTopRequested();
        // When the create was confirmed by the PAN check, the reply is the look-up's answer and
        // its message is not about this save, so the built-in wording is used.
        const QString msg =
            confirmedByCheck ? QString() : reply.value(QStringLiteral("message")).toString();
        if (!msg.trimmed().isEmpty())
            showSuccess(msg);
        else if (!code.isEmpty())
            showSuccess(QStringLiteral("%1 created successfully (%2)").arg(label, code));
        else
            showSuccess(QStringLiteral("%1 created successfully").arg(label));
        return;
    }
    // The new baseline must be in place before closeRequested is emitted, or a screen that asks
    // hasUnsavedChanges() on closing would find the saved edits.
    m_baseline = snapshot();
    const QString msg = reply.value(QStringLiteral("message")).toString();
    showSuccess(msg.trimmed().isEmpty() ? QStringLiteral("%1 updated successfully").arg(label)
                                        : msg);
    emit closeRequested(true);
}

// ---- Edit-mode customer search

void DirectOnboardingController::customerSearchTyped(const QString &text)
{
    m_pendingSearch = text;
    // Starting a running QTimer begins its interval again, so text replaced within the wait is
    // never searched.
    m_searchTimer->start();
}

// Runs one search and lets only the newest one change the results, since answers can arrive out of
// order.
QCoro::Task<> DirectOnboardingController::searchCustomer(QString text)
{
    const auto alive = m_alive;
    // Raised even when the query turns out empty, so clearing the box also discards an answer
    // still on its way. If search 4 answers after search 5 has started, 4 no longer equals the
    // counter and is dropped.
    const quint64 generation = ++m_customerSearchGeneration;
    QString query = text.trimmed();
    // A PAN-only user sends a whole PAN and nothing else.
    if (m_panOnlySearch) {
        // "abcde1234f" becomes ABCDE1234F and is sent. A part such as "abcde" is emptied and takes
        // the branch below, which clears the results without a request.
        query = query.toUpper();
        if (!directPanPattern().match(query).hasMatch())
            query.clear();
    }
    if (query.isEmpty()) {
        m_customerResults.clear();
        m_searchingCustomers = false;
        emit stateChanged();
        co_return;
    }
    m_searchingCustomers = true;
    emit stateChanged();
    try {
        // A free search sends the text as typed; the trimmed copy served only to tell whether it
        // was blank. A PAN-only search sends the normalised PAN.
        const QList<QVariantMap> rows = co_await ClientService::searchCustomers(
            m_panOnlySearch ? query : text, QStringLiteral("onboarding_edit"));
        if (!*alive || generation != m_customerSearchGeneration)
            co_return;
        m_customerResults = rows;
    } catch (const std::exception &e) {
        // The failure of an outdated search is dropped without a message, as a newer search has
        // taken its place.
        if (!*alive || generation != m_customerSearchGeneration)
            co_return;
        // Results of the previous search stay in the list after a failure.
        showError(app_messages::describeApiError(e));
    }
    // An outdated search returns before this point, so the flag stays set while a newer one is
    // still running.
    m_searchingCustomers = false;
    emit stateChanged();
}

// Opens a found customer for editing by way of a signal; this controller's own id is const, so it
// cannot switch to another record itself.
void DirectOnboardingController::selectCustomer(const QVariantMap &row)
{
    const QVariant idValue = row.value(QStringLiteral("id"));
    // An id given as text is refused even when it looks like a number: "42" shows the error
    // instead of opening a record.
    const std::optional<qint64> customer = idValue.typeId() == QMetaType::QString
                                               ? std::nullopt
                                               : ClientOnboardingController::toInt(idValue);
    if (!customer) {
        showError(QStringLiteral("Invalid customer id"));
        return;
    }
    // The type is put in upper case to match the form in which the type checks compare it.
    emit openEditRequested(row.value(QStringLiteral("type")).toString().trimmed().toUpper(),
                           *customer);
}
