#pragma once

// The signed-in session on this machine: tokens, identity, roles, portals, permissions,
// impersonation, the saved logins of this device and the HRMS announcements already seen.
// Everything lives in the platform's secure storage; nothing of it goes to the preferences.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct SavedLogin
{
    QString username;
    QString password; // only ever used to fill the obscured field and to compare
};

// A whole sign-in answer as saveLogin stores it.
struct LoginRecord
{
    QString accessToken;
    QString refreshToken;
    QString username;
    QString displayName;
    std::optional<QString> email;
    bool emailLinked = false;
    std::optional<QString> profilePhoto;
    std::optional<QString> level;
    std::optional<QString> designation;
    std::optional<QString> crmRole;
    std::optional<QString> lmsRole;
    std::optional<QString> hrmsRole;
    QList<QJsonObject> availableRoles;
    QStringList allowedPortals;
    QStringList permissions;
    bool isSuperUser = false;
};

class TokenStorage
{
public:
    // Secure-storage keys.
    static const QString kAccessToken, kRefreshToken, kUsername, kDisplayName, kEmail, kEmailLinked,
        kProfilePhoto, kLevel, kDesignation, kCrmRole, kLmsRole, kHrmsRole, kAvailableCrmRoles,
        kAllowedPortals, kCurrentPortal, kPermissions, kIsSuperuser, kImpersonating,
        kImpersonatedBy, kImpersonatingAs, kImpersonatorUsername, kSavedUsers, kHrmsSeenAnnouncements, kMachineId;

    // The last access token read or written; read synchronously by the forced logout and the
    // headers of remote images.
    static std::optional<QString> cachedAccessToken;

    static QCoro::Task<> init();
    static QCoro::Task<std::optional<QString>> getAccessToken();
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<> saveAccessToken(QString token);
    static QCoro::Task<> saveRefreshToken(QString token);
    static QCoro::Task<> saveLogin(LoginRecord login);
    static QCoro::Task<> clear();

    // The stored login key by key (none: the key is absent), held in memory while a switch to
    // another account writes its own, so that a write failing half-way can put it back whole.
    using StoredLogin = QList<QPair<QString, std::optional<QString>>>;
    // Every key saveLogin and saveCurrentPortal write or remove.
    static QStringList loginKeys();
    // Throws when a key cannot be read: nothing may be written over a login not held whole.
    static QCoro::Task<StoredLogin> readLogin();
    // Writes back every key that differs (removes the absent ones) and begins a new session
    // generation; tries each key and then throws the first failure.
    static QCoro::Task<> restoreLogin(StoredLogin saved);
    // saveLogin and clear begin a new session generation (net::sessionGeneration).

    static QCoro::Task<std::optional<QString>> getUsername();
    static QCoro::Task<std::optional<QString>> getDisplayName();
    static QCoro::Task<bool> hasDisplayName();
    static QCoro::Task<> saveDisplayName(QString name);
    static QCoro::Task<std::optional<QString>> getEmail();
    static QCoro::Task<std::optional<QString>> getProfilePhoto();
    static QCoro::Task<> setProfilePhoto(std::optional<QString> pathOrUrl);
    static QCoro::Task<std::optional<QString>> getLevel();
    static QCoro::Task<std::optional<QString>> getDesignation();
    static QCoro::Task<> setLevel(QString level);
    static QCoro::Task<> setDesignation(QString designation);

    static QCoro::Task<QStringList> getPortals();
    static QCoro::Task<std::optional<QString>> getCurrentPortal();
    static QCoro::Task<> saveCurrentPortal(QString portal);
    static QCoro::Task<std::optional<QString>> getCRMRole();
    static QCoro::Task<std::optional<QString>> getLMSRole();
    static QCoro::Task<std::optional<QString>> getHRMSRole();
    static QCoro::Task<QList<QJsonObject>> getAvailableRoles();
    static QCoro::Task<QStringList> getPermissions();
    static QCoro::Task<bool> isSuperUser();
    static QCoro::Task<bool> hasPermission(QString code);
    // A super user and the CRM role ADMIN pass every CRM check.
    static QCoro::Task<bool> hasCrmPermission(QString code);
    static QCoro::Task<> updateActiveCrmRole(QString role, QStringList permissions);
    // key + "@" + the trimmed user name; the key alone when there is no user name.
    static QCoro::Task<QString> userScopedKey(QString key);

    // rootUsername: the administrator's own user name, checked when the session comes back.
    static QCoro::Task<> setImpersonation(QString by, QString as, QString rootUsername = {});
    static QCoro::Task<> loadImpersonation();
    static QCoro::Task<> clearImpersonation();

    static QCoro::Task<QList<SavedLogin>> getSavedUsers();
    static QCoro::Task<> upsertSavedCredentials(QString username, QString password);
    static QCoro::Task<bool> saveCredentialsIfNew(QString username, QString password);
    static QCoro::Task<> removeSavedUser(QString username);

    static QCoro::Task<QStringList> getHrmsSeenAnnouncements();
    static QCoro::Task<> addHrmsSeenAnnouncements(QStringList ids);

    // Every key of the session and the device (tests, and the wipe of a new sign-in).
    static QStringList allKeys();
};
