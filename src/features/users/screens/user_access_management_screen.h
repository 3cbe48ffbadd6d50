#pragma once

// "User Access Management": the directory of users on the HRMS portal (and of users without a
// portal), with search, portal and status filters, counts, and per user the edit dialog, the
// hand-over of their clients and the deactivation (which offers the hand-over afterwards).

#include "features/users/models/user_admin_rights.h"
#include "features/users/models/user_management_model.h"
#include "features/users/services/user_management_service.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class LiveState;
class QLabel;
class QStackedWidget;
class UserCardWidget;
class UserFiltersWidget;
class UserTableWidget;
enum class UserAction;

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

class UserAccessManagementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit UserAccessManagementScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<UserManagementModel> &allUsers() const { return m_all; }
    const QList<UserManagementModel> &shownUsers() const { return m_shown; }
    bool hasActiveFilters() const;
    bool showsCards() const { return m_mobile; }
    send::SendGuard *sendGuard() const { return m_send; }

    QCoro::Task<> loadUsers();
    void setSearch(const QString &text);
    void setPortalFilter(const QString &portal);
    void setStatusFilter(const QString &status);
    void clearFilters();

    // The row actions.
    QCoro::Task<> openEditDialog(UserManagementModel user);
    QCoro::Task<> openTransfer(UserManagementModel user, QString intro = {},
                               std::optional<QJsonObject> preview = std::nullopt);
    QCoro::Task<> deactivateUser(UserManagementModel user);
    QCoro::Task<> undoTransfer(qint64 transferId, UserManagementModel user);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *summaryStrip();
    void onAction(const UserManagementModel &user, UserAction action);
    void applyFilters();
    void render();
    void renderSummary();
    void updateLayoutMode();
    QCoro::Task<> offerTransferAfterDeactivate(UserManagementModel user);
    static QCoro::Task<send::Outcome> sendDeactivate(UserManagementService service, qint64 id);
    static QCoro::Task<send::Outcome> sendUndo(UserManagementService service, qint64 transferId);
    // After a time-out: the reloaded list shows the user inactive.
    QCoro::Task<send::CheckResult> checkDeactivated(qint64 id);
    // After a time-out: the user holds clients again.
    QCoro::Task<send::CheckResult> checkUndone(qint64 userId);
    std::optional<QString> refusalFor(const UserManagementModel &user) const;
    bool isShown() const;
    void tell(const QString &message, bool error);

    UserManagementService m_service;
    LiveState *m_live = nullptr;
    AdminSelf m_self;
    bool m_loading = true;
    QList<UserManagementModel> m_everyone; // the whole list the server sent
    QList<UserManagementModel> m_all;      // HRMS users and users without a portal
    QList<UserManagementModel> m_shown;
    QString m_search;
    QString m_portal = QStringLiteral("All");
    QString m_status = QStringLiteral("All");
    bool m_mobile = false;
    send::SendGuard *m_send = nullptr;

    QWidget *m_content = nullptr;
    LoadedStateView *m_states = nullptr;
    UserFiltersWidget *m_filters = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_active = nullptr;
    QLabel *m_inactive = nullptr;
    QLabel *m_showing = nullptr;
    QStackedWidget *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_emptyClear = nullptr;
    UserTableWidget *m_table = nullptr;
    UserCardWidget *m_cards = nullptr;
};
