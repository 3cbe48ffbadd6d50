#include "core/session/token_storage.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/session_state.h"
#include "platform/platform.h"
#include "platform/secure_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <exception>

const QString TokenStorage::kAccessToken = QStringLiteral("access_token");
const QString TokenStorage::kRefreshToken = QStringLiteral("refresh_token");
const QString TokenStorage::kUsername = QStringLiteral("username");
const QString TokenStorage::kDisplayName = QStringLiteral("display_name");
const QString TokenStorage::kEmail = QStringLiteral("email");
const QString TokenStorage::kEmailLinked = QStringLiteral("email_linked");
const QString TokenStorage::kProfilePhoto = QStringLiteral("profile_photo");
const QString TokenStorage::kLevel = QStringLiteral("level");
const QString TokenStorage::kDesignation = QStringLiteral("designation");
const QString TokenStorage::kCrmRole = QStringLiteral("crm_role");
const QString TokenStorage::kLmsRole = QStringLiteral("lms_role");
const QString TokenStorage::kHrmsRole = QStringLiteral("hrms_role");
const QString TokenStorage::kAvailableCrmRoles = QStringLiteral("available_crm_roles");
const QString TokenStorage::kAllowedPortals = QStringLiteral("allowed_portals");
const QString TokenStorage::kCurrentPortal = QStringLiteral("current_portal");
const QString TokenStorage::kPermissions = QStringLiteral("permissions");
const QString TokenStorage::kIsSuperuser = QStringLiteral("is_superuser");
const QString TokenStorage::kImpersonating = QStringLiteral("impersonating");
const QString TokenStorage::kImpersonatedBy = QStringLiteral("impersonated_by");
const QString TokenStorage::kImpersonatingAs = QStringLiteral("impersonating_as");
const QString TokenStorage::kImpersonatorUsername = QStringLiteral("impersonator_username");
const QString TokenStorage::kSavedUsers = QStringLiteral("saved_users");
const QString TokenStorage::kHrmsSeenAnnouncements = QStringLiteral("hrms_seen_announcements");
const QString TokenStorage::kMachineId = QStringLiteral("brevanta_machine_id");

std::optional<QString> TokenStorage::cachedAccessToken;

namespace {

platform::SecureStore &store()
{
    return platform::secureStore();
}

// A session read: a failed read gives none. It wipes nothing, so one passing failure of the
// keychain does not throw away the saved logins.
QCoro::Task<std::optional<QString>> safeRead(QString key)
{
    try {
        const auto r = co_await store().read(key);
        if (r.status == platform::SecureStore::Status::Ok)
            co_return r.value;
    } catch (...) {
    }
    co_return std::nullopt;
}

// A read whose failure reaches the caller.
QCoro::Task<std::optional<QString>> strictRead(QString key)
{
    const auto r = co_await store().read(key);
    if (r.status == platform::SecureStore::Status::Error)
        throw AppError(r.error.isEmpty() ? QStringLiteral("Secure storage could not be read.")
                                         : r.error);
    if (r.status == platform::SecureStore::Status::NotFound)
        co_return std::nullopt;
    co_return r.value;
}

QCoro::Task<> write(QString key, QString value)
{
    const auto r = co_await store().write(key, value);
    if (!r.ok)
        throw AppError(r.error.isEmpty() ? QStringLiteral("Secure storage could not be written.")
                                         : r.error);
}

QCoro::Task<> remove(QString key)
{
    const auto r = co_await store().remove(key);
    if (!r.ok)
        throw AppError(r.error.isEmpty() ? QStringLiteral("Secure storage could not be changed.")
                                         : r.error);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString jsonText(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Decodes a stored JSON list; garbage gives nullopt.
std::optional<QJsonArray> decodeList(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return QJsonArray();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}

QStringList textList(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &v : a)
        out << json::text(v);
    return out;
}

// The saved logins in a stored list, both fields as text; an entry that is not an object or
// has no user name is skipped.
QList<SavedLogin> savedLoginsOf(const QJsonArray &list)
{
    QList<SavedLogin> out;
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const QString name = json::text(o, QStringLiteral("username"));
        if (name.isEmpty())
            continue;
        out.append({name, json::text(o, QStringLiteral("password"))});
    }
    return out;
}

// The saved logins as stored; none when the key is missing. A list that cannot be decoded
// throws.
QList<SavedLogin> decodeSavedUsers(const std::optional<QString> &raw)
{
    const auto list = decodeList(raw);
    if (!list)
        throw AppError(QStringLiteral("The saved logins of this device could not be read."));
    return savedLoginsOf(*list);
}

// For a read-modify-write of the saved logins: a failed read throws, so that the write that
// follows never replaces the list with a partial one.
QCoro::Task<QList<SavedLogin>> readSavedUsersForChange()
{
    co_return decodeSavedUsers(co_await strictRead(TokenStorage::kSavedUsers));
}

QCoro::Task<> writeSavedUsers(const QList<SavedLogin> &users)
{
    QJsonArray a;
    for (const SavedLogin &u : users)
        a.append(QJsonObject{{QStringLiteral("username"), u.username},
                             {QStringLiteral("password"), u.password}});
    co_await write(TokenStorage::kSavedUsers, jsonText(a));
}

} // namespace

QStringList TokenStorage::allKeys()
{
    return {kAccessToken,
            kRefreshToken,
            kUsername,
            kDisplayName,
            kEmail,
            kEmailLinked,
            kProfilePhoto,
            kLevel,
            kDesignation,
            kCrmRole,
            kLmsRole,
            kHrmsRole,
            kAvailableCrmRoles,
            kAllowedPortals,
            kCurrentPortal,
            kPermissions,
            kIsSuperuser,
            kImpersonating,
            kImpersonatedBy,
            kImpersonatingAs,
            kImpersonatorUsername,
            kSavedUsers,
            kHrmsSeenAnnouncements,
            kMachineId};
}

QCoro::Task<> TokenStorage::init()
{
    cachedAccessToken = co_await safeRead(kAccessToken);
}

QCoro::Task<std::optional<QString>> TokenStorage::getAccessToken()
{
    cachedAccessToken = co_await safeRead(kAccessToken);
    co_return std::as_const(cachedAccessToken);
}

QCoro::Task<std::optional<QString>> TokenStorage::getRefreshToken()
{
    co_return co_await safeRead(kRefreshToken);
}

QCoro::Task<> TokenStorage::saveAccessToken(QString token)
{
    cachedAccessToken = token;
    co_await write(kAccessToken, token);
}

QCoro::Task<> TokenStorage::saveRefreshToken(QString token)
{
    co_await write(kRefreshToken, token);
}

QCoro::Task<> TokenStorage::saveLogin(LoginRecord l)
{
    // Work begun for the session that ends here (a token refresh) writes nothing.
    net::sessionEnded();
    cachedAccessToken = l.accessToken;
    co_await write(kAccessToken, l.accessToken);
    co_await write(kRefreshToken, l.refreshToken);
    co_await write(kUsername, l.username);
    co_await write(kDisplayName, l.displayName.trimmed());
    co_await write(kEmail, l.email.value_or(QString()));
    const QString emailLinked = boolText(l.emailLinked);
    co_await write(kEmailLinked, emailLinked);
    co_await write(kProfilePhoto, l.profilePhoto.value_or(QString()));
    co_await write(kLevel, l.level.value_or(QString()));
    co_await write(kDesignation, l.designation.value_or(QString()));
    // A role the new sign-in does not give is removed, so nothing of an earlier account stays.
    if (l.crmRole) {
        co_await write(kCrmRole, *l.crmRole);
        CrmRoleState::setActive(*l.crmRole);
    } else {
        co_await remove(kCrmRole);
    }
    if (l.hrmsRole)
        co_await write(kHrmsRole, *l.hrmsRole);
    else
        co_await remove(kHrmsRole);
    QJsonArray roles;
    for (const QJsonObject &r : l.availableRoles)
        roles.append(r);
    co_await write(kAvailableCrmRoles, jsonText(roles));
    if (l.lmsRole)
        co_await write(kLmsRole, *l.lmsRole);
    else
        co_await remove(kLmsRole);
    co_await write(kAllowedPortals, jsonText(QJsonArray::fromStringList(l.allowedPortals)));
    co_await write(kPermissions, jsonText(QJsonArray::fromStringList(l.permissions)));
    if (!l.allowedPortals.isEmpty())
        co_await write(kCurrentPortal, l.allowedPortals.first());
    const QString superUser = boolText(l.isSuperUser);
    co_await write(kIsSuperuser, superUser);
}

QCoro::Task<> TokenStorage::clear()
{
    // Work begun for the session that ends here (a token refresh) writes nothing.
    net::sessionEnded();
    cachedAccessToken.reset();
    const QStringList sessionKeys{kAccessToken, kRefreshToken, kIsSuperuser,
                                  kCrmRole,     kLmsRole,      kHrmsRole};
    for (const QString &k : sessionKeys)
        co_await remove(k);
    CrmRoleState::setActive(QString());
    const QStringList profileKeys{
        kUsername,    kDisplayName,    kEmail,         kEmailLinked, kProfilePhoto,     kLevel,
        kDesignation, kAllowedPortals, kCurrentPortal, kPermissions, kAvailableCrmRoles};
    for (const QString &k : profileKeys)
        co_await remove(k);
    co_await clearImpersonation();
}

QStringList TokenStorage::loginKeys()
{
    return {kAccessToken, kRefreshToken,      kUsername,       kDisplayName, kEmail,
            kEmailLinked, kProfilePhoto,      kLevel,          kDesignation, kCrmRole,
            kHrmsRole,    kAvailableCrmRoles, kLmsRole,        kAllowedPortals,
            kPermissions, kCurrentPortal,     kIsSuperuser};
}

QCoro::Task<TokenStorage::StoredLogin> TokenStorage::readLogin()
{
    StoredLogin saved;
    for (const QString &key : loginKeys()) {
        std::optional<QString> value = co_await strictRead(key);
        saved.append({key, std::move(value)});
    }
    co_return saved;
}

QCoro::Task<> TokenStorage::restoreLogin(StoredLogin saved)
{
    // Work begun for the session that failed to arrive writes nothing.
    net::sessionEnded();
    std::exception_ptr failure;
    std::optional<QString> access;
    QString crmRole;
    for (const auto &[key, value] : saved) {
        if (key == kAccessToken)
            access = value;
        else if (key == kCrmRole)
            crmRole = value.value_or(QString());
        try {
            // A key that still holds its value is left alone: the write that failed is often
            // the one that never changed it.
            std::optional<QString> now;
            bool known = true;
            try {
                now = co_await strictRead(key);
            } catch (...) {
                known = false;
            }
            if (known && now == value)
                continue;
            if (value)
                co_await write(key, *value);
            else
                co_await remove(key);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    cachedAccessToken = access;
    CrmRoleState::setActive(crmRole);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> TokenStorage::getUsername()
{
    co_return co_await safeRead(kUsername);
}

QCoro::Task<std::optional<QString>> TokenStorage::getDisplayName()
{
    const auto name = co_await safeRead(kDisplayName);
    if (name && !name->trimmed().isEmpty())
        co_return name->trimmed();
    co_return co_await getUsername();
}

QCoro::Task<bool> TokenStorage::hasDisplayName()
{
    const auto name = co_await safeRead(kDisplayName);
    co_return name && !name->trimmed().isEmpty();
}

QCoro::Task<> TokenStorage::saveDisplayName(QString name)
{
    co_await write(kDisplayName, name.trimmed());
}

QCoro::Task<std::optional<QString>> TokenStorage::getEmail()
{
    co_return co_await safeRead(kEmail);
}

QCoro::Task<std::optional<QString>> TokenStorage::getProfilePhoto()
{
    const auto photo = co_await safeRead(kProfilePhoto);
    if (!photo || photo->isEmpty())
        co_return std::nullopt;
    co_return photo;
}

QCoro::Task<> TokenStorage::setProfilePhoto(std::optional<QString> pathOrUrl)
{
    co_await write(kProfilePhoto, pathOrUrl.value_or(QString()));
}

QCoro::Task<std::optional<QString>> TokenStorage::getLevel()
{
    co_return co_await safeRead(kLevel);
}

QCoro::Task<std::optional<QString>> TokenStorage::getDesignation()
{
    co_return co_await safeRead(kDesignation);
}

QCoro::Task<> TokenStorage::setLevel(QString level)
{
    co_await write(kLevel, level);
}

QCoro::Task<> TokenStorage::setDesignation(QString designation)
{
    co_await write(kDesignation, designation);
}

QCoro::Task<QStringList> TokenStorage::getPortals()
{
    const auto list = decodeList(co_await safeRead(kAllowedPortals));
    if (!list)
        throw AppError(QStringLiteral("The allowed portals of the session could not be read."));
    co_return textList(*list);
}

QCoro::Task<std::optional<QString>> TokenStorage::getCurrentPortal()
{
    co_return co_await safeRead(kCurrentPortal);
}

QCoro::Task<> TokenStorage::saveCurrentPortal(QString portal)
{
    co_await write(kCurrentPortal, portal);
}

QCoro::Task<std::optional<QString>> TokenStorage::getCRMRole()
{
    co_return co_await safeRead(kCrmRole);
}

QCoro::Task<std::optional<QString>> TokenStorage::getLMSRole()
{
    co_return co_await safeRead(kLmsRole);
}

QCoro::Task<std::optional<QString>> TokenStorage::getHRMSRole()
{
    co_return co_await safeRead(kHrmsRole);
}

QCoro::Task<QList<QJsonObject>> TokenStorage::getAvailableRoles()
{
    const auto list = decodeList(co_await safeRead(kAvailableCrmRoles));
    QList<QJsonObject> out;
    if (list) {
        for (const QJsonValue &v : *list) {
            if (v.isObject())
                out.append(v.toObject());
        }
    }
    co_return out;
}

QCoro::Task<QStringList> TokenStorage::getPermissions()
{
    const auto list = decodeList(co_await safeRead(kPermissions));
    co_return list ? textList(*list) : QStringList();
}

QCoro::Task<bool> TokenStorage::isSuperUser()
{
    const auto v = co_await safeRead(kIsSuperuser);
    co_return v &&*v == u"true";
}

QCoro::Task<bool> TokenStorage::hasPermission(QString code)
{
    const QStringList perms = co_await getPermissions();
    co_return perms.contains(code);
}

QCoro::Task<bool> TokenStorage::hasCrmPermission(QString code)
{
    auto awaited = isSuperUser();
    if (co_await std::move(awaited))
        co_return true;
    const auto role = co_await getCRMRole();
    if (role && role->trimmed().toUpper() == u"ADMIN")
        co_return true;
    co_return co_await hasPermission(code);
}

QCoro::Task<> TokenStorage::updateActiveCrmRole(QString role, QStringList permissions)
{
    co_await write(kCrmRole, role);
    co_await write(kPermissions, jsonText(QJsonArray::fromStringList(permissions)));
    CrmRoleState::setActive(role);
}

QCoro::Task<QString> TokenStorage::userScopedKey(QString key)
{
    std::optional<QString> user;
    try {
        user = co_await getUsername();
    } catch (...) {
        user.reset();
    }
    if (!user || user->trimmed().isEmpty())
        co_return key;
    co_return key + QLatin1Char('@') + user->trimmed();
}

QCoro::Task<> TokenStorage::setImpersonation(QString by, QString as, QString rootUsername)
{
    const QString yes = boolText(true);
    co_await write(kImpersonating, yes);
    co_await write(kImpersonatedBy, by);
    co_await write(kImpersonatingAs, as);
    co_await write(kImpersonatorUsername, rootUsername);
    Impersonation::setActive(ImpersonationBadge{by, as, rootUsername});
}

QCoro::Task<> TokenStorage::loadImpersonation()
{
    const auto flag = co_await safeRead(kImpersonating);
    if (flag && *flag == u"true") {
        const auto by = co_await safeRead(kImpersonatedBy);
        const auto as = co_await safeRead(kImpersonatingAs);
        const auto root = co_await safeRead(kImpersonatorUsername);
        Impersonation::setActive(ImpersonationBadge{by.value_or(QStringLiteral("Root")),
                                                    as.value_or(QString()),
                                                    root.value_or(QString())});
    } else {
        Impersonation::setActive(std::nullopt);
    }
}

QCoro::Task<> TokenStorage::clearImpersonation()
{
    co_await remove(kImpersonating);
    co_await remove(kImpersonatedBy);
    co_await remove(kImpersonatingAs);
    co_await remove(kImpersonatorUsername);
    Impersonation::setActive(std::nullopt);
}

QCoro::Task<QList<SavedLogin>> TokenStorage::getSavedUsers()
{
    co_return decodeSavedUsers(co_await safeRead(kSavedUsers));
}

QCoro::Task<> TokenStorage::upsertSavedCredentials(QString username, QString password)
{
    QList<SavedLogin> users = co_await readSavedUsersForChange();
    for (SavedLogin &u : users) {
        if (u.username == username) {
            if (u.password == password)
                co_return;
            u.password = password;
            co_await writeSavedUsers(users);
            co_return;
        }
    }
    users.append({username, password});
    co_await writeSavedUsers(users);
}

QCoro::Task<bool> TokenStorage::saveCredentialsIfNew(QString username, QString password)
{
    QList<SavedLogin> users = co_await readSavedUsersForChange();
    for (const SavedLogin &u : users) {
        if (u.username == username)
            co_return false;
    }
    users.append({username, password});
    co_await writeSavedUsers(users);
    co_return true;
}

QCoro::Task<> TokenStorage::removeSavedUser(QString username)
{
    const auto raw = co_await strictRead(kSavedUsers);
    if (!raw)
        co_return;
    QList<SavedLogin> users = decodeSavedUsers(raw);
    users.removeIf([&](const SavedLogin &u) { return u.username == username; });
    co_await writeSavedUsers(users);
}

QCoro::Task<QStringList> TokenStorage::getHrmsSeenAnnouncements()
{
    const auto raw = co_await strictRead(kHrmsSeenAnnouncements);
    const auto list = decodeList(raw);
    co_return list ? textList(*list) : QStringList();
}

QCoro::Task<> TokenStorage::addHrmsSeenAnnouncements(QStringList ids)
{
    // What an administrator sees while working as another person is not that person's record.
    if (Impersonation::active())
        co_return;
    QStringList seen = co_await getHrmsSeenAnnouncements();
    for (const QString &id : ids) {
        if (!seen.contains(id))
            seen.append(id);
    }
    constexpr int limit = 300;
    if (seen.size() > limit)
        seen = seen.mid(seen.size() - limit);
    co_await write(kHrmsSeenAnnouncements, jsonText(QJsonArray::fromStringList(seen)));
}
