#include "features/hrms/hrms_menus.h"

#include <QJsonObject>

namespace {

QString text(const QJsonObject &entry, const char *key)
{
    return entry.value(QLatin1String(key)).toString();
}

bool isGroupNamed(const QJsonValue &value, const QString &name)
{
    const QJsonObject entry = value.toObject();
    return text(entry, "name") == name && text(entry, "route").isEmpty();
}

bool holdsRoute(const QJsonArray &entries, const QString &route)
{
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (text(entry, "route") == route)
            return true;
        const QJsonValue children = entry.value(QLatin1String("children"));
        if (children.isArray() && holdsRoute(children.toArray(), route))
            return true;
    }
    return false;
}

QJsonObject leaf(const QString &name, const QString &route)
{
    return QJsonObject{{"name", name}, {"route", route}, {"children", QJsonArray()}};
}

} // namespace

QJsonArray hrms_menus::shapeMenu(const QJsonArray &menu, bool superUser)
{
    QJsonArray out;
    const bool jobPostings = holdsRoute(menu, QStringLiteral("/job-postings"));
    for (const QJsonValue &value : menu) {
        if (jobPostings && text(value.toObject(), "route") == u"/open-positions")
            continue;
        out.append(value);
    }
    if (!superUser)
        return out;

    const QJsonObject email =
        leaf(QStringLiteral("Email Management"), QStringLiteral("/email-management"));
    qsizetype at = out.size();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isGroupNamed(out.at(i), QStringLiteral("Performance"))) {
            at = i;
            break;
        }
    }
    out.insert(at, email);

    const QJsonArray extras{
        leaf(QStringLiteral("Login as User"), QStringLiteral("/login-as-user")),
        leaf(QStringLiteral("Activity Monitor"), QStringLiteral("/activity-monitor"))};
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!isGroupNamed(out.at(i), QStringLiteral("Administration")))
            continue;
        QJsonObject group = out.at(i).toObject();
        const QJsonValue children = group.value(QLatin1String("children"));
        QJsonArray merged = children.isArray() ? children.toArray() : QJsonArray();
        for (const QJsonValue &extra : extras)
            merged.append(extra);
        group.insert(QStringLiteral("children"), merged);
        out.replace(i, group);
        return out;
    }
    out.append(QJsonObject{{"name", QStringLiteral("Administration")}, {"children", extras}});
    return out;
}
