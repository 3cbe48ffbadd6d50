#pragma once

// Changes an existing user: the display name, organisation, active flag, portals, the one
// level for all portals with the managed product and the reporting line, the HRMS placement,
// the CRM data scope, the person's own permissions on each portal, and optionally a new
// password. Everything shown comes from one details request (and one catalogue request per
// portal); the edits are sent with one update on Save. The level picker offers only levels the
// signed-in administrator may give. A change of level keeps the person's own additions and
// removals on top of the new role's permissions.

#include "features/users/models/user_admin_rights.h"
#include "features/users/services/user_management_service.h"

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LoadedStateView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class PermissionAccessPanel;
class QVBoxLayout;
class ReportingLinePicker;
class SectionCard;

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

class EditUserDialog : public QDialog
{
    Q_OBJECT
public:
    EditUserDialog(const UserManagementService &service, qint64 userId, AdminSelf self,
                   std::function<void()> afterUpdate, QWidget *parent = nullptr);

    // Shows the dialog over context's window (a click beside it does not close it) and
    // completes when it has closed.
    static QCoro::Task<> ask(QWidget *context, const UserManagementService &service, qint64 userId,
                             AdminSelf self, std::function<void()> afterUpdate);

    bool isLoading() const { return m_loading; }
    bool isSaving() const;
    LeaveGuard *leaveGuard() const { return m_leave; }
    send::SendGuard *sendGuard() const { return m_send; }
    std::optional<QString> level() const { return m_level; }
    std::optional<qint64> managerId() const { return m_managerId; }
    std::optional<qint64> officerId() const { return m_officerId; }
    QStringList allowedPortals() const { return m_portals; }

    // The first failing check of the form, in order; none when it may be saved.
    std::optional<QString> validate() const;
    // The update the form would send.
    UserUpdate buildUpdate() const;
    // The CRM role of the level (when CRM is granted) and the LMS team leader (for an Officer
    // or Executive on LMS with a manager).
    std::optional<qint64> derivedCrmRole() const;
    std::optional<qint64> derivedTeamLeader() const;

    void setLevel(const std::optional<QString> &level);
    void togglePortal(const QString &portal);

    // Per portal: the codes the person will hold, and the codes the level's role gives that the
    // portal's catalogue lists (empty before the catalogue has arrived).
    QHash<QString, QSet<QString>> selectedPermissions() const { return m_selected; }
    QSet<QString> baseCodes(const QString &portal) const;
    bool isCatalogueLoading(const QString &portal) const
    {
        return m_catalogLoading.contains(portal);
    }
    // Portal -> codes, for the portals whose permissions the server lets this editor change.
    QJsonObject permissionsPayload() const;

public slots:
    void reject() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> save();
    static QCoro::Task<send::Outcome> sendUpdate(UserManagementService service, UserUpdate update);
    // The update under the guard (its step and check live in this frame, not the dialog's).
    static QCoro::Task<send::Outcome> runUpdate(send::SendGuard *guard,
                                                UserManagementService service, UserUpdate update);
    // After a time-out: the reloaded record holds what was sent.
    static QCoro::Task<send::CheckResult> checkUpdated(UserManagementService service,
                                                       UserUpdate update);
    // Returns how many list items were left out for want of a readable id.
    int fill(const QJsonObject &details);
    void buildForm();
    void refreshHeader();
    void refreshRoles();
    void refreshPortals();
    void refreshActive();
    void setSaving(bool saving);
    void markChanged();
    void tell(const QString &message, bool error);
    QString selfName() const;

    QWidget *header();
    SectionCard *profileSection();
    SectionCard *portalSection();
    SectionCard *rolesSection();
    SectionCard *passwordSection();
    QWidget *footer();
    QWidget *rolesContent();
    void addPlacement(QVBoxLayout *v);
    SectionCard *permissionsSection();
    void refreshPermissions();
    void scheduleRolesRefresh();
    QCoro::Task<> loadPermissionCatalog(QString portal);
    std::optional<QJsonObject> baseRoleFor(const QString &portal) const;
    QCoro::Task<> addSubRole();
    QCoro::Task<> openDataScope();

    UserManagementService m_service;
    qint64 m_userId = 0;
    AdminSelf m_self;
    std::function<void()> m_afterUpdate;

    bool m_loading = true;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_subRoleSend = nullptr;
    LeaveGuard *m_leave = nullptr;
    bool m_passwordHidden = true;
    QString m_username;
    QString m_loadedFullName;
    QStringList m_portals;
    std::optional<qint64> m_organisation;
    bool m_active = true;
    std::optional<QString> m_level;
    std::optional<QString> m_managedProduct;
    std::optional<qint64> m_managerId;
    std::optional<qint64> m_officerId;
    std::optional<qint64> m_department;
    std::optional<qint64> m_designation;
    std::optional<qint64> m_subRole;
    QList<qint64> m_otherDepartments;
    QJsonArray m_dataScopes;
    bool m_dataScopesEdited = false;
    QList<QJsonObject> m_crmRoles; // sorted along the ladder
    QList<QJsonObject> m_organisations;
    QList<QJsonObject> m_managedProducts;
    QList<QJsonObject> m_managers;
    QList<QJsonObject> m_hrmsRoles;
    QList<QJsonObject> m_lmsRoles;
    QList<QJsonObject> m_subRoles;
    QList<QJsonObject> m_departments;
    QList<QJsonObject> m_designations;
    QHash<QString, bool> m_canEditPermissions;
    QHash<QString, QJsonArray> m_catalog;
    QSet<QString> m_catalogLoading;
    QHash<QString, QString> m_catalogErrors; // portal -> why its catalogue did not load
    QHash<QString, QSet<QString>> m_selected;
    QSet<QString> m_extraPermissions;
    QSet<QString> m_revokedPermissions;

    QVBoxLayout *m_root = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_formHolder = nullptr;
    QLineEdit *m_fullName = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QToolButton *m_showPassword = nullptr;
    QLabel *m_headerName = nullptr;
    QLabel *m_headerUsername = nullptr;
    QLabel *m_headerInitials = nullptr;
    QToolButton *m_close = nullptr;
    QCheckBox *m_activeSwitch = nullptr;
    QLabel *m_activeTitle = nullptr;
    QLabel *m_activeText = nullptr;
    QList<QPushButton *> m_portalTiles;
    SectionCard *m_roles = nullptr;
    ReportingLinePicker *m_reporting = nullptr;
    PermissionAccessPanel *m_permissionPanel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QPointer<QWidget> m_messenger; // the screen beneath, for the message after closing
};
