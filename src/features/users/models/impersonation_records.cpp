#include "features/users/models/impersonation_records.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// Any value as text; none when missing or null.
std::optional<QString> impersonationOptText(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::text(v);
}

QString impersonationText(const QJsonValue &v)
{
    return impersonationOptText(v).value_or(QString());
}

std::optional<QDateTime> impersonationMoment(const QJsonValue &v)
{
    const std::optional<QString> text = impersonationOptText(v);
    if (!text)
        return std::nullopt;
    const QDateTime at = date_utils::parseMoment(*text);
    if (!at.isValid())
        return std::nullopt;
    return date_utils::toIst(at);
}

} // namespace

ImpersonationUser ImpersonationUser::fromJson(const QJsonObject &o)
{
    ImpersonationUser u;
    const std::optional<qint64> id = json::optInteger(o.value(QLatin1String("id")));
    if (!id)
        throw AppError(QStringLiteral("A user without an id was sent"));
    u.id = *id;
    u.username = impersonationText(o.value(QLatin1String("username")));
    const std::optional<QString> display = impersonationOptText(o.value(QLatin1String("display_name")));
    u.displayName = display ? *display : u.username;
    u.email = impersonationText(o.value(QLatin1String("email")));
    u.isActive = o.value(QLatin1String("is_active")) == QJsonValue(true);
    u.isSuperuser = o.value(QLatin1String("is_superuser")) == QJsonValue(true);
    u.organisation = impersonationOptText(o.value(QLatin1String("organisation")));
    for (const QJsonValue &p : o.value(QLatin1String("portals")).toArray())
        if (p.isString())
            u.portals << p.toString();
    u.crmRole = impersonationOptText(o.value(QLatin1String("crm_role")));
    u.hrmsRole = impersonationOptText(o.value(QLatin1String("hrms_role")));
    u.lmsRole = impersonationOptText(o.value(QLatin1String("lms_role")));
    u.lastLogin = impersonationMoment(o.value(QLatin1String("last_login")));
    u.canImpersonate = o.value(QLatin1String("can_impersonate")) == QJsonValue(true);
    u.blockedReason = impersonationOptText(o.value(QLatin1String("blocked_reason")));
    return u;
}

QList<QPair<QString, QString>> ImpersonationUser::roles() const
{
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const char *portal, const std::optional<QString> &role) {
        if (role && !role->isEmpty())
            out.append({QString::fromLatin1(portal), *role});
    };
    add("CRM", crmRole);
    add("HRMS", hrmsRole);
    add("LMS", lmsRole);
    return out;
}

ImpersonationEntry ImpersonationEntry::fromJson(const QJsonObject &o)
{
    ImpersonationEntry e;
    e.by = impersonationText(o.value(QLatin1String("by")));
    e.target = impersonationText(o.value(QLatin1String("target")));
    e.targetUsername = impersonationText(o.value(QLatin1String("target_username")));
    e.portal = impersonationText(o.value(QLatin1String("portal")));
    e.reason = impersonationText(o.value(QLatin1String("reason")));
    e.startedAt = impersonationMoment(o.value(QLatin1String("started_at")));
    e.endedAt = impersonationMoment(o.value(QLatin1String("ended_at")));
    e.open = o.value(QLatin1String("open")) == QJsonValue(true);
    return e;
}
