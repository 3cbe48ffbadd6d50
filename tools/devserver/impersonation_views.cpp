/*
 * Lets a super user work in another person's account and come back, with each visit kept as a
 * session record. start() checks the caller and the target, closes the caller's earlier open
 * sessions, stores a new one and answers with a sign-in for the target. From then on the signed-in
 * user is the target, so stop() finds the way back by target_username and answers with the
 * opener's sign-in. history() and openSessionOf() read the same records and pass them through
 * shown(). A session is current while its open flag is true; ending it keeps the record.
 */
#include "impersonation_views.h"

#include "people_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

namespace norvane::devserver::impersonation {

namespace {

const QString kSessions = QStringLiteral("impersonation_sessions");
const QString kPeople = QStringLiteral("people");

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Scans the table and returns the first match, or nullopt for an unknown name, which callers must
// test for.
std::optional<QJsonObject> personNamed(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(kPeople))
        if (text(v.toObject(), "username") == username)
            return v.toObject();
    return std::nullopt;
}

// An unsigned token of the backend's shape for person, as the sign-in files carry them.
QString tokenFor(const QJsonObject &person, const char *type, qint64 session)
{
    // JWT parts are base64url without padding, joined by dots.
    const auto part = [](const QJsonObject &o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QByteArray head = part(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                             {QStringLiteral("typ"), QStringLiteral("JWT")}});
    // The jti joins the type and the session id: session 7 gives "impaccess7" and "imprefresh7",
    // so the two tokens of a pair differ.
    const QByteArray claims = part(QJsonObject{
        {QStringLiteral("token_type"), QLatin1String(type)},
        {QStringLiteral("exp"), qint64(4070908800)},
        {QStringLiteral("iat"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("jti"), QStringLiteral("imp%1%2").arg(QLatin1String(type)).arg(session)},
        {QStringLiteral("user_id"), person.value(QLatin1String("id"))},
        {QStringLiteral("username"), person.value(QLatin1String("username"))}});
    return QString::fromLatin1(head + '.' + claims + ".c2lnbmF0dXJl");
}

// person's session as their sign-in answers it, under tokens of its own: the permissions of
// their sign-in file (the route's data file named by their username), the rest from the table.
QJsonObject sessionFor(const ViewContext &c, const QJsonObject &person, qint64 session, const QString &portal)
{
    const QString username = text(person, "username");
    QJsonObject tokens;
    // Without route data, or without an entry for this username, user starts as an empty object.
    // The next step then adds an empty permissions list, so sessionOf() receives that key in
    // either case.
    tokens.insert(QStringLiteral("user"),
                  c.data ? c.data->value(username).toObject().value(QLatin1String("user")).toObject() : QJsonObject());
    if (!tokens.value(QLatin1String("user")).toObject().contains(QLatin1String("permissions"))) {
        QJsonObject user = tokens.value(QLatin1String("user")).toObject();
        user.insert(QStringLiteral("permissions"), QJsonArray());
        tokens.insert(QStringLiteral("user"), user);
    }
    tokens.insert(QStringLiteral("access"), tokenFor(person, "access", session));
    tokens.insert(QStringLiteral("refresh"), tokenFor(person, "refresh", session));
    QJsonObject answer = people::sessionOf(person, tokens);
    // value() gives a copy, so the changed user has to be inserted into the answer again.
    QJsonObject user = answer.value(QLatin1String("user")).toObject();
    const QJsonArray portals = person.value(QLatin1String("portals")).toArray();
    // The requested portal counts only if the person has it. With CRM and HRMS listed in that
    // order, asking for HRMS gives HRMS and asking for an unlisted one gives CRM. A person without
    // portals gets null.
    user.insert(QStringLiteral("portal"), portals.contains(portal) ? QJsonValue(portal)
                                          : portals.isEmpty()      ? QJsonValue(QJsonValue::Null)
                                                                   : portals.first());
    answer.insert(QStringLiteral("user"), user);
    return answer;
}

// ISO text in UTC runs from year to second in fixed widths, so history() can order these strings
// as plain text.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// A session as the history shows it: who opened it and whose account, by the table's names.
QJsonObject shown(const RecordStore &store, QJsonObject session)
{
    // A renamed person appears under the current name; if the person is gone, the name start()
    // stored remains.
    for (const auto &[name, login] :
         {std::pair{"by", "by_username"}, std::pair{"target", "target_username"}})
        if (const auto person = personNamed(store, text(session, login)))
            session.insert(QLatin1String(name), person->value(QLatin1String("full_name")));
    // The session was taken by value, so these removals touch the answer and not the table.
    session.remove(QStringLiteral("id"));
    session.remove(QStringLiteral("by_username"));
    return session;
}

// Ends every open session matching field == username.
void endOpen(const ViewContext &c, const char *field, const QString &username)
{
    for (const QJsonValue &v : c.store.all(kSessions)) {
        const QJsonObject s = v.toObject();
        // Sessions already closed are skipped, so their ended_at keeps its first value.
        if (s.value(QLatin1String("open")).toBool() && text(s, field) == username)
            c.store.update(kSessions, s.value(QLatin1String("id")).toInteger(),
                           QJsonObject{{QStringLiteral("open"), false},
                                       {QStringLiteral("ended_at"), now()}});
    }
}

} // namespace

// An empty result means the caller may go on; otherwise the response is to be returned as it is.
// An unknown username is refused like an ordinary user.
std::optional<stub::Response> refusedUnlessSuper(const ViewContext &c)
{
    const std::optional<QJsonObject> me = personNamed(c.store, c.creator);
    if (me && me->value(QLatin1String("is_superuser")).toBool())
        return std::nullopt;
    return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("Only a super user can open another account.")}});
}

stub::Response history(const ViewContext &c)
{
    if (const auto refused = refusedUnlessSuper(c))
        return *refused;
    QList<QJsonObject> sessions;
    for (const QJsonValue &v : c.store.all(kSessions))
        sessions << v.toObject();
    // Newest first, and sessions begun in the same second keep their table order.
    std::stable_sort(sessions.begin(), sessions.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a, "started_at") > text(b, "started_at");
    });
    QJsonArray rows;
    for (const QJsonObject &s : sessions)
        rows.append(shown(c.store, s));
    return stub::Response::json(200, rows);
}

stub::Response start(const ViewContext &c)
{
    const std::optional<QJsonObject> root = personNamed(c.store, c.creator);
    // The routes name each person in their path (each answers that person's sign-in).
    qint64 targetId = c.ids.value(0);
    // Without an id from the route, the last path segment is taken: a path ending in "/12/" gives
    // 12. Text that is not a number gives 0.
    if (targetId == 0) {
        const QStringList parts = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        targetId = parts.isEmpty() ? 0 : parts.last().toLongLong();
    }
    const std::optional<QJsonObject> target = c.store.find(kPeople, targetId);
    // Permission is judged before existence, so an ordinary user gets 403 whether or not the id is
    // known.
    if (!root || !root->value(QLatin1String("is_superuser")).toBool())
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("Only a super user can open another account.")}});
    if (!target)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    const QJsonObject imp = target->value(QLatin1String("impersonation")).toObject();
    const auto refused = [](const QString &why) {
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), why}});
    };
    if (text(*target, "username") == c.creator)
        return refused(QStringLiteral("This is you"));
    if (!target->value(QLatin1String("is_active")).toBool())
        return refused(QStringLiteral("Account is disabled"));
    // Only an explicit false blocks. When the impersonation object or this key is missing, the
    // value is undefined, which does not equal false.
    if (imp.value(QLatin1String("can_impersonate")) == QJsonValue(false))
        return refused(imp.value(QLatin1String("blocked_reason")).toString(QStringLiteral("This account can't be opened.")));
    const QJsonObject body = c.request.json().toObject();
    // Has to run before the create below, or it would close the new session too. Afterwards the
    // caller has just one open session.
    endOpen(c, "by_username", c.creator);
    // The usernames are the links that stop() and shown() follow; the full names are kept as a
    // fallback for display.
    const QJsonObject session = c.store.create(kSessions,
                   QJsonObject{{QStringLiteral("by"), root->value(QLatin1String("full_name"))},
                               {QStringLiteral("by_username"), c.creator},
                               {QStringLiteral("target"), target->value(QLatin1String("full_name"))},
                               {QStringLiteral("target_username"), target->value(QLatin1String("username"))},
                               {QStringLiteral("portal"), body.value(QLatin1String("portal")).toString()},
                               {QStringLiteral("reason"), body.value(QLatin1String("reason")).toString()},
                               {QStringLiteral("started_at"), now()},
                               {QStringLiteral("ended_at"), QJsonValue::Null},
                               {QStringLiteral("open"), true}});
    // Upper case is for matching the person's portals; the stored record keeps the portal as sent.
    QJsonObject answer = sessionFor(c, *target, session.value(QLatin1String("id")).toInteger(),
                                    body.value(QLatin1String("portal")).toString().toUpper());
    answer.insert(QStringLiteral("impersonation"),
                  QJsonObject{{QStringLiteral("by"), root->value(QLatin1String("full_name"))},
                              {QStringLiteral("target"), target->value(QLatin1String("full_name"))}});
    return stub::Response::json(c.status, answer);
}

stub::Response stop(const ViewContext &c)
{
    // The way back: the super user who opened the session to the signed-in person.
    std::optional<QJsonObject> open;
    // The loop runs to the end, so among several open sessions on this account the last in table
    // order decides who is returned to.
    for (const QJsonValue &v : c.store.all(kSessions))
        if (v.toObject().value(QLatin1String("open")).toBool() && text(v.toObject(), "target_username") == c.creator)
            open = v.toObject();
    const std::optional<QJsonObject> root = open ? personNamed(c.store, text(*open, "by_username")) : std::nullopt;
    // Reached when no session is open or its opener is no longer in the people table; nothing has
    // been changed by then.
    if (!root)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("There is no session in another account to end.")}});
    // open is a copy taken earlier, so its id is still at hand for the tokens below.
    endOpen(c, "target_username", c.creator);
    const QJsonArray portals = root->value(QLatin1String("portals")).toArray();
    return stub::Response::json(c.status, sessionFor(c, *root, open->value(QLatin1String("id")).toInteger(),
                                                     portals.contains(QStringLiteral("HRMS")) ? QStringLiteral("HRMS") : QString()));
}

// Looks from the opener's side, unlike stop(). JSON null stands for no open session, so the result
// can go straight into an answer.
QJsonValue openSessionOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(kSessions)) {
        const QJsonObject s = v.toObject();
        if (s.value(QLatin1String("open")).toBool() && text(s, "by_username") == username)
            return shown(store, s);
    }
    return QJsonValue::Null;
}

} // namespace norvane::devserver::impersonation
