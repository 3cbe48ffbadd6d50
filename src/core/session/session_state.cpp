#include "core/session/session_state.h"

CrmRoleState &CrmRoleState::instance()
{
    static CrmRoleState *state = new CrmRoleState();
    return *state;
}

QString CrmRoleState::active()
{
    return instance().m_active;
}

void CrmRoleState::setActive(const QString &role)
{
    CrmRoleState &s = instance();
    if (s.m_active == role)
        return;
    s.m_active = role;
    emit s.activeChanged(role);
}

Impersonation &Impersonation::instance()
{
    static Impersonation *state = new Impersonation();
    return *state;
}

std::optional<ImpersonationBadge> Impersonation::active()
{
    return instance().m_active;
}

void Impersonation::setActive(std::optional<ImpersonationBadge> badge)
{
    Impersonation &s = instance();
    if (s.m_active == badge)
        return;
    s.m_active = std::move(badge);
    emit s.activeChanged();
}
