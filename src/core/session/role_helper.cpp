#include "core/session/role_helper.h"

#include "core/json.h"
#include "core/session/lms_access.h"

#include <QStringList>
#include <algorithm>

namespace {

bool isOneOf(const RoleHelper::Role &role, const QStringList &codes)
{
    return role && codes.contains(*role);
}

QString ladderName(const QJsonObject &role)
{
    return json::text(role, QStringLiteral("name")).trimmed().toLower();
}

int ladderRank(const QString &name)
{
    static const QStringList ladder{QStringLiteral("admin"), QStringLiteral("sub admin"),
                                    QStringLiteral("manager"), QStringLiteral("officer"),
                                    QStringLiteral("executive")};
    const qsizetype i = ladder.indexOf(name);
    return i < 0 ? int(ladder.size()) : int(i);
}

} // namespace

bool RoleHelper::isAdmin(const Role &role)
{
    return role && *role == QLatin1String("ADMIN");
}

bool RoleHelper::isUser(const Role &role)
{
    return isOneOf(role, {QStringLiteral("USER"), QStringLiteral("OFFICER")});
}

bool RoleHelper::canAddLead(const Role &role)
{
    if (LmsAccess::isLoaded())
        return LmsAccess::can(QStringLiteral("leads"), QStringLiteral("edit"));
    return isOneOf(role, {QStringLiteral("ADMIN"), QStringLiteral("TL"), QStringLiteral("USER"),
                          QStringLiteral("OFFICER")});
}

bool RoleHelper::canManageCampaigns(const Role &role)
{
    if (LmsAccess::isLoaded())
        return LmsAccess::can(QStringLiteral("campaigns"), QStringLiteral("edit"));
    return isOneOf(role, {QStringLiteral("ADMIN"), QStringLiteral("TL")});
}

std::optional<QString> RoleHelper::lmsCodeFor(const QString &level)
{
    if (level == QLatin1String("ADMIN"))
        return QStringLiteral("ADMIN");
    if (level == QLatin1String("Manager") || level == QLatin1String("Product Manager"))
        return QStringLiteral("TL");
    if (level == QLatin1String("Officer"))
        return QStringLiteral("OFFICER");
    if (level == QLatin1String("Executive"))
        return QStringLiteral("USER");
    return std::nullopt;
}

QString RoleHelper::levelLabel(const std::optional<QString> &level)
{
    if (!level)
        return QString();
    if (*level == QLatin1String("ADMIN"))
        return QStringLiteral("Admin");
    return *level;
}

QString RoleHelper::roleLevel(const QString &level)
{
    if (level == QLatin1String("Product Manager"))
        return QStringLiteral("Manager");
    return level;
}

QList<QJsonObject> RoleHelper::sortByLadder(const QList<QJsonObject> &roles)
{
    struct Keyed
    {
        int rank;
        QString name;
        QJsonObject role;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(roles.size());
    for (const QJsonObject &r : roles) {
        const QString name = ladderName(r);
        keyed.push_back({ladderRank(name), name, r});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.name < b.name; // plain character-code order
    });
    QList<QJsonObject> sorted;
    sorted.reserve(roles.size());
    for (const Keyed &k : keyed)
        sorted.append(k.role);
    return sorted;
}
