#include "features/clients/models/associate_onboarding_controller.h"
#include "core/utils/date_utils.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/onboarding_options.h"
#include "features/clients/models/onboarding_values.h"

#include "core/utils/upload_files.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/clients/models/client_onboarding_controller.h"
#include "features/crm_client/services/client_service.h"

namespace {

using AOC = AssociateOnboardingController;
using AT = AssociateOnboardingController::Text;
using AI = AssociateOnboardingController::Id;

bool assocNullish(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

std::optional<QDate> assocDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Record key of every text loaded from the associate map, in load order.
const QList<QPair<AT, const char *>> &assocTextKeys()
{
    static const QList<QPair<AT, const char *>> keys{
        {AT::IndividualName, "individual_name"},
        {AT::CompanyName, "company_name"},
        {AT::ContactName, "contact_name"},
        {AT::ContactEmail, "contact_email"},
        {AT::ContactNumber, "contact_number"},
        {AT::Pan, "pan_no"},
        {AT::Aadhaar, "aadhaar_no"},
        {AT::Cin, "cin_no"},
        {AT::Gst, "gst_no"},
        {AT::Designation, "designation"},
        {AT::IntroducerName, "introducer_name"},
        {AT::OldBaCode, "old_ba_code"},
        {AT::DepositoryName, "depository_name"},
        {AT::DpId, "dp_id"},
        {AT::DematClientId, "demat_client_id"},
        {AT::AccountNo, "account_no"},
        {AT::Ifsc, "ifsc_code"},
        {AT::Branch, "branch"},
        {AT::AccountHolder, "account_holder_name"},
        {AT::EmergencyContactName, "emergency_contact_name"},
        {AT::EmergencyContactNo, "emergency_contact_no"},
        {AT::LoginId, "login_id"},
    };
    return keys;
}

const QStringList &assocPeopleKeys()
{
    static const QStringList keys{
        QStringLiteral("rm"), QStringLiteral("account_manager"), QStringLiteral("service_manager"),
        QStringLiteral("reactivation_executive"), QStringLiteral("sales_persons")};
    return keys;
}

} // namespace

AssociateOnboardingController::AssociateOnboardingController(qint64 leadId, bool reviewMode,
                                                             QObject *parent)
    : LeadOnboardingController(leadId, reviewMode, QStringLiteral("the associate"), parent),
      m_address(new AssociateAddressBlock(AssociateAddressBlock::OnDistrict::KeepPincode,
                                          AssociateAddressBlock::OnSame::TextsOnly, this))
{
    connect(m_address, &AssociateAddressBlock::changed, this, &AOC::stateChanged);
}

AssociateOnboardingController::~AssociateOnboardingController()
{
    *m_alive = false;
}

QString AssociateOnboardingController::tagFor(qint64 leadId)
{
    return QString::number(leadId);
}

const QStringList &AssociateOnboardingController::documentKeys()
{
    static const QStringList keys{QStringLiteral("pan_file"),
                                  QStringLiteral("aadhaar_front"),
                                  QStringLiteral("aadhaar_back"),
                                  QStringLiteral("bank_proof"),
                                  QStringLiteral("cml_file"),
                                  QStringLiteral("agreement_file"),
                                  QStringLiteral("registration_proof"),
                                  QStringLiteral("incorporation_certificate"),
                                  QStringLiteral("address_proof"),
                                  QStringLiteral("karta_aadhaar_front"),
                                  QStringLiteral("karta_aadhaar_back"),
                                  QStringLiteral("moa_file"),
                                  QStringLiteral("aoa_file"),
                                  QStringLiteral("gst_file"),
                                  QStringLiteral("cin_file")};
    return keys;
}

QVariantList AssociateOnboardingController::occupationItems()
{
    static const QVariantList items =
        lms_onboarding_choices::numbered(lms_onboarding_choices::occupations());
    return items;
}

QVariantMap AssociateOnboardingController::staticDropdowns()
{
    static const QVariantMap lists{
        {QStringLiteral("occupation"), occupationItems()},
        {QStringLiteral("heard_from"),
         lms_onboarding_choices::numbered({"Google", "Social Media", "Reference", "Other"})},
        {QStringLiteral("account_type"), lms_onboarding_choices::numbered({"Saving", "Current"})},
        {QStringLiteral("grade"),
         lms_onboarding_choices::numbered({"Grade A", "Grade B", "Grade C", "Grade D"})},
        {QStringLiteral("record_status"),
         lms_onboarding_choices::numbered({"Active", "Inactive", "Debar"})},
    };
    return lists;
}

QVariantMap AssociateOnboardingController::removeDuplicates(const QVariantMap &lists)
{
    QVariantMap out;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QSet<QString> seen;
        QVariantList kept;
        for (const QVariant &o : it.value().toList()) {
            const QVariant id = o.toMap().value(QStringLiteral("id"));
            const std::optional<qint64> n = toInt(id);
            const QString key =
                n ? QString::number(*n) : (assocNullish(id) ? QString() : id.toString());
            if (seen.contains(key))
                continue;
            seen.insert(key);
            kept.append(o);
        }
        out.insert(it.key(), kept);
    }
    return out;
}

// ---- Observable values

void AssociateOnboardingController::setText(Text field, const QString &value)
{
    if (m_texts.value(field) == value)
        return;
    m_texts.insert(field, value);
    emit textChanged(field);
}

void AssociateOnboardingController::setId(Id field, std::optional<qint64> value)
{
    if (m_ids.value(field) == value)
        return;
    m_ids.insert(field, value);
    emit stateChanged();
}

QString AssociateOnboardingController::getNameLabel() const
{
    if (isIndividual())
        return QStringLiteral("Full Name as per PAN Card");
    if (m_subCategory == QLatin1String("huf"))
        return QStringLiteral("HUF Name");
    if (m_subCategory == QLatin1String("partnership"))
        return QStringLiteral("Partnership Firm Name");
    if (m_subCategory == QLatin1String("corporation"))
        return QStringLiteral("Company Name as per PAN Card");
    return QStringLiteral("Name");
}

QString AssociateOnboardingController::name() const
{
    return isIndividual() ? text(Text::IndividualName) : text(Text::CompanyName);
}

void AssociateOnboardingController::onCategoryChanged(const std::optional<QString> &category)
{
    if (!category)
        return;
    m_category = *category;
    m_subCategory = *category == QLatin1String("individual") ? QStringLiteral("individual")
                                                             : QStringLiteral("huf");
    emit stateChanged();
}

void AssociateOnboardingController::setSubCategory(const QString &subCategory)
{
    m_subCategory = subCategory;
    emit stateChanged();
}

void AssociateOnboardingController::setClientTypeChoice(const QString &choice)
{
    m_clientTypeChoice = choice;
    emit stateChanged();
}

void AssociateOnboardingController::setObscurePassword(bool obscure)
{
    m_obscurePassword = obscure;
    emit stateChanged();
}

std::optional<QDate> AssociateOnboardingController::date(DateField field) const
{
    return field == DateField::Dob ? m_dob : m_incorporationDate;
}

void AssociateOnboardingController::setDate(DateField field, std::optional<QDate> value)
{
    (field == DateField::Dob ? m_dob : m_incorporationDate) = value;
    emit stateChanged();
}

QCoro::Task<> AssociateOnboardingController::pickDate(QWidget *context, DateField field)
{
    const auto alive = m_alive;
    const QDate today = date_utils::todayIst();
    const QDate first(1900, 1, 1);
    const QDate last(2100, 1, 1);
    QCoro::Task<std::optional<QDate>> dialog = date_pick::pickDate(context, today, first, last);
    const std::optional<QDate> picked = co_await dialog;
    if (*alive && picked)
        setDate(field, picked);
}

void AssociateOnboardingController::toggleProduct(const QString &code)
{
    const QString upper = code.toUpper();
    if (m_selectedProducts.contains(upper))
        m_selectedProducts.removeAll(upper);
    else
        m_selectedProducts.append(upper);
    emit stateChanged();
}

QCoro::Task<json::ListResult<QVariantMap>>
AssociateOnboardingController::searchIntroducers(QString text)
{
    QCoro::Task<json::ListResult<QVariantMap>> search = ClientService::searchIntroducers(text);
    co_return co_await search;
}

void AssociateOnboardingController::pickIntroducer(const QVariantMap &row)
{
    m_ids.insert(Id::Introducer, toInt(row.value(QStringLiteral("id"))));
    m_selectedIntroducer = row;
    const QVariant name = row.value(QStringLiteral("name"));
    setText(Text::IntroducerName, assocNullish(name) ? QString() : name.toString());
    emit stateChanged();
}

void AssociateOnboardingController::clearIntroducer()
{
    m_ids.insert(Id::Introducer, std::nullopt);
    m_selectedIntroducer.reset();
    emit stateChanged();
}

// ---- Documents

void AssociateOnboardingController::pickFailed(const QString &error)
{
    emit notice(Notice::Error, QStringLiteral("Error"), error);
}

// ---- Loading

QCoro::Task<> AssociateOnboardingController::load()
{
    const auto alive = m_alive;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    m_loadError.clear();
    const bool listsLoaded = co_await loadDropdowns();
    if (!*alive)
        co_return;
    if (!listsLoaded)
        emit notice(Notice::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Some dropdown lists could not be loaded"));
    co_await loadRecord();
    if (!*alive)
        co_return;
    QCoro::Task<> states = m_address->loadStates();
    co_await states;
    if (*alive && generation == m_loadGeneration) {
        emit stateChanged();
        setLoading(false);
    }
}

namespace {

// The people lists from the users; why they could not be loaded, empty when they were.
QCoro::Task<QString> loadPeopleLists(QVariantMap *lists)
{
    try {
        const QList<QVariantMap> users = co_await ClientService::fetchCRMUsers();
        QVariantList people;
        for (const QVariantMap &u : users) {
            const QVariant name = u.value(QStringLiteral("name"));
            people.append(
                QVariantMap{{QStringLiteral("id"), u.value(QStringLiteral("id"))},
                            {QStringLiteral("value"),
                             assocNullish(name) ? u.value(QStringLiteral("username")) : name}});
        }
        for (const char *key :
             {"rm", "account_manager", "service_manager", "reactivation_executive"})
            lists->insert(QString::fromLatin1(key), people);
        co_return QString();
    } catch (const std::exception &e) {
        co_return app_messages::userErrorText(e);
    }
}

} // namespace

QCoro::Task<> AssociateOnboardingController::retryPeople()
{
    if (m_peopleLoading)
        co_return;
    const auto alive = m_alive;
    m_peopleLoading = true;
    emit stateChanged();
    QVariantMap lists;
    QCoro::Task<QString> loading = loadPeopleLists(&lists);
    const QString failure = co_await std::move(loading);
    if (!*alive)
        co_return;
    m_peopleLoading = false;
    m_peopleFailure = failure;
    if (failure.isEmpty()) {
        for (auto it = lists.cbegin(); it != lists.cend(); ++it)
            m_dropdowns.insert(it.key(), it.value());
        m_dropdowns = removeDuplicates(m_dropdowns);
        pinPeople(m_recordPeople);
        // A manager the record names that was not listed without the people is now.
        for (const StoredPerson &p : std::as_const(m_storedPeople))
            if (!m_ids.value(p.field))
                setSafeDropdownValue(p.field, p.raw, p.listKey);
    }
    emit stateChanged();
}

QCoro::Task<bool> AssociateOnboardingController::loadDropdowns()
{
    const auto alive = m_alive;
    bool ok = true;
    QVariantMap lists;
    m_optionsSkipped = 0;
    try {
        const QVariantMap got = co_await ClientService::fetchDropdowns();
        m_optionsSkipped = onboarding_options::mergeReadable(lists, got);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!*alive)
        co_return ok;
    const QVariantMap fixed = staticDropdowns();
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
        if (lists.value(it.key()).toList().isEmpty())
            lists.insert(it.key(), it.value());
    }
    QCoro::Task<QString> loadingPeople = loadPeopleLists(&lists);
    const QString peopleFailure = co_await std::move(loadingPeople);
    if (!*alive)
        co_return ok;
    m_peopleFailure = peopleFailure;
    if (!peopleFailure.isEmpty())
        ok = false;
    m_dropdowns = removeDuplicates(lists);
    emit stateChanged();
    co_return ok;
}

QCoro::Task<> AssociateOnboardingController::loadRecord()
{
    const auto alive = m_alive;
    try {
        QCoro::Task<QVariantMap> fetch = ClientService::fetchAssociateMaster(m_leadId);
        const QVariantMap reply = co_await fetch;
        if (!*alive)
            co_return;
        applyRecord(reply);
    } catch (const std::exception &) {
        if (!*alive)
            co_return;
        m_loadError = QStringLiteral("Failed to load associate data");
        emit notice(Notice::Error, QStringLiteral("Error"), m_loadError);
        emit stateChanged();
        co_return;
    }
    co_await m_address->preload();
}

void AssociateOnboardingController::applyRecord(const QVariantMap &reply)
{
    const QVariant sales = reply.value(QStringLiteral("sales_person_dropdown"));
    if (sales.typeId() == QMetaType::QVariantList)
        m_dropdowns.insert(QStringLiteral("sales_persons"), sales);
    m_recordPeople = reply.value(QStringLiteral("people"));
    pinPeople(m_recordPeople);

    QStringList products;
    for (const QVariant &p : reply.value(QStringLiteral("products")).toList()) {
        const QString code = p.toString().trimmed().toUpper();
        if (!code.isEmpty())
            products.append(code);
    }
    if (!products.isEmpty())
        m_selectedProducts = products;

    const QVariant lead = reply.value(QStringLiteral("lead"));
    if (lead.typeId() == QMetaType::QVariantMap) {
        const QVariantMap l = lead.toMap();
        for (const char *key : {"name", "mobile", "email", "source", "client_type"})
            m_lead.insert(QString::fromLatin1(key),
                          onboarding_values::storedText(l, QString::fromLatin1(key)));
    }
    emit stateChanged();

    const QVariant associate = reply.value(QStringLiteral("associate"));
    if (associate.typeId() == QMetaType::QVariantMap) {
        m_recordExists = true;
        applyAssociate(associate.toMap(), reply.value(QStringLiteral("introducer")));
    }
}

void AssociateOnboardingController::applyAssociate(const QVariantMap &a, const QVariant &introducer)
{
    const auto val = [&a](const char *key) { return a.value(QString::fromLatin1(key)); };
    const auto has = [&a](const char *key) { return a.contains(QString::fromLatin1(key)); };
    m_category = has("category") ? onboarding_values::storedText(a, QStringLiteral("category"))
                                 : QStringLiteral("individual");
    m_subCategory = has("sub_category")
                        ? onboarding_values::storedText(a, QStringLiteral("sub_category"))
                        : QStringLiteral("individual");
    setText(Text::SalesPersonName,
            onboarding_values::storedText(a, QStringLiteral("sales_person_name")));
    if (has("sales_manager"))
        m_ids.insert(Id::SalesManager, toInt(val("sales_manager")));
    m_ids.insert(Id::ServiceManager, toInt(val("service_manager")));
    if (!m_ids.value(Id::SalesManager) && has("sales_person_name")) {
        for (const QVariant &o : options(QStringLiteral("sales_persons"))) {
            if (o.toMap().value(QStringLiteral("value")).toString() ==
                text(Text::SalesPersonName)) {
                m_ids.insert(Id::SalesManager, toInt(o.toMap().value(QStringLiteral("id"))));
                break;
            }
        }
    }
    for (const auto &[field, key] : assocTextKeys())
        setText(field, onboarding_values::storedText(a, QString::fromLatin1(key)));
    m_ids.insert(Id::Introducer, toInt(val("introducer")));
    if (introducer.typeId() == QMetaType::QVariantMap)
        m_selectedIntroducer = introducer.toMap();
    const QString choice = onboarding_values::storedText(a, QStringLiteral("client_type_choice"));
    m_clientTypeChoice = choice;
    if (has("record_status"))
        m_ids.insert(Id::RecordStatus,
                     toInt(onboarding_values::storedText(a, QStringLiteral("record_status"))));
    m_dob = assocDate(onboarding_values::storedText(a, QStringLiteral("dob")));
    m_incorporationDate =
        assocDate(onboarding_values::storedText(a, QStringLiteral("incorporation_date")));
    m_address->apply(a);
    m_alsoVendor = val("is_vendor").typeId() == QMetaType::Bool && val("is_vendor").toBool();
    m_alsoClient = val("is_client").typeId() == QMetaType::Bool && val("is_client").toBool();

    setSafeDropdownValue(Id::Occupation, val("occupation"), QStringLiteral("occupation"));
    setSafeDropdownValue(Id::PartnerType, val("partner_type"), QStringLiteral("partner_type"));
    setSafeDropdownValue(Id::ClientManagement, val("client_management"),
                         QStringLiteral("client_management"));
    setSafeDropdownValue(Id::Relation, val("relation"), QStringLiteral("relation"));
    setSafeDropdownValue(Id::EmergencyRelation, val("emergency_relation"),
                         QStringLiteral("relation"));
    setSafeDropdownValue(Id::Grade, val("grade"), QStringLiteral("grade"));
    setSafeDropdownValue(Id::HeardFrom,
                         has("how_heard") && !assocNullish(val("how_heard")) ? val("how_heard")
                                                                             : val("heard_from"),
                         QStringLiteral("heard_from"));
    setSafeDropdownValue(Id::AgreementType, val("agreement_type"), QStringLiteral("agreement"));
    m_storedPeople = {
        {Id::Rm, val("rm_name"), QStringLiteral("rm")},
        {Id::AccountManager, val("account_manager"), QStringLiteral("account_manager")},
        {Id::ReactivationExecutive, val("reactivation_executive"),
         QStringLiteral("reactivation_executive")}};
    for (const StoredPerson &p : std::as_const(m_storedPeople))
        setSafeDropdownValue(p.field, p.raw, p.listKey);
    setSafeDropdownValue(Id::Bank, val("bank_name"), QStringLiteral("client_bank"));
    setSafeDropdownValue(Id::AccountType, val("bank_account_type"), QStringLiteral("account_type"));

    // Stored documents are references on the server; nothing here is read from disk.
    m_files.clear();
    m_picked.clear();
    for (const QString &key : documentKeys()) {
        const QString ref = onboarding_values::storedText(a, key);
        if (!ref.isEmpty())
            m_files.insert(key, ref);
    }
    emit stateChanged();
}

void AssociateOnboardingController::setSafeDropdownValue(Id field, const QVariant &raw,
                                                         const QString &listKey)
{
    const std::optional<qint64> value = toInt(raw);
    bool listed = false;
    if (value) {
        for (const QVariant &o : options(listKey)) {
            if (toInt(o.toMap().value(QStringLiteral("id"))) == value) {
                listed = true;
                break;
            }
        }
    }
    m_ids.insert(field, listed ? value : std::nullopt);
}

void AssociateOnboardingController::pinPeople(const QVariant &people)
{
    if (people.typeId() != QMetaType::QVariantList)
        return;
    for (const QString &key : assocPeopleKeys()) {
        QVariantList list = options(key);
        for (const QVariant &p : people.toList()) {
            if (p.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap person = p.toMap();
            const std::optional<qint64> pid = toInt(person.value(QStringLiteral("id")));
            if (!pid)
                continue;
            if (holdsOption(list, *pid))
                continue;
            QVariant label = person.value(QStringLiteral("name"));
            if (assocNullish(label))
                label = person.value(QStringLiteral("value"));
            list.append(QVariantMap{
                {QStringLiteral("id"), *pid},
                {QStringLiteral("value"), assocNullish(label) ? QString() : label.toString()}});
        }
        m_dropdowns.insert(key, list);
    }
    emit stateChanged();
}
