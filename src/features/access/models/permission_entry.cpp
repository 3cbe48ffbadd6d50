#include "features/access/models/permission_entry.h"

#include "core/app_error.h"
#include "core/json.h"

#include <algorithm>

namespace {

std::optional<QString> permissionOptionalText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppError(QStringLiteral("Permission \"%1\": \"%2\" is not text")
                           .arg(json::text(o, QStringLiteral("code")), key));
    return v.toString();
}

QStringList permissionTextList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw AppError(QStringLiteral("Permission \"%1\": \"%2\" is not a list")
                           .arg(json::text(o, QStringLiteral("code")), key));
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out.append(json::text(item));
    return out;
}

int permissionWhole(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? static_cast<int>(v.toDouble()) : 999;
}

QString permissionText(const QJsonObject &o, const QString &key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    return v.isUndefined() || v.isNull() ? fallback : json::text(v);
}

} // namespace

QString PermissionEntry::haystack() const
{
    QStringList parts{name, code, summary, details, categoryLabel};
    parts += menus;
    return parts.join(QLatin1Char(' ')).toLower();
}

PermissionEntry PermissionEntry::fromJson(const QJsonObject &o)
{
    PermissionEntry e;
    e.code = json::text(o, QStringLiteral("code"));
    e.name = permissionText(o, QStringLiteral("name"), e.code);
    e.category = permissionText(o, QStringLiteral("category"), e.category);
    e.categoryLabel = permissionText(o, QStringLiteral("category_label"), e.categoryLabel);
    e.categoryOrder = permissionWhole(o, QStringLiteral("category_order"));
    e.order = permissionWhole(o, QStringLiteral("order"));
    e.summary = permissionText(o, QStringLiteral("summary"), {});
    e.details = permissionText(o, QStringLiteral("details"), {});
    e.risk = permissionText(o, QStringLiteral("risk"), e.risk);
    e.enforced = permissionText(o, QStringLiteral("enforced"), e.enforced);
    const QJsonValue admin = o.value(QStringLiteral("admin"));
    e.adminKnown = !admin.isUndefined() && !admin.isNull();
    e.adminExplicit = admin.isString() && admin.toString() == QLatin1String("explicit");
    e.module = permissionOptionalText(o, QStringLiteral("module"));
    e.action = permissionOptionalText(o, QStringLiteral("action"));
    e.impliedBy = permissionTextList(o, QStringLiteral("implied_by"));
    e.menus = permissionTextList(o, QStringLiteral("menus"));
    return e;
}

QList<PermissionEntry> PermissionEntry::readCatalogue(const QJsonArray &records)
{
    QList<PermissionEntry> entries;
    entries.reserve(records.size());
    for (const QJsonValue &v : records) {
        if (!v.isObject())
            throw AppError(QStringLiteral("A permission record is not an object"));
        entries.append(fromJson(v.toObject()));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PermissionEntry &a, const PermissionEntry &b) {
                         if (a.categoryOrder != b.categoryOrder)
                             return a.categoryOrder < b.categoryOrder;
                         if (a.order != b.order)
                             return a.order < b.order;
                         return a.name < b.name;
                     });
    return entries;
}
