#pragma once

// The roles of one portal at a time and how much of the portal's permission catalogue each
// grants; a role opens its permission editor and, outside LMS, its data scope editor. What
// each role sets here is what a new person on it starts with.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WorkforceScaffold;

class RoleManagementScreen : public QWidget
{
    Q_OBJECT
public:
    explicit RoleManagementScreen(QString portal, QWidget *parent = nullptr);

    QString portal() const { return m_portal; }
    bool isLoading() const { return m_loading; }
    const QList<QJsonObject> &roles() const { return m_roles; }
    std::optional<int> permissionTotal() const { return m_permissionTotal; }

    // Shows another portal's roles; the current one changes nothing.
    void setPortal(const QString &portal);
    QCoro::Task<> loadRoles();
    // The portal's permission catalogue again, for its total alone.
    QCoro::Task<> loadPermissionTotal();

    // The length of the role's "permissions" when it is a list, else 0.
    static int grantCount(const QJsonObject &role);
    // The card's second line: the grant and, when "users_count" is a number, the users.
    static QString subtitleOf(const QJsonObject &role, std::optional<int> total);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void updateChips();
    void updateActions();
    QWidget *roleCard(const QJsonObject &role);
    QList<QJsonObject> filtered() const;
    QCoro::Task<> openPermissions(QJsonObject role);
    void openDataScope(const QJsonObject &role);

    QString m_portal;
    QList<QJsonObject> m_roles;
    bool m_loading = true;
    std::optional<int> m_permissionTotal;
    QString m_permissionFailure; // why the total could not be read; empty when it was
    bool m_totalLoading = false;
    int m_totalLoad = 0;     // the newest ask for the total
    bool m_answered = false; // an answer of the roles is on show
    int m_skipped = 0;
    int m_columns = 0;

    WorkforceScaffold *m_page = nullptr;
    QList<QPushButton *> m_chips;
    LoadedStateView *m_state = nullptr;
    QLabel *m_skippedNote = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    ErrorRetryBlock *m_permissionFailureLine = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_cardsHolder = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
};
