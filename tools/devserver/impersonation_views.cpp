#include "impersonation_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <algorithm>

namespace norvane::devserver::impersonation {

namespace {

const QString kSessions = QStringLiteral("impersonation_sessions");
const QString kPeople = QStringLiteral("people");

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

std::optional<QJsonObject> personNamed(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(kPeople))
        if (text(v.toObject(), "username") == username)
            return v.toObject();
    return std::nullopt;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QJsonObject shown(QJsonObject session)
{
    session.remove(QStringLiteral("id"));
    session.remove(QStringLiteral("by_username"));
    return session;
}

// Ends every open session matching field == username.
void endOpen(const ViewContext &c, const char *field, const QString &username)
{
    for (const QJsonValue &v : c.store.all(kSessions)) {
        const QJsonObject s = v.toObject();
        if (s.value(QLatin1String("open")).toBool() && text(s, field) == username)
            c.store.update(kSessions, s.value(QLatin1String("id")).toInteger(),
                           QJsonObject{{QStringLiteral("open"), false},
                                       {QStringLiteral("ended_at"), now()}});
    }
}

} // namespace

stub::Response history(const ViewContext &c)
{
    QList<QJsonObject> sessions;
    for (const QJsonValue &v : c.store.all(kSessions))
        sessions << v.toObject();
    std::stable_sort(sessions.begin(), sessions.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a, "started_at") > text(b, "started_at");
    });
    QJsonArray rows;
    for (const QJsonObject &s : sessions)
        rows.append(shown(s));
    return stub::Response::json(200, rows);
}

stub::Response start(const ViewContext &c)
{
    const std::optional<QJsonObject> root = personNamed(c.store, c.creator);
    // The routes name each person in their path (each answers that person's sign-in).
    qint64 targetId = c.ids.value(0);
    if (targetId == 0) {
        const QStringList parts = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        targetId = parts.isEmpty() ? 0 : parts.last().toLongLong();
    }
    const std::optional<QJsonObject> target = c.store.find(kPeople, targetId);
    if (!root || !root->value(QLatin1String("is_superuser")).toBool())
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("Only a super user can open another account.")}});
    if (!target)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    const QJsonObject body = c.request.json().toObject();
    endOpen(c, "by_username", c.creator);
    c.store.create(kSessions,
                   QJsonObject{{QStringLiteral("by"), root->value(QLatin1String("full_name"))},
                               {QStringLiteral("by_username"), c.creator},
                               {QStringLiteral("target"), target->value(QLatin1String("full_name"))},
                               {QStringLiteral("target_username"), target->value(QLatin1String("username"))},
                               {QStringLiteral("portal"), body.value(QLatin1String("portal")).toString()},
                               {QStringLiteral("reason"), body.value(QLatin1String("reason")).toString()},
                               {QStringLiteral("started_at"), now()},
                               {QStringLiteral("ended_at"), QJsonValue::Null},
                               {QStringLiteral("open"), true}});
    return stub::Response::json(200, QJsonObject{});
}

stub::Response stop(const ViewContext &c)
{
    endOpen(c, "target_username", c.creator);
    return stub::Response::json(200, QJsonObject{});
}

QJsonValue openSessionOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(kSessions)) {
        const QJsonObject s = v.toObject();
        if (s.value(QLatin1String("open")).toBool() && text(s, "by_username") == username)
            return shown(s);
    }
    return QJsonValue::Null;
}

} // namespace norvane::devserver::impersonation
