#pragma once

// One person of the org chart in a bottom sheet: who they are, the managers above them, their
// details and direct reports, and, for a manager of the chart, the pickers that change their
// reporting manager and HRMS role. Built from the records as they stand; keeps nothing.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <optional>

namespace org_person {

// The managers above person, top-most first; stops at a repeated or unknown id.
QList<QJsonObject> chain(const QJsonObject &person, const QHash<qint64, QJsonObject> &byEmployee);
// Direct reports sorted by name (character code order).
QList<QJsonObject> team(const QJsonObject &person, const QHash<qint64, QJsonObject> &byEmployee);
// True when candidate stands below person (directly or through anyone in between).
bool inBranchOf(qint64 candidate, const QJsonObject &person,
                const QHash<qint64, QJsonObject> &byEmployee);
// The integer value of key, or none.
std::optional<qint64> intOf(const QJsonObject &o, const QString &key);

} // namespace org_person

struct OrgPersonInput
{
    QJsonObject person;
    QHash<qint64, QJsonObject> byEmployee;
    bool canManage = false;
    QJsonArray hrmsRoles;
    // The roles failed to load: told with Retry in place of the role picker.
    QString rolesFailure;
    std::function<void()> onRetryRoles;
    std::function<void(std::optional<qint64>)> onSetManager;
    std::function<void(std::optional<qint64>, QString)> onSetRole;
    std::function<void(QJsonObject)> onOpenPerson;
    std::function<void()> onShowGuide;
};

class OrgPersonSheet : public QWidget
{
    Q_OBJECT
public:
    explicit OrgPersonSheet(OrgPersonInput input, QWidget *parent = nullptr);

    // The role preselected for the person (the last role of that name), or none.
    static std::optional<qint64> currentRole(const QJsonObject &person, const QJsonArray &roles);
    static QString roleName(std::optional<qint64> id, const QJsonArray &roles);

private:
    // Closes the sheet, then runs next.
    void closeThen(std::function<void()> next);
    QWidget *header();
    QWidget *details();
    QWidget *teamCard(const QList<QJsonObject> &members);
    QWidget *changeSection();

    OrgPersonInput m_in;
};
