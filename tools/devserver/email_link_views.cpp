/*
 * Manages the e-mail address linked to each person in the record store, either set at once or
 * asked for and approved later. ask() files a PENDING request, requests() lists the waiting ones,
 * and approve() or reject() settles one, while set() and remove() change the person directly.
 * Addresses are written through link(), which keeps the address and its flag in step. ask() and
 * set() close a waiting request of the same person, because pendingOf() returns just the first it
 * meets and so counts on there being one at most.
 */
#include "email_link_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

namespace norvane::devserver::email_links {

namespace {

const QString kPeople = QStringLiteral("people");
const QString kRequests = QStringLiteral("email_link_requests");

stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

stub::Response done(const QString &text)
{
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), text}});
}

bool looksLikeAnAddress(const QString &email)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(email).hasMatch();
}

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A boolean email_linked decides whenever there is one, even against a stored address. Records
// without the flag count as linked if they have an address.
bool isLinked(const QJsonObject &person)
{
    const QJsonValue linked = person.value(QLatin1String("email_linked"));
    return linked.isBool() ? linked.toBool() : !text(person, "email").isEmpty();
}

// Searches by person, whereas pendingRequest() takes the request's own id from the route.
std::optional<QJsonObject> pendingOf(const RecordStore &store, qint64 personId)
{
    for (const QJsonValue &v : store.all(kRequests)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("person")).toInteger() == personId &&
            text(r, "status") == QLatin1String("PENDING"))
            return r;
    }
    return std::nullopt;
}

// A request that is already decided is treated like one that does not exist. A second approve() or
// reject() of the same request therefore gets 404 and changes nothing.
std::optional<QJsonObject> pendingRequest(const ViewContext &c)
{
    const std::optional<QJsonObject> r = c.store.find(kRequests, c.ids.value(0));
    if (!r || text(*r, "status") != QLatin1String("PENDING"))
        return std::nullopt;
    return r;
}

// Changes the request alone; linking the address is up to the caller. The signed-in user is
// recorded as the one who decided.
void decide(const ViewContext &c, const QJsonObject &request, const QString &status)
{
    c.store.update(kRequests, request.value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("status"), status},
                               {QStringLiteral("decided_by"), c.creator}});
}

// Writes both keys in one update so that they cannot disagree. An empty address, as remove()
// passes, turns the flag off.
void link(const ViewContext &c, qint64 personId, const QString &email)
{
    c.store.update(kPeople, personId,
                   QJsonObject{{QStringLiteral("email"), email},
                               {QStringLiteral("email_linked"), !email.isEmpty()}});
}

} // namespace

stub::Response requests(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kRequests)) {
        const QJsonObject r = v.toObject();
        if (text(r, "status") != QLatin1String("PENDING"))
            continue;
        const std::optional<QJsonObject> p =
            c.store.find(kPeople, r.value(QLatin1String("person")).toInteger());
        // A request whose person cannot be found is left out of the list, as there is no name or
        // current address to show.
        if (!p)
            continue;
        rows.append(QJsonObject{{QStringLiteral("id"), r.value(QLatin1String("id"))},
                                {QStringLiteral("full_name"), p->value(QLatin1String("full_name"))},
                                {QStringLiteral("username"), p->value(QLatin1String("username"))},
                                {QStringLiteral("email_linked"), isLinked(*p)},
                                {QStringLiteral("current_email"), text(*p, "email")},
                                {QStringLiteral("requested_email"), r.value(QLatin1String("requested_email"))},
                                {QStringLiteral("created_at"), r.value(QLatin1String("created_at"))}});
    }
    return stub::Response::json(200, rows);
}

stub::Response approve(const ViewContext &c)
{
    const std::optional<QJsonObject> r = pendingRequest(c);
    if (!r)
        return refuse(404, QStringLiteral("No pending request with this id."));
    // The address comes from the stored request and not from the body of this call, so what gets
    // linked is what the person asked for.
    link(c, r->value(QLatin1String("person")).toInteger(), text(*r, "requested_email"));
    decide(c, *r, QStringLiteral("APPROVED"));
    return done(QStringLiteral("Email linked."));
}

stub::Response reject(const ViewContext &c)
{
    const std::optional<QJsonObject> r = pendingRequest(c);
    if (!r)
        return refuse(404, QStringLiteral("No pending request with this id."));
    // The person's record is not touched, so an address linked earlier stays linked.
    decide(c, *r, QStringLiteral("REJECTED"));
    return done(QStringLiteral("Request rejected."));
}

stub::Response accounts(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // People without a username are left out of the list; ask() knows its caller by username.
        if (text(p, "username").isEmpty())
            continue;
        const qint64 id = p.value(QLatin1String("id")).toInteger();
        const std::optional<QJsonObject> waiting = pendingOf(c.store, id);
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("full_name"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("username"), p.value(QLatin1String("username"))},
                                {QStringLiteral("employee_code"), text(p, "employee_code")},
                                {QStringLiteral("email"), text(p, "email")},
                                {QStringLiteral("email_linked"), isLinked(p)},
                                {QStringLiteral("pending_email"),
                                 waiting ? text(*waiting, "requested_email") : QString()}});
    }
    return stub::Response::json(200, rows);
}

stub::Response set(const ViewContext &c)
{
    const std::optional<QJsonObject> p = c.store.find(kPeople, c.ids.value(0));
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    const QString email = c.request.json().toObject().value(QLatin1String("email")).toString().trimmed();
    // A body that is not an object or has no email reads as empty text, and this check refuses
    // that too.
    if (!looksLikeAnAddress(email))
        return refuse(400, QStringLiteral("Enter a valid email address."));
    link(c, p->value(QLatin1String("id")).toInteger(), email);
    // An address set directly overrides a waiting request. Left pending, that request could be
    // approved later and replace the address just set.
    if (const std::optional<QJsonObject> waiting = pendingOf(c.store, p->value(QLatin1String("id")).toInteger()))
        decide(c, *waiting, QStringLiteral("REJECTED"));
    return done(QStringLiteral("Email linked."));
}

stub::Response remove(const ViewContext &c)
{
    const std::optional<QJsonObject> p = c.store.find(kPeople, c.ids.value(0));
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    // Only the person's record changes: a request of theirs that is waiting stays pending and can
    // still be approved.
    link(c, p->value(QLatin1String("id")).toInteger(), QString());
    return done(QStringLiteral("Email removed."));
}

stub::Response ask(const ViewContext &c)
{
    std::optional<QJsonObject> me;
    for (const QJsonValue &v : c.store.all(kPeople))
        if (text(v.toObject(), "username") == c.creator)
            me = v.toObject();
    // A caller whose name matches no username in the people table is answered as not signed in.
    if (!me)
        return refuse(401, QStringLiteral("Sign in first."));
    const QString email = c.request.json().toObject().value(QLatin1String("email")).toString().trimmed();
    if (!looksLikeAnAddress(email))
        return refuse(400, QStringLiteral("Enter a valid email address."));
    const qint64 person = me->value(QLatin1String("id")).toInteger();
    // The older request is closed before the new one is filed, which keeps one pending request per
    // person. REPLACED sets it apart from one that somebody rejected.
    if (const std::optional<QJsonObject> waiting = pendingOf(c.store, person))
        c.store.update(kRequests, waiting->value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("status"), QStringLiteral("REPLACED")}});
    c.store.create(kRequests,
                   QJsonObject{{QStringLiteral("person"), person},
                               {QStringLiteral("requested_email"), email},
                               {QStringLiteral("status"), QStringLiteral("PENDING")},
                               {QStringLiteral("created_at"),
                                QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    return stub::Response::json(
        201, QJsonObject{{QStringLiteral("message"),
                          QStringLiteral("Email link request sent to Root for approval.")},
                         {QStringLiteral("status"), QStringLiteral("PENDING")}});
}

} // namespace norvane::devserver::email_links
