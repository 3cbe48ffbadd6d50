/*
 * Answers the notification bell from stored records, picking for each request the rows one user
 * sees in one portal. The list, the briefing's unread count and the bulk read mark go through the
 * same selection, so they agree on which rows belong to the user. Nothing is cached between
 * requests: a read mark is written to the store, and the next request reads it back from there.
 */
#include "notification_views.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>

namespace norvane::devserver::notifications {

namespace {

QString portalOf(const QString &sent)
{
    return sent.isEmpty() ? QStringLiteral("CRM") : sent.toUpper();
}

// The records this user sees in the portal: their own, else the portal's common ones.
QList<QJsonObject> visible(const ViewContext &c, const QString &portal)
{
    // The two lists are never mixed: one record of the user's own in the portal hides the common
    // ones, so 1 own and 4 common give 1 row.
    QList<QJsonObject> own, common;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject n = v.toObject();
        if (n.value(QLatin1String("portal")).toString() != portal)
            continue;
        const QString audience = n.value(QLatin1String("audience")).toString();
        if (audience == c.creator)
            own.append(n);
        else if (audience == QLatin1String("*"))
            common.append(n);
    }
    return own.isEmpty() ? common : own;
}

QJsonObject shown(QJsonObject n)
{
    // n is a copy, so dropping the two selection fields leaves the stored record as it is.
    n.remove(QStringLiteral("portal"));
    n.remove(QStringLiteral("audience"));
    return n;
}

int unread(const QList<QJsonObject> &rows)
{
    int count = 0;
    // A record without is_read counts as unread, since a missing value differs from true.
    for (const QJsonObject &n : rows)
        count += n.value(QLatin1String("is_read")) != QJsonValue(true);
    return count;
}

} // namespace

stub::Response list(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonObject &n : visible(c, portalOf(c.request.query.queryItemValue(QStringLiteral("portal")))))
        rows.append(shown(n));
    return stub::Response::json(c.status, rows);
}

stub::Response briefing(const ViewContext &c)
{
    const QString portal = portalOf(c.request.query.queryItemValue(QStringLiteral("portal")));
    const QList<QJsonObject> rows = visible(c, portal);
    // The rows are all own or all common, so the first one tells which briefing fits; with no rows
    // the common briefing is taken.
    const bool own = !rows.isEmpty() && rows.first().value(QLatin1String("audience")).toString() == c.creator;
    QJsonObject body{{QStringLiteral("text"), QString()}, {QStringLiteral("engine"), QStringLiteral("rules")}};
    // Without a match the text stays empty and the engine "rules"; of several matches the last one
    // wins.
    for (const QJsonValue &v : c.store.all(c.collection + QStringLiteral("_briefings"))) {
        const QJsonObject b = v.toObject();
        if (b.value(QLatin1String("portal")).toString() == portal &&
            b.value(QLatin1String("audience")).toString() == (own ? c.creator : QStringLiteral("*"))) {
            body.insert(QStringLiteral("text"), b.value(QLatin1String("text")));
            body.insert(QStringLiteral("engine"), b.value(QLatin1String("engine")));
        }
    }
    body.insert(QStringLiteral("unread_count"), unread(rows));
    return stub::Response::json(c.status, body);
}

stub::Response markRead(const ViewContext &c)
{
    if (c.ids.isEmpty() || !c.store.update(c.collection, c.ids.first(), QJsonObject{{QStringLiteral("is_read"), true}}))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

stub::Response markAllRead(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString type = body.value(QLatin1String("type")).toString();
    QSet<qint64> ids;
    for (const QJsonValue &id : body.value(QLatin1String("ids")).toArray())
        ids.insert(id.toInteger());
    int marked = 0;
    for (const QJsonObject &n : visible(c, portalOf(body.value(QLatin1String("portal")).toString()))) {
        const qint64 id = n.value(QLatin1String("id")).toInteger();
        // An empty type or id list filters nothing, and rows already read are skipped so that they
        // aren't counted: with ids 3 and 5 sent and 3 already read, marked is 1.
        if ((!type.isEmpty() && n.value(QLatin1String("type")).toString() != type) || (!ids.isEmpty() && !ids.contains(id)) ||
            n.value(QLatin1String("is_read")) == QJsonValue(true))
            continue;
        c.store.update(c.collection, id, QJsonObject{{QStringLiteral("is_read"), true}});
        ++marked;
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("message"), QStringLiteral("Notifications marked as read.")},
                                                      {QStringLiteral("marked"), marked}});
}

} // namespace norvane::devserver::notifications
