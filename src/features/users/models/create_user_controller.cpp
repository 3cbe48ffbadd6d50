/*
 * Holds the state of a form that creates a user and carries out its loads and saves. Setters
 * change a member and then emit a signal, and the coroutine loaders fill the lists and permission
 * catalogs, in whatever order the answers come. Choosing a level derives the role of each portal,
 * the starting permissions and the reporting line, and these are derived again when late lists
 * arrive. Saves go through send guards, each paired with a check that looks the result up on the
 * server. createUser validates the form, copies it into a request, sends it and clears the form on
 * success.
 */
#include "features/users/models/create_user_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/role_helper.h"
#include "core/widgets/app_messages.h"
#include "features/auth/services/role_service.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/users/services/create_user_service.h"
#include "features/users/services/user_management_service.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QStringList &createUserPortalOrder()
{
    static const QStringList order{QStringLiteral("HRMS"), QStringLiteral("CRM"),
                                   QStringLiteral("LMS")};
    return order;
}

// Drops entries that are not objects but keeps objects without an id, so checkSubRole can still
// match such a record by name.
QList<QJsonObject> createUserObjectList(const QJsonArray &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list)
        if (v.isObject())
            out << v.toObject();
    return out;
}

// The items with a readable id; the others are counted in skipped.
QList<QJsonObject> createUserRecordList(const QJsonArray &list, int &skipped)
{
    return net::objectsWithIds(list, &skipped);
}

// Callers compare the result with another optional, and two empty optionals are equal. The wanted
// id must therefore be known to be set before comparing, or a record without an id would match.
std::optional<qint64> createUserIdOf(const QJsonObject &o)
{
    return json::optInteger(o, QStringLiteral("id"));
}

// The parameters are taken by value because a coroutine copies them into its frame. A reference
// could dangle once the call is suspended. An exception from the service passes on to whoever
// awaits the task.
QCoro::Task<send::Outcome> createUserSend(CreateUserRequest request, QString key)
{
    const QJsonObject answer = co_await CreateUserService::createUser(request, key);
    co_return send::Outcome::done(answer);
}

QCoro::Task<send::Outcome> createOrganisationSend(QString name, QString key)
{
    const QJsonObject org = co_await CreateUserService::createOrganisation(name, key);
    co_return send::Outcome::done(org);
}

QCoro::Task<send::Outcome> updateOrganisationSend(qint64 id, QString name)
{
    const QJsonObject org = co_await CreateUserService::updateOrganisation(id, name);
    co_return send::Outcome::done(org);
}

// The outcome carries no record here, as there is nothing left to describe. The calls that create
// or rename pass the server's record on.
QCoro::Task<send::Outcome> deleteOrganisationSend(qint64 id, std::optional<qint64> reassignTo)
{
    co_await CreateUserService::deleteOrganisation(id, reassignTo);
    co_return send::Outcome::done();
}

QCoro::Task<send::Outcome> createSubRoleSend(QString name)
{
    const QJsonObject role = co_await HrmsService::createSubRole(name);
    co_return send::Outcome::done(role);
}

// After a time-out: the new user is in the directory under the name sent.
QCoro::Task<send::CheckResult> findCreatedUser(QString username)
{
    const UserManagementService service;
    const UserList list = co_await service.getUsers();
    for (const UserManagementModel &u : list.users) {
        // The comparison ignores case, so a user sent as "Sam" is also found when the directory
        // lists "sam".
        if (u.username.compare(username, Qt::CaseInsensitive) != 0)
            continue;
        // Only the id and username are filled in, so an outcome confirmed by this check holds less
        // than the answer to a create. createUser needs no more than the success itself.
        const QJsonObject record{{QStringLiteral("id"), u.id},
                                 {QStringLiteral("username"), u.username}};
        co_return send::CheckResult::found(record);
    }
    co_return send::CheckResult::notFound();
}

// The create under the guard, its check looking the new user up by name.
QCoro::Task<send::Outcome> sendCreate(send::SendGuard *guard, CreateUserRequest q)
{
    // The lambda is not a coroutine itself. It hands copies to one, so the running task does not
    // depend on the lambda's captures staying alive.
    const send::SendStep step = [q](QString key) { return createUserSend(q, key); };
    const QString username = q.username;
    const send::CheckStep check = [username] { return findCreatedUser(username); };
    // The print is taken from the request body, so it changes when a field in that body changes.
    const QByteArray print = send::fingerprint(CreateUserService::createUserBody(q));
    co_return co_await guard->run(print, step, check);
}

// Only the record's name is trimmed, so name must come in trimmed already. A record " Acme "
// equals "acme", but an argument " acme " would match nothing.
bool sameName(const QJsonObject &o, const QString &name)
{
    return json::text(o, QStringLiteral("name")).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

CreateUserController::CreateUserController(QObject *parent) : QObject(parent)
{
    // Creating, renaming and deleting an organisation share one guard, so only one of them runs at
    // a time. The user and the sub-role have guards of their own and are not held up by it.
    m_send = makeGuard(QStringLiteral("the user"), QStringLiteral("created"));
    m_organisationSend = makeGuard(QStringLiteral("the organisation"), QStringLiteral("saved"));
    m_subRoleSend = makeGuard(QStringLiteral("the sub-role"), QStringLiteral("created"));
}

// Gives a guard its wording and ties it to this controller: its texts come out through message,
// and a change of its busy state comes out as changed, so that isSaving is read again.
send::SendGuard *CreateUserController::makeGuard(const QString &what, const QString &done)
{
    auto *guard = new send::SendGuard(this, {what, done});
    guard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        // The tone decides both the title and the error flag, so a send whose result is unclear is
        // titled "Not confirmed" and not shown as an error.
        const bool error = send::toldAsFailure(tone);
        emit message(error ? QStringLiteral("Error") : QStringLiteral("Not confirmed"), text,
                     error);
    });
    connect(guard, &send::SendGuard::busyChanged, this, &CreateUserController::notify);
    return guard;
}

bool CreateUserController::isSaving() const
{
    return m_send->isBusy();
}

// Answers whether a create, rename or delete took effect. Create has no id and searches by name.
// For a rename of 7, the new name on 7 means found, another name means not found, and no 7 at all
// means unknown. For a delete of 7 the sense is turned round: still listed means not found, gone
// means found. It uses no controller state, so it can run after the controller is destroyed.
QCoro::Task<send::CheckResult> CreateUserController::checkOrganisation(std::optional<qint64> id,
                                                                       QString name, bool deleted)
{
    const QList<QJsonObject> organisations = co_await CreateUserService::fetchOrganisations();
    for (const QJsonObject &o : organisations) {
        // With an id the name is ignored for the match, otherwise a rename could be confirmed by a
        // different organisation that has the same name.
        const bool same = id ? createUserIdOf(o) == id : sameName(o, name);
        if (!same)
            continue;
        if (deleted)
            co_return send::CheckResult::notFound();
        if (sameName(o, name))
            co_return send::CheckResult::found(o);
        co_return send::CheckResult::notFound();
    }
    if (deleted)
        co_return send::CheckResult::found();
    if (!id)
        co_return send::CheckResult::notFound();
    // Only a rename gets here. The record has gone, so neither success nor failure can be claimed.
    co_return send::CheckResult::unknown(QStringLiteral("the organisation is no longer listed"));
}

// The service call for creating a sub-role returns its record, and this finds the same record by
// name when that answer is missing.
QCoro::Task<send::CheckResult> CreateUserController::checkSubRole(QString name)
{
    const QJsonArray roles = co_await HrmsService::fetchSubRoles();
    for (const QJsonObject &r : createUserObjectList(roles))
        if (sameName(r, name))
            co_return send::CheckResult::found(r);
    co_return send::CheckResult::notFound();
}

CreateUserController::~CreateUserController() = default;

// The loads are started without waiting for one another, so no code may count on their order. Only
// the HRMS catalog is fetched here. Those of other portals are fetched when togglePortal turns
// them on.
void CreateUserController::onInit()
{
    detach(loadSelf());
    detach(loadPeople());
    detach(loadOrganisations());
    detach(loadHrmsMasters());
    detach(loadSubRoles());
    detach(loadPermissionCatalog(QStringLiteral("HRMS")));
}

void CreateUserController::notify()
{
    emit changed();
}

void CreateUserController::fail(const QString &text)
{
    emit message(QStringLiteral("Error"), AppError::userText(text), true);
}

QCoro::Task<> CreateUserController::loadSelf()
{
    // The controller can be destroyed while a coroutine is suspended. The QPointer then turns
    // null, so it must be tested after each co_await and before any member is touched. The other
    // loaders and saves follow the same rule.
    QPointer<CreateUserController> self(this);
    const AdminSelf admin = co_await AdminSelf::load();
    if (self)
        setSelf(admin);
}

void CreateUserController::setSelf(const AdminSelf &self)
{
    m_self = self;
    m_selfLoaded = true;
    notify();
}

// Empty until the administrator's own rights have arrived. validate uses this list too, so no
// level passes before then.
QStringList CreateUserController::levelsOffered() const
{
    return m_selfLoaded ? user_admin_rights::levelsOffered(m_self) : QStringList();
}

bool CreateUserController::mayGrant(const QString &portal, const QString &code) const
{
    return m_selfLoaded && user_admin_rights::mayGrant(m_self, portal, code);
}

// ---- account fields

void CreateUserController::setText(QString &field, const QString &text)
{
    // Equal text ends here, so a listener that writes the same text back does not set off another
    // signal. Texts have a signal of their own, which keeps typing from raising changed.
    if (text == field)
        return;
    field = text;
    emit textsChanged();
}

void CreateUserController::setUsername(const QString &text)
{
    setText(m_username, text);
}

void CreateUserController::setFullName(const QString &text)
{
    setText(m_fullName, text);
}

void CreateUserController::setPassword(const QString &text)
{
    setText(m_password, text);
}

void CreateUserController::setEmail(const QString &text)
{
    setText(m_email, text);
}

void CreateUserController::togglePasswordVisibility()
{
    m_showPassword = !m_showPassword;
    notify();
}

// ---- level and roles

namespace {

std::optional<qint64> createUserRoleNamed(const QList<QJsonObject> &roles, const QString &name)
{
    // The name must match exactly, including case. The first match decides, and the result is
    // still empty if that record has no readable id.
    for (const QJsonObject &r : roles)
        if (r.value(QStringLiteral("name")).toString() == name)
            return createUserIdOf(r);
    return std::nullopt;
}

} // namespace

// Derives all that depends on the level. The role of each portal has to be set before resetToRole,
// which reads it through baseCodes. Permissions changed by hand are replaced by those of the role
// in each portal whose catalog is loaded.
void CreateUserController::setLevel(const QString &level)
{
    const std::optional<QString> previous = m_level;
    // When levelAgain calls, level refers to the string inside m_level itself. m_level must not be
    // reset before the last use of level, or the reference would point to a destroyed string.
    m_level = level;
    if (level != u"Product Manager")
        m_managedProduct.reset();
    m_lmsRole = RoleHelper::lmsCodeFor(level);
    const QString roleName = RoleHelper::roleLevel(level);
    m_crmRoleId = createUserRoleNamed(m_crmRoles, roleName);
    m_hrmsRoleId = createUserRoleNamed(m_hrmsRoles, roleName);
    for (const QString &portal : createUserPortalOrder())
        resetToRole(portal);
    // The same level set again keeps the manager and officer already chosen. This matters when
    // levelAgain runs because a role list arrived late.
    if (previous != m_level)
        startReportingLine();
    notify();
}

// Role ids are looked up when the level is set, so a level chosen before the role lists arrived
// has none. Running setLevel again finds them in the new list.
void CreateUserController::levelAgain()
{
    if (m_level)
        setLevel(*m_level);
    else
        notify();
}

void CreateUserController::setManagedProduct(const std::optional<QString> &code)
{
    m_managedProduct = code;
    notify();
}

void CreateUserController::setCrmRoles(const QList<QJsonObject> &roles)
{
    m_crmRoles = roles;
    levelAgain();
}

void CreateUserController::setHrmsRoles(const QList<QJsonObject> &roles)
{
    m_hrmsRoles = roles;
    levelAgain();
}

// Starts with no officer, and with the administrator as manager if the new level needs one and the
// people list shows the administrator at level "Manager". In other cases the manager is left for
// the user to choose.
void CreateUserController::startReportingLine()
{
    m_officerId.reset();
    bool mine = false;
    // m_myId is tested first because an empty id would equal that of a person without a readable
    // one.
    if (m_myId && needsManager()) {
        for (const QJsonObject &p : m_people)
            if (createUserIdOf(p) == m_myId) {
                mine = p.value(QStringLiteral("level")).toString() == u"Manager";
                break;
            }
    }
    if (mine)
        m_managerId = m_myId;
    else
        m_managerId.reset();
}

bool CreateUserController::needsManager() const
{
    // With no level chosen the optional is empty and equals neither name, so the answer is false.
    return m_level == QStringLiteral("Officer") || m_level == QStringLiteral("Executive");
}

void CreateUserController::setReportingLine(Id managerId, Id officerId)
{
    m_managerId = managerId;
    // Only an Executive has an officer between them and the manager, so an officer passed for
    // another level is dropped.
    m_officerId = m_level == QStringLiteral("Executive") ? officerId : std::nullopt;
    notify();
}

// ---- portals and permissions

void CreateUserController::togglePortal(const QString &portal, bool on)
{
    // HRMS cannot be turned off. validate refuses a user without it as well.
    if (portal == u"HRMS" && !on)
        return;
    if (on) {
        // Removing before appending keeps the list free of duplicates. Turning CRM on in HRMS,
        // CRM, LMS gives HRMS, LMS, CRM.
        m_selectedPortals.removeAll(portal);
        m_selectedPortals << portal;
        notify();
        // Returns at once if the catalog is loaded or on its way. After a failed load, turning the
        // portal on tries again.
        detach(loadPermissionCatalog(portal));
        if (portal == u"HRMS")
            detach(loadHrmsMasters());
        return;
    }
    m_selectedPortals.removeAll(portal);
    // createUser copies the role fields without looking at the selected portals, so the role has
    // to be cleared together with its portal.
    if (portal == u"LMS")
        m_lmsRole.reset();
    else if (portal == u"CRM")
        m_crmRoleId.reset();
    notify();
}

bool CreateUserController::canEditPermissions(const QString &portal) const
{
    // A portal missing from the server's rights, or asked about before they have arrived, counts
    // as not editable.
    return m_canEdit.value(portal, false);
}

// HRMS and CRM roles are found by id, while the LMS role is found by its level code, as m_lmsRole
// holds a code and not an id. Empty when no role is set or its record is not in the loaded list.
std::optional<QJsonObject> CreateUserController::baseRoleFor(const QString &portal) const
{
    if (portal == u"HRMS" || portal == u"CRM") {
        const Id id = portal == u"HRMS" ? m_hrmsRoleId : m_crmRoleId;
        if (!id)
            return std::nullopt;
        for (const QJsonObject &r : portal == u"HRMS" ? m_hrmsRoles : m_crmRoles)
            if (createUserIdOf(r) == id)
                return r;
        return std::nullopt;
    }
    if (portal == u"LMS" && m_lmsRole) {
        for (const QJsonObject &r : m_lmsRoles)
            if (r.value(QStringLiteral("lms_default_level")).toString() == *m_lmsRole)
                return r;
    }
    return std::nullopt;
}

// Gives the codes that the role grants and the catalog also lists. If the role grants A, B and C
// and the catalog has B, C and D, the result is B and C. Without a role it is empty.
QSet<QString> CreateUserController::baseCodes(const QString &portal) const
{
    QSet<QString> out;
    const std::optional<QJsonObject> role = baseRoleFor(portal);
    if (!role)
        return out;
    QSet<QString> granted;
    for (const QJsonValue &v : role->value(QStringLiteral("permissions")).toArray())
        granted.insert(json::text(v));
    for (const QJsonValue &entry : m_catalog.value(portal)) {
        const QString code = json::text(entry.toObject(), QStringLiteral("code"));
        if (granted.contains(code))
            out.insert(code);
    }
    return out;
}

void CreateUserController::resetToRole(const QString &portal)
{
    // Without a catalog every code would be filtered out and an empty set stored as if it were a
    // choice. loadPermissionCatalog calls this again once the catalog is there.
    if (!m_catalog.contains(portal))
        return;
    m_selected.insert(portal, baseCodes(portal));
}

void CreateUserController::resetPermissionsToRole(const QString &portal)
{
    resetToRole(portal);
    notify();
}

void CreateUserController::setPermissions(const QString &portal, const QStringList &codes, bool on)
{
    // Works on a copy and stores it once at the end, so a whole group of codes changes with a
    // single signal. A portal with no selection yet starts from an empty set.
    QSet<QString> current = m_selected.value(portal);
    for (const QString &code : codes) {
        if (on)
            current.insert(code);
        else
            current.remove(code);
    }
    m_selected.insert(portal, current);
    notify();
}

bool CreateUserController::hasRoleFor(const QString &portal) const
{
    if (portal == u"HRMS")
        return m_hrmsRoleId.has_value();
    if (portal == u"CRM")
        return m_crmRoleId.has_value();
    if (portal == u"LMS")
        return m_lmsRole.has_value();
    return false;
}

// Builds one array of codes per portal. A portal left out and a portal with an empty array differ:
// the second states that no code is selected. Portals without a loaded catalog or a role are left
// out, since their selection has no basis yet.
QJsonObject CreateUserController::permissionsPayload() const
{
    QJsonObject out;
    for (const QString &portal : m_selectedPortals) {
        // A portal the server keeps this administrator from adjusting follows the role.
        if (!m_catalog.contains(portal) || !hasRoleFor(portal) || !canEditPermissions(portal))
            continue;
        QStringList codes = m_selected.value(portal).values();
        // A QSet has no fixed order. Sorting makes the same choice produce the same array each
        // time, which matters because sendCreate takes a fingerprint of the request body.
        codes.sort();
        out.insert(portal, QJsonArray::fromStringList(codes));
    }
    return out;
}

// Loads a portal's catalog once. A failure leaves no entry in m_catalog, so a later call is free
// to try again.
QCoro::Task<> CreateUserController::loadPermissionCatalog(QString portal)
{
    if (m_catalog.contains(portal) || m_catalogLoading.contains(portal))
        co_return;
    QPointer<CreateUserController> self(this);
    // Marked before the first signal and the first wait, so that a second call made meanwhile
    // returns at the test above.
    m_catalogLoading.insert(portal);
    m_catalogErrors.remove(portal);
    notify();
    try {
        // The LMS roles are needed before the reset below, because baseRoleFor searches them.
        // Fetched after it, they would leave the LMS selection empty.
        if (portal == u"LMS" && m_lmsRoles.isEmpty()) {
            const QList<QJsonObject> roles =
                co_await CreateUserService::fetchRoles(QStringLiteral("LMS"));
            if (!self)
                co_return;
            m_lmsRoles = roles;
        }
        const QJsonArray catalog = co_await RoleService::fetchPermissions(portal);
        if (!self)
            co_return;
        // The catalog must be stored before resetToRole, which does nothing for a portal without
        // one.
        m_catalog.insert(portal, catalog);
        resetToRole(portal);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // A failure, shown with Retry: never a portal that seems to follow the role.
        m_catalogErrors.insert(portal, app_messages::describeApiError(e));
    }
    if (!self)
        co_return;
    m_catalogLoading.remove(portal);
    notify();
}

// ---- loaders

QCoro::Task<> CreateUserController::loadPeople()
{
    QPointer<CreateUserController> self(this);
    m_peopleLoading = true;
    m_peopleError.clear();
    notify();
    try {
        const QJsonObject answer = co_await CreateUserService::fetchReportingPeople();
        if (!self)
            co_return;
        m_myId = json::optInteger(answer, QStringLiteral("me"));
        int skipped = 0;
        m_people = createUserRecordList(answer.value(QStringLiteral("people")).toArray(), skipped);
        m_peopleSkipped = skipped;
        // The rights are rebuilt from this answer, so one granted by an earlier answer does not
        // linger.
        m_canEdit.clear();
        const QJsonObject rights = answer.value(QStringLiteral("can_edit_permissions")).toObject();
        for (auto it = rights.constBegin(); it != rights.constEnd(); ++it)
            m_canEdit.insert(it.key(), it.value() == QJsonValue(true));
        // The level may have been chosen before the people arrived, when the administrator's own
        // record could not be found. A manager who is already set is left alone.
        if (m_level && !m_managerId)
            startReportingLine();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The people of the last answer stay, shown as not current; a failed first load has none.
        m_peopleError = app_messages::describeApiError(e);
        fail(QStringLiteral("Failed to load Managers"));
    }
    // Tested once more because fail emits a signal, and a receiver may have destroyed the
    // controller in response.
    if (!self)
        co_return;
    m_peopleLoading = false;
    notify();
}

QCoro::Task<> CreateUserController::loadOrganisations()
{
    QPointer<CreateUserController> self(this);
    m_organisationsLoading = true;
    m_organisationsError.clear();
    notify();
    try {
        const QList<QJsonObject> list = co_await CreateUserService::fetchOrganisations();
        if (!self)
            co_return;
        // An organisation without a readable id cannot be chosen: counted, not offered.
        QJsonArray raw;
        // The service gives a list of objects while the id filter takes a JSON array, so the list
        // is packed back into one.
        for (const QJsonObject &o : list)
            raw.append(o);
        int skipped = 0;
        m_organisations = createUserRecordList(raw, skipped);
        m_organisationsSkipped = skipped;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The organisations of the last answer stay, shown as not current.
        m_organisationsError = app_messages::describeApiError(e);
        fail(QStringLiteral("Failed to load organisations"));
    }
    if (!self)
        co_return;
    m_organisationsLoading = false;
    notify();
}

QCoro::Task<> CreateUserController::loadHrmsMasters()
{
    // A filled department list counts as loaded and is not fetched again. After a failure or an
    // empty answer the next call does fetch.
    if (!m_departments.isEmpty() || m_hrMastersLoading)
        co_return;
    QPointer<CreateUserController> self(this);
    m_hrMastersLoading = true;
    m_hrMastersError.clear();
    m_hrMastersSkipped = 0;
    notify();
    try {
        // A QCoro task starts running when it is created, so both requests are under way before
        // the first wait. Awaiting each call directly would run them one after the other.
        QCoro::Task<QJsonArray> departments = HrmsService::fetchDepartments();
        QCoro::Task<QJsonArray> designations = HrmsService::fetchDesignations();
        const QJsonArray d = co_await std::move(departments);
        const QJsonArray g = co_await std::move(designations);
        // One test after both waits is enough, since the answers are held in local variables until
        // then.
        if (!self)
            co_return;
        int skipped = 0;
        m_departments = createUserRecordList(d, skipped);
        m_designations = createUserRecordList(g, skipped);
        m_hrMastersSkipped = skipped;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // No placement lists rather than the lists of an earlier answer.
        m_departments.clear();
        m_designations.clear();
        m_hrMastersError = app_messages::describeApiError(e);
    }
    if (!self)
        co_return;
    m_hrMastersLoading = false;
    notify();
}

// Has no test for a list already loaded, so each call fetches again and a good answer replaces the
// whole list.
QCoro::Task<> CreateUserController::loadSubRoles()
{
    QPointer<CreateUserController> self(this);
    m_subRolesLoading = true;
    m_subRolesError.clear();
    notify();
    try {
        const QJsonArray list = co_await HrmsService::fetchSubRoles();
        if (!self)
            co_return;
        int skipped = 0;
        m_subRoles = createUserRecordList(list, skipped);
        m_subRolesSkipped = skipped;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The sub-roles of the last answer stay, shown as not current; never an empty choice.
        m_subRolesError =
            QStringLiteral("Failed to load sub-roles: ") + app_messages::describeApiError(e);
    }
    if (!self)
        co_return;
    m_subRolesLoading = false;
    notify();
}

// ---- organisations

void CreateUserController::setOrganisation(Id id)
{
    m_organisationId = id;
    notify();
}

// Returns the id of the new organisation and also selects it in the form. The result is empty for
// a blank name, a busy guard, a failed send or a reply without a readable id.
QCoro::Task<CreateUserController::Id> CreateUserController::createOrganisation(QString name)
{
    // Trimmed before use because sameName, which the check relies on, expects a trimmed name.
    name = name.trimmed();
    if (name.isEmpty()) {
        fail(QStringLiteral("Organisation name required"));
        co_return std::nullopt;
    }
    if (m_organisationSend->isBusy())
        co_return std::nullopt;
    QPointer<CreateUserController> self(this);
    m_creatingOrganisation = true;
    notify();
    Id created;
    const send::SendStep step = [name](QString key) { return createOrganisationSend(name, key); };
    // An empty id makes checkOrganisation search by name, as the new organisation's id is not
    // known yet.
    const Id noId;
    const send::CheckStep check = [noId, name] { return checkOrganisation(noId, name, false); };
    const QJsonObject body{{QStringLiteral("name"), name}};
    const send::Outcome outcome =
        co_await m_organisationSend->run(send::fingerprint(body), step, check);
    if (!self)
        co_return std::nullopt;
    if (outcome.ok()) {
        m_organisations << outcome.reply;
        m_organisationId = createUserIdOf(outcome.reply);
        created = m_organisationId;
    }
    // Cleared after success and failure alike, or the form would go on showing a create in
    // progress.
    m_creatingOrganisation = false;
    notify();
    co_return created;
}

QCoro::Task<bool> CreateUserController::updateOrganisation(qint64 id, QString name)
{
    name = name.trimmed();
    if (name.isEmpty()) {
        fail(QStringLiteral("Organisation name required"));
        co_return false;
    }
    if (m_organisationSend->isBusy())
        co_return false;
    QPointer<CreateUserController> self(this);
    m_savingOrganisation = true;
    notify();
    const send::SendStep step = [id, name](QString) { return updateOrganisationSend(id, name); };
    const Id which = id;
    const send::CheckStep check = [which, name] { return checkOrganisation(which, name, false); };
    // The id is part of the print, so giving two organisations the same name makes two different
    // prints. It also sets a rename apart from a create, whose body has the name alone.
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    const send::Outcome outcome =
        co_await m_organisationSend->run(send::fingerprint(body), step, check);
    if (!self)
        co_return false;
    const bool ok = outcome.ok();
    // Replaces the record in place, so the order of the list stays the same. If the reply is
    // empty, the listed record is kept.
    if (ok)
        for (QJsonObject &o : m_organisations)
            if (createUserIdOf(o) == id)
                o = outcome.reply.isEmpty() ? o : outcome.reply;
    m_savingOrganisation = false;
    notify();
    co_return ok;
}

QCoro::Task<bool> CreateUserController::deleteOrganisation(qint64 id, Id reassignTo)
{
    if (m_organisationSend->isBusy())
        co_return false;
    QPointer<CreateUserController> self(this);
    m_savingOrganisation = true;
    notify();
    const send::SendStep step = [id, reassignTo](QString) {
        return deleteOrganisationSend(id, reassignTo);
    };
    const Id which = id;
    const QString noName;
    const send::CheckStep check = [which, noName] {
        return checkOrganisation(which, noName, true);
    };
    // Used for the fingerprint only. Deleting 7 with nowhere to move its users gives delete 7 and
    // a null reassign_to. The key "delete" keeps it apart from the rename and create bodies that
    // go through the same guard.
    const QJsonObject body{
        {QStringLiteral("delete"), id},
        {QStringLiteral("reassign_to"), reassignTo ? QJsonValue(*reassignTo) : QJsonValue()}};
    const send::Outcome outcome =
        co_await m_organisationSend->run(send::fingerprint(body), step, check);
    if (!self)
        co_return false;
    const bool ok = outcome.ok();
    if (ok) {
        m_organisations.removeIf([id](const QJsonObject &o) { return createUserIdOf(o) == id; });
        // A deleted organisation must not stay selected, or createUser would send its id. The one
        // given in reassignTo is not selected instead, so validate asks for a new choice.
        if (m_organisationId == id)
            m_organisationId.reset();
        emit message(QStringLiteral("Deleted"), QStringLiteral("Organisation removed"), false);
    }
    m_savingOrganisation = false;
    notify();
    co_return ok;
}

// ---- HR placement

void CreateUserController::setDepartment(Id id)
{
    m_departmentId = id;
    if (id) {
        // The main department is not kept as an additional one too, so choosing 5 as main takes 5
        // out of the additional list.
        m_additionalDepartmentIds.removeAll(*id);
        if (m_designationId) {
            for (const QJsonObject &d : m_designations)
                if (createUserIdOf(d) == m_designationId) {
                    // A designation belongs to one department. With a designation of department 3,
                    // changing to 5 clears it. One without a readable department is cleared too,
                    // as an empty value differs from any id. Clearing the department itself leaves
                    // the designation alone.
                    if (json::optInteger(d, QStringLiteral("department")) != id)
                        m_designationId.reset();
                    break;
                }
        }
    }
    notify();
}

void CreateUserController::setDesignation(Id id)
{
    m_designationId = id;
    notify();
}

void CreateUserController::toggleAdditionalDepartment(qint64 id, bool on)
{
    // Removed first in both cases, so that turning on a department already in the list does not
    // add it twice.
    m_additionalDepartmentIds.removeAll(id);
    if (on)
        m_additionalDepartmentIds << id;
    notify();
}

void CreateUserController::setEmploymentType(const QString &code)
{
    // An empty code is ignored and the type chosen before stays.
    if (code.isEmpty())
        return;
    m_employmentType = code;
    notify();
}

void CreateUserController::setJoiningDate(const QDate &date)
{
    m_joiningDate = date;
    notify();
}

// Gives the date in year, month, day order with leading zeros, so 5 March 2024 becomes 2024-03-05.
// It is empty when no date is set, since a default QDate is not valid.
std::optional<QString> CreateUserController::joiningDateText() const
{
    if (!m_joiningDate.isValid())
        return std::nullopt;
    return m_joiningDate.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- sub-roles

void CreateUserController::setSubRole(Id id)
{
    m_subRoleId = id;
    notify();
}

// Adds the new sub-role to the list and selects it. If this returns false, the list and the
// selection are as they were.
QCoro::Task<bool> CreateUserController::createSubRole(QString name)
{
    name = name.trimmed();
    if (name.isEmpty()) {
        fail(QStringLiteral("Sub-role name required"));
        co_return false;
    }
    if (m_subRoleSend->isBusy())
        co_return false;
    QPointer<CreateUserController> self(this);
    m_creatingSubRole = true;
    notify();
    const send::SendStep step = [name](QString) { return createSubRoleSend(name); };
    const send::CheckStep check = [name] { return checkSubRole(name); };
    const QJsonObject body{{QStringLiteral("name"), name}};
    const send::Outcome outcome = co_await m_subRoleSend->run(send::fingerprint(body), step, check);
    if (!self)
        co_return false;
    const bool ok = outcome.ok();
    if (ok) {
        m_subRoles << outcome.reply;
        m_subRoleId = createUserIdOf(outcome.reply);
    }
    m_creatingSubRole = false;
    notify();
    co_return ok;
}

// ---- creating

bool CreateUserController::isValidEmail(const QString &text)
{
    // Static, so the pattern is compiled only once. The anchors make it cover the whole trimmed
    // text. A domain name without a dot fails, as do two dots in a row before the @ unless that
    // part is quoted.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@)"
                       R"(((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|)"
                       R"(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,})$)"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Returns the first problem found, or nothing when the form can be sent. createUser relies on this
// when it reads the organisation without a test of its own. Texts are trimmed as they are when
// sent, so spaces around a password do not count towards its length.
std::optional<QString> CreateUserController::validate() const
{
    const QString username = m_username.trimmed();
    const QString password = m_password.trimmed();
    const QString fullName = m_fullName.trimmed();
    const QString email = m_email.trimmed();
    if (username.isEmpty() || password.isEmpty())
        return QStringLiteral("Username & password required");
    if (password.size() < kMinPasswordLength)
        return QStringLiteral("Password must be at least %1 characters").arg(kMinPasswordLength);
    if (fullName.isEmpty())
        return QStringLiteral("Employee full name is required");
    if (!m_selectedPortals.contains(QStringLiteral("HRMS")))
        return QStringLiteral("HRMS access is required");
    if (email.isEmpty())
        return QStringLiteral("Employee email is required for the invite");
    if (!isValidEmail(email))
        return QStringLiteral("Enter a valid email address");
    if (!m_organisationId)
        return QStringLiteral("Select organisation");
    if (!m_level)
        return QStringLiteral("Select role");
    // Checked again here because the administrator's rights may arrive, or differ from what was
    // offered, after the level was set.
    if (!levelsOffered().contains(*m_level))
        return QStringLiteral("You can't give a level above your own");
    if (m_level == QStringLiteral("Product Manager") && !m_managedProduct)
        return QStringLiteral("Select the product");
    if (needsManager() && !m_managerId)
        return QStringLiteral("Select the Manager they report to");
    return std::nullopt;
}

QCoro::Task<> CreateUserController::createUser(std::function<void()> onDone)
{
    if (m_send->isBusy())
        co_return;
    if (const auto failure = validate()) {
        fail(*failure);
        co_return;
    }
    // The request is a copy of the form, so edits made while it is being sent do not change it.
    CreateUserRequest q;
    q.username = m_username.trimmed();
    q.password = m_password.trimmed();
    q.fullName = m_fullName.trimmed();
    q.email = m_email.trimmed();
    q.organisation = *m_organisationId;
    q.allowedPortals = m_selectedPortals;
    q.level = m_level;
    q.managedProduct = m_managedProduct;
    q.lmsRole = m_lmsRole;
    q.crmRole = m_crmRoleId;
    q.hrmsRole = m_hrmsRoleId;
    // A manager id may be held for a level that needs none, so it is copied only when the level
    // calls for it.
    if (needsManager())
        q.assignedTlId = m_managerId;
    q.reportsTo = reportsToId();
    q.department = m_departmentId;
    q.additionalDepartments = m_additionalDepartmentIds;
    q.designation = m_designationId;
    q.subRole = m_subRoleId;
    q.employmentType = m_employmentType;
    q.dateOfJoining = joiningDateText();
    q.permissions = permissionsPayload();

    QPointer<CreateUserController> self(this);
    QCoro::Task<send::Outcome> sending = sendCreate(m_send, q);
    const send::Outcome outcome = co_await std::move(sending);
    // If the send did not succeed, the form stays filled so that the user can correct it or send
    // again.
    if (!self || !outcome.ok())
        co_return;
    m_send->reset();
    resetForm();
    // Runs after the form has been cleared, and not at all if validation or the send failed.
    if (onDone)
        onDone();
}

// Clears what was entered or chosen. The loaded lists, catalogs and rights stay, so the next user
// can be entered without loading them again.
void CreateUserController::resetForm()
{
    m_username.clear();
    m_fullName.clear();
    m_password.clear();
    m_email.clear();
    m_organisationId.reset();
    // HRMS stays selected because validate requires it.
    m_selectedPortals = {QStringLiteral("HRMS")};
    m_level.reset();
    m_managedProduct.reset();
    m_lmsRole.reset();
    m_crmRoleId.reset();
    m_hrmsRoleId.reset();
    m_managerId.reset();
    m_officerId.reset();
    m_departmentId.reset();
    m_designationId.reset();
    m_subRoleId.reset();
    m_joiningDate = QDate();
    m_additionalDepartmentIds.clear();
    m_employmentType = QStringLiteral("FULL_TIME");
    // Has to come after the roles are cleared. baseCodes then finds no role, and the selection of
    // each loaded portal becomes empty.
    for (const QString &portal : m_catalog.keys())
        resetToRole(portal);
    // Both signals are needed, since the text fields report through textsChanged and the rest of
    // the form through changed.
    emit textsChanged();
    notify();
}
