#pragma once

// What one person being created or edited will hold on each of their portals, against what
// their role (level) gives: single permissions and whole areas can be switched for that person
// only. The panel owns no permission data and never calls the server. The host keeps the
// catalogues and the selection, passes them in with setInputs() after every change and
// applies what the panel asks for through the two callbacks:
//
//   onToggle(portal, codes, on): copy the portal's selection (empty when none), add the codes
//       (on) or remove them (off), store it and call setInputs() again;
//   onReset(portal): set the portal's selection back to its baseline and call setInputs().
//
// The panel keeps only view state (portal tab, search, filter chip, chosen area, open groups),
// which survives setInputs(). A catalogue list equal to the one given before is not read again.

#include "features/users/models/permission_access_rules.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

class PermissionAccessPanel : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        // The person's portals in tab order ("HRMS", "CRM", "LMS" restricted to those given).
        QStringList portals;
        // Each portal's catalogue as the server sent it; a portal without one follows the role.
        QHash<QString, QJsonArray> catalog;
        QSet<QString> loadingPortals;
        // Portals whose catalogue failed to load, with why: shown as a failure with Retry,
        // never as "follows the role".
        QHash<QString, QString> failedPortals;
        std::function<void(const QString &portal)> onRetry;
        // The codes the person will hold on each portal.
        QHash<QString, QSet<QString>> selected;
        // The codes the role gives on each portal (only codes of its catalogue).
        QHash<QString, QSet<QString>> baseline;
        // A portal is editable only when its value is true; missing means view only.
        QHash<QString, bool> canEdit;
        // "Admin" for ADMIN, otherwise the level; none without a level.
        std::optional<QString> roleLabel;
        bool roleChosen = false;
        // Whether the editor may switch a code on beyond the role (their own access); unset
        // allows every code. A code of the baseline can always be switched back on.
        std::function<bool(const QString &portal, const QString &code)> mayGrant;
        std::function<void(const QString &portal, const QStringList &codes, bool on)> onToggle;
        std::function<void(const QString &portal)> onReset;
    };

    explicit PermissionAccessPanel(QWidget *parent = nullptr);
    ~PermissionAccessPanel() override;

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_in; }

    // The portal whose body is shown: the chosen tab while offered, else the first portal.
    QString activePortal() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<PermissionAccessPerm> permsOf(const QString &portal);
    QSet<QString> selOf(const QString &portal) const;
    QSet<QString> baseOf(const QString &portal) const;
    bool editable(const QString &portal) const;
    bool grantable(const QString &portal, const QString &code) const;

    void rebuild();
    QWidget *portalTabs();
    QWidget *portalBody(const QString &portal);
    QWidget *toolbar(const QString &portal, bool wide);
    QWidget *categoryRail(const QString &portal);
    QWidget *groups(const QString &portal);
    QWidget *group(const QString &portal, const QString &area,
                   const QList<PermissionAccessPerm> &records, bool forcedOpen);
    QWidget *tile(const QString &portal, const PermissionAccessPerm &perm);
    void toggle(const QString &portal, const QStringList &codes, bool on);
    void showDetails(const QString &portal, const PermissionAccessPerm &perm);
    void clearSearchAndFilters();

    struct ParsedCatalogue
    {
        QJsonArray list;
        QList<PermissionAccessPerm> perms;
    };

    Inputs m_in;
    std::optional<QString> m_tab;
    QString m_query;
    permission_access::Filter m_filter = permission_access::Filter::All;
    std::optional<QString> m_area;
    QSet<QString> m_openGroups;
    QHash<QString, ParsedCatalogue> m_parsed;
    bool m_wide = false;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
};
