#pragma once

// Process-wide observable session values: the active CRM role and the impersonation badge.

#include <QObject>
#include <QString>
#include <optional>

class CrmRoleState : public QObject
{
    Q_OBJECT
public:
    static CrmRoleState &instance();
    // The active CRM role code; empty when none.
    static QString active();
    static void setActive(const QString &role);

signals:
    void activeChanged(const QString &role);

private:
    QString m_active;
};

struct ImpersonationBadge
{
    QString impersonatedBy;  // the account that started acting as another ("Root" when unknown)
    QString impersonatingAs; // the account acted as
    QString rootUsername;    // the administrator's own user name, whom "Back to root" restores
    bool operator==(const ImpersonationBadge &) const = default;
};

class Impersonation : public QObject
{
    Q_OBJECT
public:
    static Impersonation &instance();
    static std::optional<ImpersonationBadge> active();
    static void setActive(std::optional<ImpersonationBadge> badge);

signals:
    void activeChanged();

private:
    std::optional<ImpersonationBadge> m_active;
};
