/*
 * Lists associates with their login IDs and sets the login for one of them. Associates are read
 * from the CRM records, while logins sit in a collection of their own, joined by the associate's
 * id. Both handlers look up associates and logins through the same helpers, so an associate that
 * the list shows is also one that the update accepts.
 */
#include "associate_credentials_views.h"

#include <QDateTime>
#include <QJsonArray>

namespace norvane::devserver::associate_credentials {

namespace {

const QString kLogins = QStringLiteral("associate_logins");

// Only the first CRM record is read; with no record, or no "associates" array in it, the result is
// empty.
QJsonArray associates(const RecordStore &store)
{
    const QJsonArray parties = store.all(QStringLiteral("crm_entities"));
    return parties.isEmpty() ? QJsonArray()
                             : parties.first().toObject().value(QLatin1String("associates")).toArray();
}

// Blank, missing and non-string values all become JSON null, so "  " gives null and " x " gives
// "x".
QJsonValue textOrNull(const QJsonObject &o, const char *key)
{
    const QString v = o.value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? QJsonValue() : QJsonValue(v);
}

// The first matching record wins, so update() must keep one record per associate.
std::optional<QJsonObject> loginOf(const RecordStore &store, qint64 associate)
{
    for (const QJsonValue &v : store.all(kLogins))
        if (v.toObject().value(QLatin1String("associate")).toInteger() == associate)
            return v.toObject();
    return std::nullopt;
}

stub::Response refused(int status, const QString &error)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), error}});
}

} // namespace

stub::Response list(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : associates(c.store)) {
        const QJsonObject a = v.toObject();
        const qint64 id = a.value(QLatin1String("id")).toInteger();
        const std::optional<QJsonObject> login = loginOf(c.store, id);
        const QJsonValue mobile = textOrNull(a, "mobile");
        // "contact_no" stands in only when "mobile" is null after trimming.
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("ba_code"), a.value(QLatin1String("code")).toString()},
                                {QStringLiteral("name"), a.value(QLatin1String("name")).toString()},
                                {QStringLiteral("email"), textOrNull(a, "email")},
                                {QStringLiteral("mobile"), mobile.isNull() ? textOrNull(a, "contact_no") : mobile},
                                {QStringLiteral("login_id"), login ? textOrNull(*login, "login_id") : QJsonValue()}});
    }
    return stub::Response::json(200, rows);
}

stub::Response update(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    bool known = false;
    for (const QJsonValue &v : associates(c.store))
        known = known || v.toObject().value(QLatin1String("id")).toInteger() == id;
    if (!known)
        return refused(404, QStringLiteral("Associate not found"));
    const QJsonObject body = c.request.json().toObject();
    const QString loginId = body.value(QLatin1String("login_id")).toString().trimmed();
    // The password must be non-empty but is not trimmed, and it is not put into the record below.
    if (loginId.isEmpty() || body.value(QLatin1String("password")).toString().isEmpty())
        return refused(400, QStringLiteral("Login ID and password are required"));
    // The associate's own record is skipped so that its current login ID can be saved again. Case
    // is ignored: "BA01" is refused if another associate has "ba01".
    for (const QJsonValue &v : c.store.all(kLogins)) {
        const QJsonObject other = v.toObject();
        if (other.value(QLatin1String("associate")).toInteger() != id &&
            other.value(QLatin1String("login_id")).toString().compare(loginId, Qt::CaseInsensitive) == 0)
            return refused(400, QStringLiteral("This login ID is already in use"));
    }
    const QJsonObject record{{QStringLiteral("associate"), id},
                             {QStringLiteral("login_id"), loginId},
                             {QStringLiteral("set_by"), signedInName(c.store, c.creator)},
                             {QStringLiteral("changed_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // The update goes by the login record's own id, not the associate's. Only a first login
    // creates a record, passing on the request's idempotency key.
    if (const std::optional<QJsonObject> login = loginOf(c.store, id))
        c.store.update(kLogins, login->value(QLatin1String("id")).toInteger(), record);
    else
        c.store.create(kLogins, record, c.request.header("Idempotency-Key"));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace norvane::devserver::associate_credentials
