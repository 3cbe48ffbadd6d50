/*
 * Holds the state of a form that onboards a customer directly, either as a new entry or on an
 * existing record. Start-up loads the option lists, then the states, then the record if there is a
 * customer id, and last takes the snapshot used as baseline. Setters write to the shared field
 * maps and tell the view through signals. A chosen state loads its districts, a chosen district
 * its pincodes, and a PAN search narrows the types that may be onboarded. Loads that touch the
 * form after waiting check the m_alive flag, and generation numbers keep late answers from
 * replacing newer ones.
 */
#include "features/clients/models/direct_onboarding_controller.h"
#include "core/utils/date_utils.h"

#include "core/geo/indian_banks.h"
#include "core/send/told.h"
#include "core/session/token_storage.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/clients/models/onboarding_address_texts.h"
#include "features/clients/models/state_codes.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/masters/vendor/vendor_service.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// A missing key gives an empty list, so callers need no check of their own, even after a failed
// load has cleared the lists.
QVariantList directOptionsOf(const QVariantMap &dropdowns, const QString &key)
{
    return dropdowns.value(key).toList();
}

// The default for m_statusAsker. The options object lives in this coroutine's frame, so it stays
// valid until the dialog has been answered.
QCoro::Task<std::optional<QVariantMap>>
askDocumentStatusDialog(QWidget *context, QVariantMap initial, QStringList options)
{
    ba_document_status_dialog::Options o;
    o.initial = std::move(initial);
    o.options = std::move(options);
    o.title = QStringLiteral("Document Status before saving");
    o.confirmLabel = QStringLiteral("Save");
    co_return co_await ba_document_status_dialog::showBaDocumentStatusDialog(context, o);
}

} // namespace

// Sets up the send guard and the search timer but loads nothing; loading starts in onInit(). A
// blank customer type leaves the default type in place, and " client " becomes "CLIENT".
DirectOnboardingController::DirectOnboardingController(QString mode, QString customerType,
                                                       std::optional<qint64> customerId,
                                                       QObject *parent)
    : OnboardingFormController(parent), m_mode(std::move(mode)),
      m_customerType(std::move(customerType)), m_customerId(customerId),
      m_send(
          new send::SendGuard(this, {QStringLiteral("the onboarding"), QStringLiteral("saved")})),
      m_statusAsker(askDocumentStatusDialog), m_searchTimer(new QTimer(this))
{
    // The guard reports success and failure through one callback; the tone decides which of the
    // two message kinds the user sees.
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        if (send::toldAsFailure(tone))
            showError(text);
        else
            showSuccess(text);
    };
    m_send->setNotifier(notify);
    connect(m_send, &send::SendGuard::busyChanged, this,
            &DirectOnboardingController::savingChanged);
    // Starting a running timer again begins the 350 ms anew, so a burst of typing ends in one
    // search. The query is read when the timer fires, so it is the latest one.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(350);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { searchCustomer(m_pendingSearch); });
    if (!m_customerType.trimmed().isEmpty())
        m_type = m_customerType.trimmed().toUpper();
}

// Clears the flag here as well as in onClose(), so that coroutines still waiting stop even if the
// controller is destroyed without being closed. They hold their own copy of the shared pointer,
// which outlives this object.
DirectOnboardingController::~DirectOnboardingController()
{
    *m_alive = false;
}

// Builds one tag per mode, type and customer: "EDIT", "CLIENT" and 42 give "EDIT_CLIENT_42", and
// without an id the tag ends in "_new".
QString DirectOnboardingController::tagFor(const QString &mode, const QString &type,
                                           std::optional<qint64> id)
{
    return mode + QLatin1Char('_') + type + QLatin1Char('_') +
           (id ? QString::number(*id) : QStringLiteral("new"));
}

// Covers each key that offeredDocuments() can return, whatever the type or category, so a key
// added there belongs here too. The list is built once and the reference stays valid.
const QStringList &DirectOnboardingController::documentKeys()
{
    static const QStringList keys{"pan_file",
                                  "aadhaar_front",
                                  "aadhaar_back",
                                  "bank_proof",
                                  "registration_certificate",
                                  "registration_proof",
                                  "address_proof",
                                  "incorporation_certificate",
                                  "board_resolution",
                                  "cml_file",
                                  "moa_file",
                                  "aoa_file",
                                  "agreement_file",
                                  "cin_file",
                                  "gst_file",
                                  "karta_aadhaar_front",
                                  "karta_aadhaar_back"};
    return keys;
}

// The order matters: super users and the ADMIN role leave with false before the permission is
// looked at, so holding view_onboarding does not limit them. For everyone else that permission
// decides.
QCoro::Task<bool> DirectOnboardingController::searchIsPanOnly()
{
    auto superUser = TokenStorage::isSuperUser();
    if (co_await std::move(superUser))
        co_return false;
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    if (role && role->trimmed().toUpper() == QLatin1String("ADMIN"))
        co_return false;
    co_return co_await TokenStorage::hasPermission(QStringLiteral("view_onboarding"));
}

// Works in two passes, because a name can be known as shared only after all users are counted. Two
// users called "Sales Desk" with logins desk1 and desk2 become "Sales Desk (desk1)" and "Sales
// Desk (desk2)"; a name that occurs once stays bare. Case is ignored when counting.
QList<QVariantMap> DirectOnboardingController::userChoices(const QList<QVariantMap> &users)
{
    const auto nameOf = [](const QVariantMap &u) {
        const QString name = u.value(QStringLiteral("name")).toString().trimmed();
        return name.isEmpty() ? u.value(QStringLiteral("username")).toString().trimmed() : name;
    };
    QHash<QString, int> seen;
    for (const QVariantMap &u : users)
        ++seen[nameOf(u).toLower()];
    QList<QVariantMap> out;
    for (const QVariantMap &u : users) {
        QString label = nameOf(u);
        const QString login = u.value(QStringLiteral("username")).toString().trimmed();
        // A user without a name is already labelled by login, and comparing the two avoids a label
        // such as "desk1 (desk1)".
        if (seen.value(label.toLower()) > 1 && !login.isEmpty() && login != label)
            label += QStringLiteral(" (%1)").arg(login);
        out.append({{QStringLiteral("id"), u.value(QStringLiteral("id"))},
                    {QStringLiteral("label"), label}});
    }
    return out;
}

// ---- Start-up

void DirectOnboardingController::onInit()
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped, so this returns while the loads are still under way.
    initData();
}

void DirectOnboardingController::onClose()
{
    *m_alive = false;
    // Keeps a search that is still waiting for its delay from starting on a closed form.
    m_searchTimer->stop();
}

QCoro::Task<> DirectOnboardingController::initData()
{
    const auto alive = m_alive;
    co_await loadDropdowns();
    if (!*alive)
        co_return;
    co_await loadStates();
    if (!*alive)
        co_return;
    if (!isCreate() && m_customerId) {
        co_await loadDetail();
        if (!*alive)
            co_return;
    }
    // Neither a new entry nor a known customer: the form starts from a search, and the user's
    // rights decide whether that search is limited to the PAN.
    if (!isCreate() && !m_customerId) {
        const bool panOnly = co_await searchIsPanOnly();
        if (!*alive)
            co_return;
        m_panOnlySearch = panOnly;
        emit stateChanged();
    }
    // Taken last, so the values filled in by the load belong to the baseline. While no customer
    // has been chosen there is no record to compare with, and none is taken.
    if (isCreate() || m_customerId)
        m_baseline = snapshot();
}

// Fetches three lists one after the other and publishes them together. Each fetch is tried even if
// an earlier one failed, but a single failure empties all the lists and leaves m_optionsError set.
QCoro::Task<> DirectOnboardingController::loadDropdowns()
{
    const auto alive = m_alive;
    m_loadingOptions = true;
    m_optionsError.clear();
    // Told through stateChanged: loadingChanged speaks of the customer's record.
    emit stateChanged();
    // Results wait in locals until all three fetches are over, so the view is never given new
    // lists mixed with old ones.
    QVariantMap lists;
    QList<QVariantMap> banks;
    QList<QVariantMap> users;
    QString failure;
    // A list that fails is a failed load, never a form without options.
    const auto failed = [&failure](const std::exception &e) {
        // The first failure is the one told; later ones do not overwrite it.
        if (failure.isEmpty())
            failure = QStringLiteral("The option lists could not be loaded: ") +
                      app_messages::describeApiError(e);
    };
    try {
        lists = co_await ClientService::fetchDropdowns();
    } catch (const std::exception &e) {
        failed(e);
    }
    // Checked after each wait and before any member is written, because the form may have been
    // closed meanwhile.
    if (!*alive)
        co_return;
    try {
        banks = co_await ClientService::fetchBanks();
    } catch (const std::exception &e) {
        failed(e);
    }
    if (!*alive)
        co_return;
    try {
        const QList<QVariantMap> got = co_await ClientService::fetchCRMUsers();
        users = got;
    } catch (const std::exception &e) {
        failed(e);
    }
    if (!*alive)
        co_return;
    m_loadingOptions = false;
    if (!failure.isEmpty()) {
        m_optionsError = failure;
        // The lists are dropped as a whole here, so a count of unreadable options from an earlier
        // load would no longer mean anything.
        m_optionsSkipped = 0;
        m_dropdowns.clear();
        m_crmUsers.clear();
        m_salesManagers.clear();
        emit stateChanged();
        co_return;
    }
    m_crmUsers = users;
    m_salesManagers = users;
    // An option with neither id nor value (an item that was no object) cannot be chosen:
    // counted, not offered.
    int skipped = 0;
    // Keeps an option that is a map with at least an id or a value: {id: 3} stays, while {} and a
    // plain string are counted. The counter is captured by reference, so it adds up over the bank
    // and depository lists.
    const auto readable = [&skipped](const QVariantList &list) {
        QVariantList out;
        for (const QVariant &v : list) {
            const QVariantMap option = v.toMap();
            if (v.typeId() == QMetaType::QVariantMap &&
                !(option.value(QStringLiteral("id")).isNull() &&
                  option.value(QStringLiteral("value")).isNull()))
                out.append(v);
            else
                ++skipped;
        }
        return out;
    };
    QVariantList bankOptions = readable(directOptionsOf(lists, QStringLiteral("client_bank")));
    // The separately fetched banks are a fallback, used when the dropdowns hold no readable bank
    // of their own; the two sources are not merged.
    if (bankOptions.isEmpty()) {
        for (const QVariantMap &b : banks)
            bankOptions.append(b);
    }
    // Stored under the short keys because bankChoices() and bankLabel() look up "bank", not
    // "client_bank".
    lists.insert(QStringLiteral("bank"), bankOptions);
    lists.insert(QStringLiteral("depository"),
                 readable(directOptionsOf(lists, QStringLiteral("client_depository"))));
    m_optionsSkipped = skipped;
    m_dropdowns = lists;
    emit stateChanged();
}

QCoro::Task<> DirectOnboardingController::reloadOptions()
{
    co_await loadDropdowns();
}

QCoro::Task<> DirectOnboardingController::loadStates()
{
    const auto alive = m_alive;
    QCoro::Task<onboarding_geo::Answer> fetching = onboarding_geo::states();
    const onboarding_geo::Answer answer = co_await std::move(fetching);
    if (!*alive)
        co_return;
    // A failure keeps the states there were and says why.
    if (answer.failure.isEmpty())
        m_states = answer.items;
    m_statesFailure = answer.failure;
    emit stateChanged();
}

// ---- Fields

void DirectOnboardingController::setText(Text field, const QString &value)
{
    // An unchanged text stops here, so a view that writes back what it has just been told starts
    // no loop of signals and does not lose the PAN result.
    if (m_texts.value(field) == value)
        return;
    m_texts.insert(field, value);
    // The result on show belongs to the PAN that was searched, so a different text makes it void.
    if (field == Text::Pan && m_panSearched)
        resetPanLookup();
    emit textChanged(field);
}

void DirectOnboardingController::setId(Id field, std::optional<qint64> value)
{
    m_ids.insert(field, value);
    emit stateChanged();
}

void DirectOnboardingController::setDate(DateField field, std::optional<QDate> value)
{
    m_dates.insert(field, value);
    // Each date is held twice, as a date and as ISO text such as "2024-03-05". Going through
    // setText() keeps the two in step and tells the text field; clearing the date empties the
    // text.
    setText(field == DateField::Dob ? Text::Dob : Text::IncorporationDate,
            value ? value->toString(Qt::ISODate) : QString());
    emit stateChanged();
}

QCoro::Task<> DirectOnboardingController::pickDate(QWidget *context, DateField field)
{
    const auto alive = m_alive;
    // The dialog opens on the date already set, or on the current date if there is none. A pick
    // that returns no date leaves the field as it was.
    const QDate initial = date(field).value_or(date_utils::todayIst());
    auto picking = date_pick::pickDate(context, initial, QDate(1900, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (*alive && picked)
        setDate(field, picked);
}

void DirectOnboardingController::setOnboardingType(const QString &type)
{
    m_type = type;
    emit stateChanged();
}

// Compares exact upper-case codes. ASSOCIATE_CLIENT is deliberately not matched: it counts as a
// client, and allowedOnboardTypes() and offeredDocuments() rely on that split.
bool DirectOnboardingController::isAssociate() const
{
    return m_type == QLatin1String("ASSOCIATE") || m_type == QLatin1String("ASSOCIATE_AS_CLIENT");
}

void DirectOnboardingController::toggleProduct(const QString &code)
{
    // Put in upper case before the look-up, so "eq" removes an "EQ" added earlier instead of
    // joining it. The list keeps the order of ticking.
    const QString upper = code.toUpper();
    if (m_products.contains(upper))
        m_products.removeAll(upper);
    else
        m_products.append(upper);
    emit stateChanged();
}

void DirectOnboardingController::setCategory(const QString &category)
{
    m_category = category;
    emit stateChanged();
}

void DirectOnboardingController::setSubCategory(const QString &subCategory)
{
    m_subCategory = subCategory;
    emit stateChanged();
}

void DirectOnboardingController::setRelation(const QString &relation)
{
    m_relation = relation;
    emit stateChanged();
}

void DirectOnboardingController::setAccountType(const QString &type)
{
    m_accountType = type;
    emit stateChanged();
}

void DirectOnboardingController::setClientTypeChoice(std::optional<QString> choice)
{
    m_clientTypeChoice = std::move(choice);
    emit stateChanged();
}

// ---- Option lists

QStringList DirectOnboardingController::optionChoices(const QString &key) const
{
    QStringList out;
    for (const QVariant &o : directOptionsOf(m_dropdowns, key)) {
        const QString value = o.toMap().value(QStringLiteral("value")).toString();
        if (!value.trimmed().isEmpty())
            out.append(value);
    }
    return out;
}

// The id wins over the text: the text is returned when no id is set or when the id is not in the
// loaded list.
QString DirectOnboardingController::optionLabel(const QString &key, std::optional<qint64> id,
                                                const QString &text) const
{
    if (!id)
        return text;
    for (const QVariant &o : directOptionsOf(m_dropdowns, key)) {
        const QVariantMap m = o.toMap();
        // A missing id converts to 0 and would match a wanted id of 0, hence the extra test that
        // the key is there.
        if (m.value(QStringLiteral("id")).toLongLong() == *id && m.contains(QStringLiteral("id")))
            return m.value(QStringLiteral("value")).toString();
    }
    return text;
}

namespace {

DirectOnboardingController::Id directIdOfChoice(DirectOnboardingController::Choice c)
{
    using C = DirectOnboardingController::Choice;
    using I = DirectOnboardingController::Id;
    switch (c) {
    case C::Occupation:
        return I::Occupation;
    case C::HeardFrom:
        return I::HeardFrom;
    case C::Bank:
        return I::Bank;
    }
    return I::Occupation;
}

} // namespace

// Keeps the id and the free text exclusive: a match stores the id and empties the text, anything
// else clears the id and stores the text. With an option {id: 4, value: "Service"}, typing "
// service " sets 4, while "Farming" is kept as text. The first match wins.
void DirectOnboardingController::pickOption(const QString &key, const QString &typed, Choice field)
{
    const QString wanted = typed.trimmed();
    const Id idField = directIdOfChoice(field);
    for (const QVariant &o : directOptionsOf(m_dropdowns, key)) {
        const QVariantMap m = o.toMap();
        if (m.value(QStringLiteral("value")).toString().trimmed().toLower() == wanted.toLower()) {
            m_ids.insert(idField, m.value(QStringLiteral("id")).toLongLong());
            m_choiceTexts.insert(field, QString());
            emit stateChanged();
            return;
        }
    }
    m_ids.insert(idField, std::nullopt);
    m_choiceTexts.insert(field, wanted);
    emit stateChanged();
}

// The merge can offer names that the loaded list lacks. Such a name has no id, so pickOption()
// keeps it as text and bankLabel() shows it from there.
QStringList DirectOnboardingController::bankChoices() const
{
    QStringList names;
    for (const QVariant &o : directOptionsOf(m_dropdowns, QStringLiteral("bank")))
        names.append(o.toMap().value(QStringLiteral("value")).toString());
    return indian_banks::mergeBankNames(names);
}

QString DirectOnboardingController::bankLabel() const
{
    return optionLabel(QStringLiteral("bank"), id(Id::Bank), choiceText(Choice::Bank));
}

// The same list may arrive under several keys; the first that is not empty is used, in this order,
// and the others are ignored.
QVariantList DirectOnboardingController::operationExecutiveOptions() const
{
    for (const char *key : {"operation_executive", "client_operation_executive", "operation_exec",
                            "client_operation_exec"}) {
        const QVariantList list = directOptionsOf(m_dropdowns, QString::fromLatin1(key));
        if (!list.isEmpty())
            return list;
    }
    return {};
}

// ---- Address

QCoro::Task<> DirectOnboardingController::loadGeo(Geo list, QString key)
{
    // The generation ties the answer to this request, so one that arrives after a newer request is
    // not kept. There is no m_alive test of its own here: the flag goes to fetch(), and after a
    // false answer nothing of the form is touched.
    const quint64 generation = m_geo.begin(list);
    m_geo.setLoading(list, true);
    emit stateChanged();
    // The list kept belongs to the latest state (or district) picked.
    QCoro::Task<bool> fetching = m_geo.fetch(m_alive, list, key, generation);
    const bool kept = co_await std::move(fetching);
    if (kept)
        emit stateChanged();
}

// Works out the parent value from the list to reload: for CommPincodes, permanent is false and
// pincodes is true, so the key is the communication district. With no parent chosen there is
// nothing to load.
QCoro::Task<> DirectOnboardingController::retryGeo(Geo list)
{
    const bool permanent = list == Geo::PermDistricts || list == Geo::PermPincodes;
    const bool pincodes = list == Geo::PermPincodes || list == Geo::CommPincodes;
    const QString key = (pincodes ? text(permanent ? Text::PermDistrict : Text::CommDistrict)
                                  : text(permanent ? Text::PermState : Text::CommState))
                            .trimmed();
    if (!key.isEmpty())
        co_await loadGeo(list, key);
}

QCoro::Task<> DirectOnboardingController::changeState(bool permanent, QString name)
{
    onboarding_address_texts::setState(*this, permanent, name);
    const Geo districts = permanent ? Geo::PermDistricts : Geo::CommDistricts;
    const Geo pincodes = permanent ? Geo::PermPincodes : Geo::CommPincodes;
    // Both lists below the state are emptied before the load, so the former state's districts and
    // pincodes are not offered during the wait.
    m_geo.set(districts, {});
    m_geo.set(pincodes, {});
    // No pincode load follows here that would outdate one still under way, so it has to be dropped
    // explicitly. The districts need no such step, because loadGeo() begins a new request for
    // them.
    m_geo.drop(pincodes);
    co_await loadGeo(districts, name);
}

QCoro::Task<> DirectOnboardingController::changeDistrict(bool permanent, QString name)
{
    setText(permanent ? Text::PermDistrict : Text::CommDistrict, name);
    // The city starts out as the district's name and can be changed afterwards. The pincode is
    // cleared because it belonged to the former district.
    setText(permanent ? Text::PermCity : Text::CommCity, name);
    setText(permanent ? Text::PermPincode : Text::CommPincode, QString());
    const Geo pincodes = permanent ? Geo::PermPincodes : Geo::CommPincodes;
    m_geo.set(pincodes, {});
    co_await loadGeo(pincodes, name);
}

QCoro::Task<> DirectOnboardingController::onStateChanged(QString name)
{
    co_await changeState(true, name);
}

QCoro::Task<> DirectOnboardingController::onCommStateChanged(QString name)
{
    co_await changeState(false, name);
}

QCoro::Task<> DirectOnboardingController::onDistrictChanged(QString name)
{
    co_await changeDistrict(true, name);
}

QCoro::Task<> DirectOnboardingController::onCommDistrictChanged(QString name)
{
    co_await changeDistrict(false, name);
}

QString DirectOnboardingController::onPincodeChanged(const QString &pin)
{
    setText(Text::PermPincode, pin);
    return pin;
}

QString DirectOnboardingController::onCommPincodeChanged(const QString &pin)
{
    setText(Text::CommPincode, pin);
    return pin;
}

void DirectOnboardingController::copyPermanentToCommunication()
{
    onboarding_address_texts::copyPermanentToCommunication(*this);
}

void DirectOnboardingController::toggleCommSame(bool same)
{
    m_commSame = same;
    // The copy is made once, at the moment of ticking. Unticking leaves the copied texts in place
    // for the user to edit.
    if (same)
        copyPermanentToCommunication();
    emit stateChanged();
}

// ---- PAN lookup

void DirectOnboardingController::resetPanLookup()
{
    // All five parts of the result are cleared together, so allowedOnboardTypes() in create mode
    // offers every type again. A type that the search switched to stays selected.
    m_panSearched = false;
    m_panExists = false;
    m_panBoth = false;
    m_panExistingType.reset();
    m_panResult.clear();
    emit stateChanged();
}

// The answer depends on the mode. Editing keeps a record on its own side: a client may move
// between CLIENT and ASSOCIATE_CLIENT but not become an associate. Creating is limited by what the
// PAN search found.
QStringList DirectOnboardingController::allowedOnboardTypes() const
{
    const QStringList all = OnboardingTypeOptions::codes();
    if (m_mode == QLatin1String("EDIT")) {
        if (isIntroducer())
            return {QStringLiteral("INTRODUCER")};
        if (isAssociate())
            return {OnboardingTypeOptions::normalize(m_type, QStringLiteral("ASSOCIATE"))};
        return {QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT")};
    }
    if (m_mode != QLatin1String("CREATE") || !m_panSearched || !m_panExists)
        return all;
    // The PAN is already held on both sides, so no type is left to onboard; callers must expect an
    // empty list.
    if (m_panBoth)
        return {};
    // A PAN known on one side may be onboarded on the other: an existing CLIENT leaves ASSOCIATE,
    // and an existing ASSOCIATE leaves the two client types.
    if (m_panExistingType == QLatin1String("CLIENT"))
        return {QStringLiteral("ASSOCIATE")};
    if (m_panExistingType == QLatin1String("ASSOCIATE"))
        return {QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT")};
    return all;
}

QCoro::Task<> DirectOnboardingController::searchPan()
{
    const auto alive = m_alive;
    const QString pan = text(Text::Pan).trimmed().toUpper();
    if (pan.isEmpty()) {
        showError(QStringLiteral("Enter PAN first"));
        co_return;
    }
    m_panSearching = true;
    emit stateChanged();
    try {
        const QVariantMap answer = co_await ClientService::searchPan(pan);
        if (!*alive)
            co_return;
        // The answer is for the PAN searched; a PAN edited meanwhile needs a new search.
        if (text(Text::Pan).trimmed().toUpper() == pan) {
            m_panSearched = true;
            m_panExists = answer.value(QStringLiteral("exists")).toBool();
            m_panResult = answer;
            m_panBoth = answer.value(QStringLiteral("both")).toBool();
            m_panExistingType.reset();
            // The single existing type is stored just when the PAN is found on one side; otherwise
            // it stays unset.
            if (m_panExists && !m_panBoth)
                m_panExistingType = answer.value(QStringLiteral("type")).toString();
            // Asked for after the result is stored, since it reads those members. If the PAN
            // belongs to a CLIENT and CLIENT was selected, the type switches to ASSOCIATE; an
            // empty list leaves the type alone.
            const QStringList allowed = allowedOnboardTypes();
            if (!allowed.isEmpty() && !allowed.contains(m_type))
                m_type = allowed.first();
        }
    } catch (const std::exception &e) {
        if (!*alive)
            co_return;
        showError(app_messages::describeApiError(e));
    }
    // Reached after an answer, an outdated answer and an error alike, so the busy flag does not
    // stay on.
    m_panSearching = false;
    emit stateChanged();
}

// ---- Associate

QString DirectOnboardingController::associatePickerLabel() const
{
    const QString name = m_associateName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Select Associate");
    const QString code = m_associateCode.trimmed();
    return code.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, code);
}

void DirectOnboardingController::selectAssociate(const QVariantMap &associate)
{
    bool ok = false;
    // Read by way of text, so the number 15 and the string "15" give the same id. A missing or
    // non-numeric id leaves the associate without one, though the name and code are still taken.
    const qint64 idValue = associate.value(QStringLiteral("id")).toString().toLongLong(&ok);
    m_associateId = ok ? std::optional<qint64>(idValue) : std::nullopt;
    m_associateName = associate.value(QStringLiteral("name")).toString();
    m_associateCode = associate.value(QStringLiteral("ba_code")).toString();
    emit stateChanged();
}

QCoro::Task<> DirectOnboardingController::searchAssociates()
{
    const auto alive = m_alive;
    const QString query = text(Text::AssociateSearch).trimmed();
    if (query.isEmpty())
        co_return;
    // Each search takes the next number, and an answer carrying an older number is thrown away.
    const quint64 generation = ++m_associateSearchGeneration;
    m_associateSearching = true;
    emit stateChanged();
    try {
        const json::ListResult<QVariantMap> rows = co_await ClientService::searchAssociates(query);
        // An outdated answer leaves without clearing the busy flag, because the newer search is
        // still running and will clear it itself.
        if (!*alive || generation != m_associateSearchGeneration)
            co_return;
        m_associateResults = rows.items;
        m_associateSearchFailure.clear();
    } catch (const std::exception &e) {
        if (!*alive || generation != m_associateSearchGeneration)
            co_return;
        // The results on show are another query's.
        m_associateResults.clear();
        m_associateSearchFailure = app_messages::userErrorText(e);
    }
    m_associateSearching = false;
    emit stateChanged();
}

// ---- Documents

QStringList DirectOnboardingController::offeredDocuments() const
{
    // An introducer gets three documents and returns early, before the common company papers are
    // added.
    if (isIntroducer())
        return {"pan_file", "aadhaar_front", "aadhaar_back"};
    QStringList keys;
    // The two sides share most documents and differ in a few. For a corporation, an associate is
    // offered cin_file where a client is offered board_resolution; with the shared keys both come
    // to nine.
    const bool associateSide = isAssociate();
    if (m_category == QLatin1String("individual")) {
        keys << "pan_file"
             << "aadhaar_front"
             << "aadhaar_back"
             << "bank_proof"
             << "cml_file";
        if (associateSide)
            keys << "agreement_file";
    } else if (m_category == QLatin1String("non_individual")) {
        keys << "pan_file"
             << "bank_proof"
             << "cml_file";
        if (m_subCategory == QLatin1String("huf"))
            keys << "karta_aadhaar_front"
                 << "karta_aadhaar_back"
                 << "registration_proof";
        else if (m_subCategory == QLatin1String("partnership"))
            keys << "registration_proof";
        else if (m_subCategory == QLatin1String("corporation"))
            keys << "address_proof"
                 << "incorporation_certificate";
        if (!associateSide && m_subCategory == QLatin1String("huf"))
            keys << "registration_certificate";
        if (!associateSide && m_subCategory == QLatin1String("corporation"))
            keys << "board_resolution";
        if (associateSide)
            keys << "cin_file";
    }
    keys << "moa_file"
         << "aoa_file"
         << "gst_file";
    return keys;
}

QCoro::Task<> DirectOnboardingController::pickFile(QString key)
{
    const auto alive = m_alive;
    const PickedDocument picked = co_await upload_file_utils::pickDocument();
    if (!*alive || picked.cancelled())
        co_return;
    if (picked.error) {
        showError(*picked.error);
        co_return;
    }
    // The path may be read here because the cancelled and failed picks have already returned.
    setPickedFile(key, *picked.path);
}

void DirectOnboardingController::setPickedFile(const QString &key, const QString &path)
{
    m_files.insert(key, path);
    // Marks the file as local. previewFile() depends on this to tell a path on this machine from a
    // reference stored on the server.
    m_picked.insert(key);
    emit stateChanged();
}

void DirectOnboardingController::removeFile(const QString &key)
{
    m_files.remove(key);
    // The mark goes together with the file; left behind, it would make a later server reference
    // under the same key look like a local path.
    m_picked.remove(key);
    emit stateChanged();
}

QCoro::Task<> DirectOnboardingController::previewFile(QWidget *context, QString key)
{
    const QString path = m_files.value(key).trimmed();
    if (path.isEmpty())
        co_return;
    // Where the value came from decides how it is opened, not what it looks like.
    if (isPickedHere(key)) {
        platform::FileSelector::PickedFile file;
        file.name = QFileInfo(path).fileName();
        file.path = path;
        co_await picked_file_viewer::viewPickedFile(context, file);
        co_return;
    }
    // A value from the server is opened only as a stored document, never as a local path.
    if (upload_file_utils::isStoredServerFile(path)) {
        co_await media_auth::openRemoteDocument(context, path);
        co_return;
    }
    // Left for a value that was neither picked here nor recognised as a stored document.
    showError(QStringLiteral("Unable to open file"));
}

// ---- Messages

void DirectOnboardingController::showError(const QString &text)
{
    // Told in two ways: the signal serves whatever is connected to this controller, and the app
    // message is shown to the user.
    emit message(Message::Error, text);
    app_messages::showErrorMessage(text);
}

void DirectOnboardingController::showSuccess(const QString &text)
{
    emit message(Message::Success, text);
    app_messages::showSuccessMessage(text);
}
