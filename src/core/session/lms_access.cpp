#include "core/session/lms_access.h"

#include "core/load_guard.h"
#include "core/session/api_client.h"
#include "core/session/token_storage.h"

#include <QSet>

namespace {

std::optional<QSet<QString>> &currentSet()
{
    static std::optional<QSet<QString>> set;
    return set;
}

// A load still reading the store when the set is cleared does not publish.
LoadGuard &loads()
{
    static LoadGuard guard;
    return guard;
}

// The set belongs to the signed-in user: every sign-out and every new sign-in empties it.
void clearAtSessionChanges()
{
    static const bool registered = [] {
        ApiClient::addSessionClearer([] { LmsAccess::clear(); });
        return true;
    }();
    Q_UNUSED(registered);
}

const QString kPrefix = QStringLiteral("lms_");

// The default codes of an LMS role, in order; the "USER" codes for a role not listed.
QStringList defaultCodes(const QString &role)
{
    static const QStringList officer{
        QStringLiteral("lms_leads_edit"),     QStringLiteral("lms_lead_insights_view"),
        QStringLiteral("lms_followups_edit"), QStringLiteral("lms_meetings_edit"),
        QStringLiteral("lms_campaigns_view"), QStringLiteral("lms_whatsapp_inbox_view"),
        QStringLiteral("lms_mailbox_view")};
    static const QStringList managing{
        QStringLiteral("lms_campaigns_edit"), QStringLiteral("lms_targets_edit"),
        QStringLiteral("lms_whatsapp_templates_edit"), QStringLiteral("lms_email_templates_edit"),
        QStringLiteral("lms_onboarding_view")};
    static const QStringList admin =
        officer + managing +
        QStringList{QStringLiteral("lms_whatsapp_control_view"),
                    QStringLiteral("lms_pipeline_view"), QStringLiteral("lms_calls_edit"),
                    QStringLiteral("lms_roles_edit")};
    static const QStringList teamLeader =
        officer + managing +
        QStringList{QStringLiteral("lms_onboarding_clients_view"),
                    QStringLiteral("lms_onboarded_bas_view"), QStringLiteral("lms_ba_search_view"),
                    QStringLiteral("lms_team_view")};
    if (role == QLatin1String("ADMIN"))
        return admin;
    if (role == QLatin1String("TL"))
        return teamLeader;
    return officer; // "OFFICER", "USER" and any role not listed
}

} // namespace

QCoro::Task<> LmsAccess::load()
{
    clearAtSessionChanges();
    const int generation = loads().begin();
    const QStringList stored = co_await TokenStorage::getPermissions();
    QSet<QString> set;
    for (const QString &code : stored) {
        if (code.startsWith(kPrefix))
            set.insert(code);
    }
    if (set.isEmpty()) {
        const std::optional<QString> role = co_await TokenStorage::getLMSRole();
        const QStringList defaults = defaultCodes(role.value_or(QStringLiteral("USER")));
        for (const QString &code : defaults)
            set.insert(code);
    }
    if (loads().isCurrent(generation))
        currentSet() = std::move(set);
}

void LmsAccess::clear()
{
    loads().invalidate();
    currentSet().reset();
}

bool LmsAccess::can(const QString &module, const QString &action)
{
    const auto &set = currentSet();
    if (!set)
        return false;
    const QString base = kPrefix + module + QLatin1Char('_');
    if (set->contains(base + action))
        return true;
    return action == QLatin1String("view") && set->contains(base + QStringLiteral("edit"));
}

QCoro::Task<bool> LmsAccess::canEditScreen(QString module)
{
    const QString portal = (co_await TokenStorage::getCurrentPortal()).value_or(QString());
    if (portal.toUpper() != QLatin1String("LMS"))
        co_return true;
    co_await load();
    co_return can(module, QStringLiteral("edit"));
}

bool LmsAccess::isLoaded()
{
    return currentSet().has_value();
}

void LmsAccess::resetForTesting()
{
    clear();
}
