#include "features/clients/models/client_onboarding_controller.h"
#include "core/utils/date_utils.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/onboarding_options.h"

#include "core/app_error.h"
#include "core/geo/indian_banks.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/clients/models/onboarding_address_texts.h"
#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/models/state_codes.h"
#include "features/crm_client/services/client_service.h"
#include "features/masters/vendor/vendor_service.h"

#include <QTimer>
#include <vector>

namespace {

using Ctl = ClientOnboardingController;

bool isNullish(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Any value as text; null gives the empty text, whole numbers are written without decimals.
QString asText(const QVariant &v)
{
    if (isNullish(v))
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// A value that must be a JSON string; a missing one gives the empty text.
QString strictText(const QVariantMap &m, const QString &key)
{
    if (!m.contains(key))
        return {};
    const QVariant v = m.value(key);
    if (v.typeId() != QMetaType::QString)
        throw AppError(QStringLiteral("Unexpected value of \"%1\"").arg(key));
    return v.toString();
}

QVariant firstPresent(const QVariantMap &m, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (m.contains(key) && !isNullish(m.value(key)))
            return m.value(key);
    }
    return {};
}

const QStringList &peopleKeys()
{
    static const QStringList keys{QStringLiteral("client_rm"), QStringLiteral("sales_persons"),
                                  QStringLiteral("client_service_manager"),
                                  QStringLiteral("client_account_manager"),
                                  QStringLiteral("client_reactivation_executive")};
    return keys;
}

const QStringList &recordDocumentKeys()
{
    static const QStringList keys{QStringLiteral("pan_file"),
                                  QStringLiteral("aadhaar_front"),
                                  QStringLiteral("aadhaar_back"),
                                  QStringLiteral("bank_proof"),
                                  QStringLiteral("cml_file"),
                                  QStringLiteral("registration_certificate"),
                                  QStringLiteral("registration_proof"),
                                  QStringLiteral("address_proof"),
                                  QStringLiteral("incorporation_certificate"),
                                  QStringLiteral("board_resolution"),
                                  QStringLiteral("karta_aadhar_front"),
                                  QStringLiteral("karta_aadhar_back"),
                                  QStringLiteral("moa_file"),
                                  QStringLiteral("aoa_file"),
                                  QStringLiteral("gst_file")};
    return keys;
}

} // namespace

ClientOnboardingController::ClientOnboardingController(qint64 leadId, QString product,
                                                       bool reviewMode, QObject *parent)
    : LeadOnboardingController(leadId, reviewMode, QStringLiteral("the client record"), parent),
      m_product(std::move(product))
{
    m_dropdowns = staticDropdowns();
    const QString code = m_product.trimmed().toUpper();
    if (!code.isEmpty())
        m_selectedProducts.append(code);
}

ClientOnboardingController::~ClientOnboardingController()
{
    *m_alive = false;
}

QString ClientOnboardingController::tagFor(qint64 leadId)
{
    return QStringLiteral("onboarding_") + QString::number(leadId);
}

QVariantMap ClientOnboardingController::staticDropdowns()
{
    static const QVariantMap lists{
        {QStringLiteral("client_occupation"),
         lms_onboarding_choices::numbered(lms_onboarding_choices::occupations())},
        {QStringLiteral("client_heard_from"),
         lms_onboarding_choices::numbered(lms_onboarding_choices::howHeard())},
    };
    return lists;
}

const QStringList &ClientOnboardingController::relationLabels()
{
    return lms_onboarding_choices::relations();
}

QString ClientOnboardingController::relationOption(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return QStringLiteral("SELF");
    for (const QString &label : relationLabels()) {
        if (label.compare(text, Qt::CaseInsensitive) == 0)
            return label;
    }
    return text;
}

QString ClientOnboardingController::documentLabel(const QString &key)
{
    return QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

QString ClientOnboardingController::clientName() const
{
    return isIndividual() ? text(Text::Name) : text(Text::CompanyName);
}

void ClientOnboardingController::setText(Text field, const QString &value)
{
    if (m_texts.value(field) == value)
        return;
    m_texts.insert(field, value);
    emit textChanged(field);
}

void ClientOnboardingController::setId(Id field, std::optional<qint64> value)
{
    if (m_ids.value(field) == value)
        return;
    m_ids.insert(field, value);
    emit stateChanged();
}

std::optional<QDate> ClientOnboardingController::date(DateField field) const
{
    return field == DateField::Dob ? m_dob : m_incorporationDate;
}

void ClientOnboardingController::setDate(DateField field, std::optional<QDate> value)
{
    (field == DateField::Dob ? m_dob : m_incorporationDate) = value;
    emit stateChanged();
}

void ClientOnboardingController::setRelation(const QString &value)
{
    m_relation = value.isEmpty() ? QStringLiteral("SELF") : value;
    emit stateChanged();
}

void ClientOnboardingController::setAccountType(const QString &value)
{
    m_accountType = value;
    emit stateChanged();
}

QVariantList ClientOnboardingController::options(const QString &key) const
{
    return m_dropdowns.value(key).toList();
}

QVariantList ClientOnboardingController::operationExecutiveOptions() const
{
    for (const char *key :
         {"client_operation_exec", "client_operation_executive", "operation_executive"}) {
        const QVariantList list = options(QString::fromLatin1(key));
        if (!list.isEmpty())
            return list;
    }
    return {};
}

// ---- Start and loading

void ClientOnboardingController::onClose()
{
    if (m_searchTimer)
        m_searchTimer->stop();
}

QCoro::Task<> ClientOnboardingController::load()
{
    const auto alive = m_alive;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    m_loadError.clear();
    QCoro::Task<> dropdowns = loadDropdowns();
    co_await loadStatesAndRecord(&dropdowns);
    if (*alive && generation == m_loadGeneration)
        setLoading(false);
}

namespace {

// The people lists from the users; why they could not be loaded, empty when they were.
QCoro::Task<QString> loadPeople(QVariantMap *lists)
{
    try {
        const QList<QVariantMap> users = co_await ClientService::fetchCRMUsers();
        if (!users.isEmpty()) {
            QVariantList list;
            for (const QVariantMap &u : users)
                list.append(u);
            for (const QString &key : peopleKeys())
                lists->insert(key, list);
        }
        co_return QString();
    } catch (const std::exception &e) {
        co_return app_messages::userErrorText(e);
    }
}

// The associate list; why it could not be loaded, empty when it was.
QCoro::Task<QString> loadAssociateList(QVariantMap *lists)
{
    try {
        const QList<QVariantMap> associates = co_await ClientService::fetchAssociates();
        if (!associates.isEmpty()) {
            QVariantList list;
            for (const QVariantMap &a : associates)
                list.append(
                    QVariantMap{{QStringLiteral("id"), a.value(QStringLiteral("id"))},
                                {QStringLiteral("value"), a.value(QStringLiteral("name"))}});
            lists->insert(QStringLiteral("client_ba"), list);
        }
        co_return QString();
    } catch (const std::exception &e) {
        co_return app_messages::userErrorText(e);
    }
}

} // namespace

QCoro::Task<> ClientOnboardingController::retryPeople()
{
    const auto alive = m_alive;
    QVariantMap lists = m_dropdowns;
    QCoro::Task<QString> people = loadPeople(&lists);
    const QString failure = co_await std::move(people);
    if (!*alive)
        co_return;
    for (const QString &key : peopleKeys()) {
        if (lists.contains(key))
            m_dropdowns.insert(key, lists.value(key));
    }
    m_peopleFailure = failure;
    nameSalesManager();
    emit stateChanged();
    applyPinnedPeople();
}

QCoro::Task<> ClientOnboardingController::retryAssociateList()
{
    const auto alive = m_alive;
    QVariantMap lists = m_dropdowns;
    QCoro::Task<QString> associates = loadAssociateList(&lists);
    const QString failure = co_await std::move(associates);
    if (!*alive)
        co_return;
    if (lists.contains(QStringLiteral("client_ba")))
        m_dropdowns.insert(QStringLiteral("client_ba"), lists.value(QStringLiteral("client_ba")));
    m_associateListFailure = failure;
    emit stateChanged();
    applyPinnedAssociate();
}

QCoro::Task<> ClientOnboardingController::loadDropdowns()
{
    const auto alive = m_alive;
    QVariantMap lists = staticDropdowns();
    m_optionsSkipped = 0;
    try {
        const QVariantMap got = co_await ClientService::fetchDropdowns();
        m_optionsSkipped = onboarding_options::mergeReadable(lists, got);
    } catch (const std::exception &) {
    }
    if (!*alive)
        co_return;
    QCoro::Task<QString> people = loadPeople(&lists);
    const QString peopleFailure = co_await std::move(people);
    if (!*alive)
        co_return;
    QCoro::Task<QString> associates = loadAssociateList(&lists);
    const QString associatesFailure = co_await std::move(associates);
    if (!*alive)
        co_return;
    m_peopleFailure = peopleFailure;
    m_associateListFailure = associatesFailure;
    m_dropdowns = lists;
    emit stateChanged();
    applyPinnedAssociate();
    applyPinnedPeople();
    if (!lists.contains(QStringLiteral("client_bank")) &&
        !lists.contains(QStringLiteral("client_rm")))
        emit notice(Notice::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Using offline dropdowns"));
}

QCoro::Task<> ClientOnboardingController::loadStatesAndRecord(QCoro::Task<> *dropdowns)
{
    const auto alive = m_alive;
    QCoro::Task<> states = loadStates();
    co_await std::move(states);
    if (!*alive)
        co_return;
    co_await loadRecord(dropdowns);
}

QCoro::Task<> ClientOnboardingController::loadStates()
{
    const auto alive = m_alive;
    QCoro::Task<onboarding_geo::Answer> fetching = onboarding_geo::states();
    const onboarding_geo::Answer states = co_await std::move(fetching);
    if (!*alive)
        co_return;
    for (Geo g : {Geo::PermStates, Geo::CommStates}) {
        if (states.failure.isEmpty())
            m_geo.set(g, states.items);
        else
            m_geo.setFailure(g, states.failure);
    }
    emit stateChanged();
}

void ClientOnboardingController::fail(const QString &message)
{
    m_loadError = message;
    emit notice(Notice::Error, QStringLiteral("Error"), message);
    emit stateChanged();
}

QCoro::Task<> ClientOnboardingController::loadRecord(QCoro::Task<> *dropdowns)
{
    const auto alive = m_alive;
    QVariantMap reply;
    bool fetched = false;
    try {
        reply = co_await ClientService::fetchClientMaster(m_leadId);
        fetched = true;
    } catch (const std::exception &) {
    }
    if (!*alive)
        co_return;
    // The record is applied on the loaded option lists.
    co_await *dropdowns;
    if (!*alive)
        co_return;
    if (!fetched) {
        fail(QStringLiteral("Failed to load client data"));
        co_return;
    }
    try {
        co_await applyRecord(reply);
    } catch (const std::exception &) {
        if (*alive)
            fail(QStringLiteral("Failed to load client data"));
    }
}

QCoro::Task<> ClientOnboardingController::applyRecord(const QVariantMap &reply)
{
    const auto alive = m_alive;
    const QVariant people = reply.value(QStringLiteral("people"));
    if (people.typeId() == QMetaType::QVariantList) {
        m_pinnedPeople.clear();
        m_peopleSkipped = 0;
        for (const QVariant &p : people.toList()) {
            if (p.typeId() == QMetaType::QVariantMap)
                m_pinnedPeople.append(p.toMap());
            else
                ++m_peopleSkipped;
        }
        applyPinnedPeople();
    }

    if (!m_reviewMode) {
        QStringList products;
        for (const QVariant &p : reply.value(QStringLiteral("products")).toList()) {
            const QString code = asText(p).trimmed().toUpper();
            if (!code.isEmpty())
                products.append(code);
        }
        if (!products.isEmpty())
            m_selectedProducts = products;
        QSet<QString> approved;
        for (const QVariant &p : reply.value(QStringLiteral("approved_products")).toList()) {
            const QString code = asText(p).trimmed().toUpper();
            if (!code.isEmpty())
                approved.insert(code);
        }
        if (!approved.isEmpty()) {
            m_approvedProducts = approved;
            for (const QVariant &p : reply.value(QStringLiteral("approved_products")).toList()) {
                const QString code = asText(p).trimmed().toUpper();
                if (!code.isEmpty() && !m_selectedProducts.contains(code))
                    m_selectedProducts.append(code);
            }
        }
    }

    if (reply.contains(QStringLiteral("lead"))) {
        const QVariant leadValue = reply.value(QStringLiteral("lead"));
        if (leadValue.typeId() != QMetaType::QVariantMap)
            throw AppError(QStringLiteral("Unexpected lead"));
        const QVariantMap lead = leadValue.toMap();
        if (lead.contains(QStringLiteral("associate_id"))) {
            setId(Id::Associate, toInt(lead.value(QStringLiteral("associate_id"))));
            rememberAssociate(lead.value(QStringLiteral("associate")));
        }
        const QString name = asText(lead.value(QStringLiteral("name")));
        setText(Text::Name, name);
        setText(Text::ContactName, name);
        m_leadMobile = asText(lead.value(QStringLiteral("mobile")));
        setText(Text::ContactNumber, m_leadMobile);
        m_leadEmail = asText(lead.value(QStringLiteral("email")));
        setText(Text::ContactEmail, m_leadEmail);
        m_clientType = asText(lead.value(QStringLiteral("client_type")));
        m_leadAssociateName = asText(lead.value(QStringLiteral("associate_name")));
        m_leadSource = asText(lead.value(QStringLiteral("source")));
    }
    emit stateChanged();

    if (!reply.contains(QStringLiteral("client")) ||
        isNullish(reply.value(QStringLiteral("client"))))
        co_return;
    const QVariant clientValue = reply.value(QStringLiteral("client"));
    if (clientValue.typeId() != QMetaType::QVariantMap)
        throw AppError(QStringLiteral("Unexpected client"));
    const QVariantMap c = clientValue.toMap();
    const auto has = [&c](const char *key) { return c.contains(QString::fromLatin1(key)); };
    const auto val = [&c](const char *key) { return c.value(QString::fromLatin1(key)); };

    m_category =
        has("category") ? strictText(c, QStringLiteral("category")) : QStringLiteral("individual");
    m_subCategory = has("sub_category") ? strictText(c, QStringLiteral("sub_category"))
                                        : QStringLiteral("individual");
    if (isIndividual()) {
        setText(Text::Name, asText(firstPresent(
                                c, {QStringLiteral("name"), QStringLiteral("individual_name")})));
        setText(Text::CompanyName, QString());
    } else {
        setText(Text::CompanyName,
                asText(firstPresent(c, {QStringLiteral("company_name"), QStringLiteral("name")})));
        if (text(Text::Name).isEmpty())
            setText(Text::Name, asText(firstPresent(
                                    c, {QStringLiteral("contact_name"), QStringLiteral("name")})));
    }
    setText(Text::RidavCode, asText(val("ridav_code")));
    const QString dob = asText(val("dob"));
    m_dob = dob.isEmpty() ? std::nullopt
                          : std::optional<QDate>(QDate::fromString(dob.left(10), Qt::ISODate));
    if (m_dob && !m_dob->isValid())
        m_dob.reset();
    const QString inc = asText(val("incorporation_date"));
    m_incorporationDate = inc.isEmpty()
                              ? std::nullopt
                              : std::optional<QDate>(QDate::fromString(inc.left(10), Qt::ISODate));
    if (m_incorporationDate && !m_incorporationDate->isValid())
        m_incorporationDate.reset();
    if (has("contact_name"))
        setText(Text::ContactName, strictText(c, QStringLiteral("contact_name")));
    if (has("contact_email"))
        setText(Text::ContactEmail, strictText(c, QStringLiteral("contact_email")));
    if (has("contact_number"))
        setText(Text::ContactNumber, strictText(c, QStringLiteral("contact_number")));

    const QVariant relation = val("relation");
    if (relation.typeId() == QMetaType::Double || relation.typeId() == QMetaType::Int ||
        relation.typeId() == QMetaType::LongLong) {
        QString label;
        for (const QVariant &o : options(QStringLiteral("client_relation"))) {
            if (toInt(o.toMap().value(QStringLiteral("id"))) == toInt(relation)) {
                label = asText(o.toMap().value(QStringLiteral("value")));
                break;
            }
        }
        m_relation = relationOption(label);
    } else {
        m_relation = relationOption(asText(relation));
    }
    m_ids.insert(Id::HeardFrom,
                 toInt(has("how_heard") && !isNullish(val("how_heard")) ? val("how_heard")
                                                                        : val("heard_from")));
    m_ids.insert(Id::Occupation, toInt(val("occupation")));
    m_ids.insert(Id::Bank, toInt(val("bank_name")));
    m_accountType = indian_banks::canonicalAccountType(asText(val("account_type")));
    const QString holder = asText(val("account_holder_name"));
    if (!holder.isEmpty())
        setText(Text::AccountHolder, holder);
    setText(Text::AccountNo, asText(val("account_no")));
    setText(Text::Ifsc, asText(val("ifsc_code")));
    setText(Text::Branch, asText(val("branch")));
    m_ids.insert(Id::Depository, toInt(val("depository")));
    m_ids.insert(Id::BaName, toInt(val("ba_name")));
    const QString dpName = asText(val("dp_name"));
    setText(Text::DpName, dpName.isEmpty() ? asText(val("depository_name")) : dpName);
    setText(Text::DpId, asText(val("dp_id")));
    setText(Text::DematClientId, asText(val("demat_client_id")));
    m_ids.insert(Id::Rm, toInt(val("rm_name")));
    m_ids.insert(Id::ServiceManager, toInt(val("service_manager")));
    m_ids.insert(Id::AccountManager, toInt(val("account_manager")));
    m_ids.insert(Id::ReactivationExecutive, toInt(val("reactivation_executive")));
    m_ids.insert(Id::OperationExecutive, toInt(val("operation_executive")));
    m_salesPersonName = asText(val("sales_person_name"));
    m_ids.insert(Id::SalesManager, toInt(val("sales_manager")));
    m_salesManagerByName = !id(Id::SalesManager) && has("sales_person_name");
    nameSalesManager();

    const std::pair<const char *, Text> texts[] = {
        {"perm_address", Text::PermAddress},
        {"perm_state", Text::PermState},
        {"perm_district", Text::PermDistrict},
        {"perm_city", Text::PermCity},
        {"perm_pincode", Text::PermPincode},
        {"comm_address", Text::CommAddress},
        {"comm_state", Text::CommState},
        {"comm_district", Text::CommDistrict},
        {"comm_city", Text::CommCity},
        {"comm_pincode", Text::CommPincode},
        {"pan_no", Text::Pan},
        {"aadhaar_no", Text::Aadhaar},
        {"cin_no", Text::Cin},
        {"gst_no", Text::Gst},
        {"designation", Text::Designation},
        {"introducer_name", Text::IntroducerName},
        {"reporting_structure", Text::ReportingStructure}};
    for (const auto &[key, field] : texts)
        setText(field, strictText(c, QString::fromLatin1(key)));
    setText(Text::PermStateCode, asText(val("perm_state_code")));
    setText(Text::CommStateCode, asText(val("comm_state_code")));
    m_commSame = val("comm_address_same").toBool();
    if (has("record_status"))
        m_ids.insert(Id::RecordStatus, toInt(asText(val("record_status"))));

    const QVariant lms = val("lms_files");
    if (lms.typeId() == QMetaType::QVariantMap) {
        m_lmsFiles.clear();
        const QVariantMap map = lms.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString path = asText(it.value());
            if (!path.isEmpty())
                m_lmsFiles.insert(it.key(), path);
        }
    }
    for (const QString &key : recordDocumentKeys()) {
        const QString path = asText(c.value(key));
        if (!path.isEmpty()) {
            m_files.insert(key, path);
            m_picked.remove(key);
        }
    }

    if (text(Text::PermStateCode).isEmpty() && !text(Text::PermState).isEmpty())
        setText(Text::PermStateCode, state_codes::codeFor(text(Text::PermState)));
    if (text(Text::CommStateCode).isEmpty() && !text(Text::CommState).isEmpty())
        setText(Text::CommStateCode, state_codes::codeFor(text(Text::CommState)));
    emit stateChanged();

    // The four look-ups of the record's addresses go out together.
    std::vector<QCoro::Task<>> lookups;
    if (!text(Text::PermState).isEmpty())
        lookups.push_back(loadGeo(Geo::PermDistricts, text(Text::PermState)));
    if (!text(Text::PermDistrict).isEmpty())
        lookups.push_back(loadGeo(Geo::PermPincodes, text(Text::PermDistrict)));
    if (!text(Text::CommState).isEmpty())
        lookups.push_back(loadGeo(Geo::CommDistricts, text(Text::CommState)));
    if (!text(Text::CommDistrict).isEmpty())
        lookups.push_back(loadGeo(Geo::CommPincodes, text(Text::CommDistrict)));
    for (QCoro::Task<> &t : lookups) {
        co_await t;
        if (!*alive)
            co_return;
    }
}

// ---- Pinned people and associate

void ClientOnboardingController::applyPinnedPeople()
{
    if (m_pinnedPeople.isEmpty())
        return;
    bool added = false;
    for (const QString &key : peopleKeys()) {
        QVariantList list = options(key);
        for (const QVariantMap &person : m_pinnedPeople) {
            const std::optional<qint64> pid = toInt(person.value(QStringLiteral("id")));
            if (!pid)
                continue;
            if (holdsOption(list, *pid))
                continue;
            QString label = asText(person.value(QStringLiteral("name")));
            if (label.isEmpty())
                label = asText(person.value(QStringLiteral("value")));
            list.append(QVariantMap{{QStringLiteral("id"), *pid},
                                    {QStringLiteral("name"), label},
                                    {QStringLiteral("value"), label}});
            added = true;
        }
        m_dropdowns.insert(key, list);
    }
    emit stateChanged();
    if (added)
        emit stateChanged();
}

void ClientOnboardingController::nameSalesManager()
{
    // A record naming its sales person only by name waits for the list that holds the name.
    if (!m_salesManagerByName || id(Id::SalesManager))
        return;
    for (const QVariant &o : options(QStringLiteral("sales_persons"))) {
        if (o.toMap().value(QStringLiteral("value")).toString() == m_salesPersonName) {
            m_ids.insert(Id::SalesManager, toInt(o.toMap().value(QStringLiteral("id"))));
            m_salesManagerByName = false;
            return;
        }
    }
}

void ClientOnboardingController::rememberAssociate(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap m = value.toMap();
    const std::optional<qint64> aid = toInt(m.value(QStringLiteral("id")));
    const QString name = asText(m.value(QStringLiteral("name")));
    if (!aid || name.isEmpty())
        return;
    m_pinnedAssociate =
        QVariantMap{{QStringLiteral("id"), *aid},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("ba_code"), asText(m.value(QStringLiteral("ba_code")))}};
    applyPinnedAssociate();
}

void ClientOnboardingController::applyPinnedAssociate()
{
    if (!m_pinnedAssociate)
        return;
    const std::optional<qint64> aid = toInt(m_pinnedAssociate->value(QStringLiteral("id")));
    const bool known = std::any_of(
        m_knownAssociates.cbegin(), m_knownAssociates.cend(),
        [&](const QVariantMap &a) { return toInt(a.value(QStringLiteral("id"))) == aid; });
    if (!known)
        m_knownAssociates.append(*m_pinnedAssociate);
    QVariantList ba = options(QStringLiteral("client_ba"));
    const bool listed = std::any_of(ba.cbegin(), ba.cend(), [&](const QVariant &o) {
        return toInt(o.toMap().value(QStringLiteral("id"))) == aid;
    });
    if (!listed) {
        ba.append(QVariantMap{
            {QStringLiteral("id"), *aid},
            {QStringLiteral("value"), m_pinnedAssociate->value(QStringLiteral("name"))}});
        m_dropdowns.insert(QStringLiteral("client_ba"), ba);
    }
    emit stateChanged();
}

QString ClientOnboardingController::chosenAssociateLabel() const
{
    const std::optional<qint64> chosen = id(Id::Associate);
    if (!chosen)
        return {};
    for (const QVariantMap &a : m_knownAssociates) {
        if (toInt(a.value(QStringLiteral("id"))) == chosen)
            return asText(a.value(QStringLiteral("name"))) + QStringLiteral(" (") +
                   asText(a.value(QStringLiteral("ba_code"))) + QLatin1Char(')');
    }
    return {};
}

void ClientOnboardingController::selectAssociate(const QVariantMap &associate)
{
    setId(Id::Associate, toInt(associate.value(QStringLiteral("id"))));
    rememberAssociate(associate);
}

void ClientOnboardingController::onAssociateSearchChanged()
{
    if (!m_searchTimer) {
        m_searchTimer = new QTimer(this);
        m_searchTimer->setSingleShot(true);
        m_searchTimer->setInterval(350);
        connect(m_searchTimer, &QTimer::timeout, this, [this] {
            QCoro::Task<> search = searchAssociates();
            Q_UNUSED(search);
        });
    }
    m_searchTimer->start();
}

QCoro::Task<> ClientOnboardingController::searchAssociates()
{
    const auto alive = m_alive;
    const QString query = text(Text::AssociateSearch).trimmed();
    const quint64 generation = ++m_searchGeneration;
    if (query.isEmpty()) {
        m_associateResults.clear();
        m_associateSearchFailure.clear();
        m_searchingAssociates = false;
        emit associateSearchChanged();
        co_return;
    }
    m_searchingAssociates = true;
    emit associateSearchChanged();
    try {
        const json::ListResult<QVariantMap> rows = co_await ClientService::searchAssociates(query);
        if (!*alive || generation != m_searchGeneration)
            co_return;
        m_associateResults = rows.items;
        m_associateSearchFailure.clear();
    } catch (const std::exception &e) {
        if (!*alive || generation != m_searchGeneration)
            co_return;
        // The results on show are another query's.
        m_associateResults.clear();
        m_associateSearchFailure = app_messages::userErrorText(e);
    }
    m_searchingAssociates = false;
    emit associateSearchChanged();
}

// ---- Category, addresses, products, dates

void ClientOnboardingController::clearDocuments()
{
    m_files.clear();
    m_picked.clear();
}

void ClientOnboardingController::onCategoryChanged(const std::optional<QString> &value)
{
    if (!value)
        return;
    m_category = *value;
    m_subCategory = *value == QLatin1String("individual") ? QStringLiteral("individual")
                                                          : QStringLiteral("huf");
    clearDocuments();
    emit stateChanged();
}

void ClientOnboardingController::onSubCategoryChanged(const std::optional<QString> &value)
{
    if (!value)
        return;
    m_subCategory = *value;
    clearDocuments();
    emit stateChanged();
}

QCoro::Task<> ClientOnboardingController::loadGeo(Geo list, QString key)
{
    const quint64 generation = m_geo.begin(list);
    // A newer choice of the same picker wins.
    QCoro::Task<bool> fetching = m_geo.fetch(m_alive, list, key, generation);
    const bool kept = co_await std::move(fetching);
    if (kept)
        emit stateChanged();
}

QCoro::Task<> ClientOnboardingController::retryGeo(Geo list)
{
    if (list == Geo::PermStates || list == Geo::CommStates) {
        co_await loadStates();
        co_return;
    }
    const bool permanent = list == Geo::PermDistricts || list == Geo::PermPincodes;
    const bool pincodes = list == Geo::PermPincodes || list == Geo::CommPincodes;
    const QString key = pincodes ? text(permanent ? Text::PermDistrict : Text::CommDistrict)
                                 : text(permanent ? Text::PermState : Text::CommState);
    if (key.isEmpty())
        co_return;
    m_geo.setLoading(list, true);
    emit stateChanged();
    co_await loadGeo(list, key);
}

QCoro::Task<> ClientOnboardingController::changeState(bool permanent, QString state)
{
    onboarding_address_texts::setState(*this, permanent, state);
    const Geo districts = permanent ? Geo::PermDistricts : Geo::CommDistricts;
    const Geo pincodes = permanent ? Geo::PermPincodes : Geo::CommPincodes;
    m_geo.set(districts, {});
    m_geo.set(pincodes, {});
    // The old district's pincodes, if still coming, are dropped.
    m_geo.drop(pincodes);
    m_geo.setLoading(districts, true);
    emit stateChanged();
    co_await loadGeo(districts, state);
}

QCoro::Task<> ClientOnboardingController::changeDistrict(bool permanent, QString district)
{
    setText(permanent ? Text::PermDistrict : Text::CommDistrict, district);
    setText(permanent ? Text::PermCity : Text::CommCity, district);
    const Geo pincodes = permanent ? Geo::PermPincodes : Geo::CommPincodes;
    m_geo.set(pincodes, {});
    m_geo.setLoading(pincodes, true);
    emit stateChanged();
    co_await loadGeo(pincodes, district);
}

QCoro::Task<> ClientOnboardingController::onStateChanged(QString state)
{
    co_await changeState(true, state);
}

QCoro::Task<> ClientOnboardingController::onCommStateChanged(QString state)
{
    co_await changeState(false, state);
}

QCoro::Task<> ClientOnboardingController::onDistrictChanged(QString district)
{
    co_await changeDistrict(true, district);
}

QCoro::Task<> ClientOnboardingController::onCommDistrictChanged(QString district)
{
    co_await changeDistrict(false, district);
}

void ClientOnboardingController::copyPermanentToCommunication()
{
    onboarding_address_texts::copyPermanentToCommunication(*this);
}

void ClientOnboardingController::toggleCommSame(bool same)
{
    m_commSame = same;
    if (same)
        copyPermanentToCommunication();
    emit stateChanged();
}

void ClientOnboardingController::toggleProduct(const QString &code)
{
    const QString upper = code.toUpper();
    if (m_approvedProducts.contains(upper))
        return;
    if (m_selectedProducts.contains(upper))
        m_selectedProducts.removeAll(upper);
    else
        m_selectedProducts.append(upper);
    emit stateChanged();
}

QCoro::Task<> ClientOnboardingController::pickDate(QWidget *context, DateField field)
{
    const auto alive = m_alive;
    auto picking =
        date_pick::pickDate(context, date_utils::todayIst(), QDate(1900, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (*alive && picked)
        setDate(field, picked);
}
