#pragma once

// The whole state of the create-user form and its rules: what the form offers (people,
// organisations, HR masters, sub-roles, roles, permission catalogues), the three portal roles
// derived from one level, the person's own permission selection per portal, the reporting
// line, the organisations list, the checks in their fixed order and the one create request.
// Every value the screen shows changes with changed(); failures and notices go out through
// message().

#include "features/users/models/user_admin_rights.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

class CreateUserController : public QObject
{
    Q_OBJECT
public:
    using Id = std::optional<qint64>;

    explicit CreateUserController(QObject *parent = nullptr);
    ~CreateUserController() override;

    // Starts, without waiting, the people, organisations, HR masters, sub-roles, the HRMS
    // catalogue and the signed-in administrator's own level.
    void onInit();

    // ---- the account fields
    QString username() const { return m_username; }
    QString fullName() const { return m_fullName; }
    QString password() const { return m_password; }
    QString email() const { return m_email; }
    void setUsername(const QString &text);
    void setFullName(const QString &text);
    void setPassword(const QString &text);
    void setEmail(const QString &text);
    bool showPassword() const { return m_showPassword; }
    void togglePasswordVisibility();

    // ---- level and roles
    std::optional<QString> level() const { return m_level; }
    std::optional<QString> managedProduct() const { return m_managedProduct; }
    std::optional<QString> lmsRole() const { return m_lmsRole; }
    Id crmRoleId() const { return m_crmRoleId; }
    Id hrmsRoleId() const { return m_hrmsRoleId; }
    void setLevel(const QString &level);
    void setManagedProduct(const std::optional<QString> &code);
    QList<QJsonObject> crmRoles() const { return m_crmRoles; }
    QList<QJsonObject> hrmsRoles() const { return m_hrmsRoles; }
    QList<QJsonObject> lmsRoles() const { return m_lmsRoles; }
    void setCrmRoles(const QList<QJsonObject> &roles);
    void setHrmsRoles(const QList<QJsonObject> &roles);
    // The levels the signed-in administrator may give (never one above their own).
    QStringList levelsOffered() const;
    bool selfLoaded() const { return m_selfLoaded; }
    // Whether the signed-in administrator may switch code on for the new person; nothing
    // before their own access is known.
    bool mayGrant(const QString &portal, const QString &code) const;
    void setSelf(const AdminSelf &self);

    // ---- portals and permissions
    QStringList selectedPortals() const { return m_selectedPortals; }
    void togglePortal(const QString &portal, bool on);
    QMap<QString, QJsonArray> permissionCatalog() const { return m_catalog; }
    QMap<QString, QSet<QString>> selectedPermissions() const { return m_selected; }
    QSet<QString> catalogLoading() const { return m_catalogLoading; }
    // Portals whose permission catalogue failed to load, with why.
    QHash<QString, QString> catalogErrors() const { return m_catalogErrors; }
    // Whether the server lets this administrator adjust the portal's permissions for the
    // person ("can_edit_permissions" of the people answer; missing means no).
    bool canEditPermissions(const QString &portal) const;
    QMap<QString, bool> canEdit() const { return m_canEdit; }
    void setPermissions(const QString &portal, const QStringList &codes, bool on);
    void resetPermissionsToRole(const QString &portal);
    bool hasRoleFor(const QString &portal) const;
    std::optional<QJsonObject> baseRoleFor(const QString &portal) const;
    QSet<QString> baseCodes(const QString &portal) const;
    // What the create request sends under "permissions".
    QJsonObject permissionsPayload() const;

    // ---- reporting line
    QList<QJsonObject> people() const { return m_people; }
    bool peopleLoading() const { return m_peopleLoading; }
    // Why the last people load failed (empty when it did not), and who was left unread.
    QString peopleError() const { return m_peopleError; }
    int peopleSkipped() const { return m_peopleSkipped; }
    Id myId() const { return m_myId; }
    Id managerId() const { return m_managerId; }
    Id officerId() const { return m_officerId; }
    bool needsManager() const;
    Id reportsToId() const { return m_officerId ? m_officerId : m_managerId; }
    void setReportingLine(Id managerId, Id officerId);

    // ---- organisation
    QList<QJsonObject> organisations() const { return m_organisations; }
    bool organisationsLoading() const { return m_organisationsLoading; }
    QString organisationsError() const { return m_organisationsError; }
    int organisationsSkipped() const { return m_organisationsSkipped; }
    Id organisationId() const { return m_organisationId; }
    bool creatingOrganisation() const { return m_creatingOrganisation; }
    bool savingOrganisation() const { return m_savingOrganisation; }
    void setOrganisation(Id id);
    // The new organisation's id (now the chosen one), or none.
    QCoro::Task<Id> createOrganisation(QString name);
    QCoro::Task<bool> updateOrganisation(qint64 id, QString name);
    QCoro::Task<bool> deleteOrganisation(qint64 id, Id reassignTo);

    // ---- HR placement
    QList<QJsonObject> departments() const { return m_departments; }
    QList<QJsonObject> designations() const { return m_designations; }
    bool hrMastersLoading() const { return m_hrMastersLoading; }
    // Why the last departments/designations load failed; empty when it did not.
    QString hrMastersError() const { return m_hrMastersError; }
    // Departments and designations of the last load left out for want of a readable id.
    int hrMastersSkipped() const { return m_hrMastersSkipped; }
    Id departmentId() const { return m_departmentId; }
    Id designationId() const { return m_designationId; }
    QList<qint64> additionalDepartmentIds() const { return m_additionalDepartmentIds; }
    QString employmentType() const { return m_employmentType; }
    QDate joiningDate() const { return m_joiningDate; }
    void setDepartment(Id id);
    void setDesignation(Id id);
    void toggleAdditionalDepartment(qint64 id, bool on);
    void setEmploymentType(const QString &code);
    void setJoiningDate(const QDate &date);
    // "yyyy-MM-dd", or none.
    std::optional<QString> joiningDateText() const;

    // ---- sub-roles
    QList<QJsonObject> subRoles() const { return m_subRoles; }
    bool subRolesLoading() const { return m_subRolesLoading; }
    QString subRolesError() const { return m_subRolesError; }
    int subRolesSkipped() const { return m_subRolesSkipped; }
    bool creatingSubRole() const { return m_creatingSubRole; }
    Id subRoleId() const { return m_subRoleId; }
    void setSubRole(Id id);
    QCoro::Task<bool> createSubRole(QString name);

    // ---- loaders
    QCoro::Task<> loadPeople();
    QCoro::Task<> loadOrganisations();
    QCoro::Task<> loadHrmsMasters();
    QCoro::Task<> loadSubRoles();
    QCoro::Task<> loadPermissionCatalog(QString portal);

    // ---- creating
    bool isSaving() const;
    // The guard of the create request; the screen adds its create buttons to it.
    send::SendGuard *sendGuard() const { return m_send; }
    // The first failing check, in the form's order; none when the form may be sent.
    std::optional<QString> validate() const;
    // Validates and sends; after success the form is emptied and onDone runs.
    QCoro::Task<> createUser(std::function<void()> onDone);
    void resetForm();

    static bool isValidEmail(const QString &text);
    static constexpr int kMinPasswordLength = 8;

signals:
    void changed();
    // The account texts changed (also by resetForm).
    void textsChanged();
    void message(const QString &title, const QString &text, bool error);

private:
    QCoro::Task<> loadSelf();
    void startReportingLine();
    // Stores an account field's text and tells of it when it changed.
    void setText(QString &field, const QString &text);
    // Applies the chosen level again (its roles may have changed); else only tells of a change.
    void levelAgain();
    void resetToRole(const QString &portal);
    void fail(const QString &text);
    void notify();
    send::SendGuard *makeGuard(const QString &what, const QString &done);
    // The look-ups after a time-out.
    static QCoro::Task<send::CheckResult> checkOrganisation(std::optional<qint64> id, QString name,
                                                            bool deleted);
    static QCoro::Task<send::CheckResult> checkSubRole(QString name);

    QString m_username, m_fullName, m_password, m_email;
    bool m_showPassword = false;

    std::optional<QString> m_level, m_managedProduct, m_lmsRole;
    Id m_crmRoleId, m_hrmsRoleId;
    QList<QJsonObject> m_crmRoles, m_hrmsRoles, m_lmsRoles;
    AdminSelf m_self;
    bool m_selfLoaded = false;

    QStringList m_selectedPortals{QStringLiteral("HRMS")};
    QMap<QString, QJsonArray> m_catalog;
    QMap<QString, QSet<QString>> m_selected;
    QSet<QString> m_catalogLoading;
    QHash<QString, QString> m_catalogErrors;
    QMap<QString, bool> m_canEdit;

    QList<QJsonObject> m_people;
    bool m_peopleLoading = false;
    Id m_myId, m_managerId, m_officerId;

    QList<QJsonObject> m_organisations;
    bool m_organisationsLoading = false;
    Id m_organisationId;
    bool m_creatingOrganisation = false, m_savingOrganisation = false;

    QList<QJsonObject> m_departments, m_designations;
    bool m_hrMastersLoading = false;
    QString m_hrMastersError;
    int m_hrMastersSkipped = 0;
    QString m_peopleError, m_organisationsError, m_subRolesError;
    int m_peopleSkipped = 0, m_organisationsSkipped = 0, m_subRolesSkipped = 0;
    Id m_departmentId, m_designationId;
    QList<qint64> m_additionalDepartmentIds;
    QString m_employmentType = QStringLiteral("FULL_TIME");
    QDate m_joiningDate;

    QList<QJsonObject> m_subRoles;
    bool m_subRolesLoading = false, m_creatingSubRole = false;
    Id m_subRoleId;

    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_organisationSend = nullptr;
    send::SendGuard *m_subRoleSend = nullptr;
};
