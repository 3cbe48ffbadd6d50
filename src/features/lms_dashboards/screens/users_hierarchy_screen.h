#pragma once

// "Team Hierarchy": the LMS teams with their users and the CRM roles with theirs, searched and
// opened group by group. Read-only. The server decides what a user may see; the team filter
// here only narrows the display.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLineEdit;
class QVBoxLayout;

namespace hierarchy_rules {
// The groups of the view ("LMS" or "CRM") that show for the role, user name and search text.
QList<QJsonObject> shownGroups(const QJsonObject &hierarchy, const QString &portal,
                               const std::optional<QString> &lmsRole,
                               const std::optional<QString> &userName, const QString &search);
// The platform administrators: only for a CRM role of ADMIN.
QJsonArray admins(const QJsonObject &hierarchy, const std::optional<QString> &crmRole);
// "CRM Admin" for ADMIN, else the code with blanks for underscores.
QString roleTitle(const QString &role);
} // namespace hierarchy_rules

class AdminUsersHierarchyScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AdminUsersHierarchyScreen(QWidget *parent = nullptr);

    QCoro::Task<> loadHierarchy();
    void switchPortal(const QString &portal);
    void updateSearch(const QString &text);

    bool isLoading() const { return m_loading; }
    QString portal() const { return m_portal; }
    QJsonObject hierarchy() const { return m_hierarchy; }
    QList<QJsonObject> shownGroups() const;
    LoadedStateView *state() const { return m_state; }
    QLineEdit *searchField() const { return m_search; }
    bool isWide() const { return m_wide; }

    // How long the tab selection takes to move (0 in tests that do not wait).
    static int s_tabAnimationMs;

signals:
    void loaded();

private:
    QCoro::Task<> start();
    void render();

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    bool m_loading = true;
    QJsonObject m_hierarchy;
    QString m_portal = QStringLiteral("LMS");
    QString m_searchText;
    std::optional<QString> m_crmRole;
    std::optional<QString> m_lmsRole;
    std::optional<QString> m_user;
    quint64 m_request = 0;
    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_tabs = nullptr;
    QVBoxLayout *m_groups = nullptr;
    QVBoxLayout *m_banner = nullptr;
    bool m_wide = false;
    QString m_tabFrom; // the view a switch left, until the tabs animate

    friend class HierarchyPageBody;
};
