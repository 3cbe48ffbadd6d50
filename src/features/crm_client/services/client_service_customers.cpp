// Customer search, the customer directory and counts, full detail and the active flag.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/query.h"

#include <QJsonArray>
#include <optional>

namespace {

namespace csfc = client_service_frame;

// Rows built with this helper have the same keys whatever the server left out, and a missing key
// and a JSON null both read as null.
QVariant keyOf(const QVariantMap &row, const QString &key)
{
    return row.contains(key) ? row.value(key) : QVariant::fromValue(nullptr);
}

// A null or missing list becomes an empty one, so readers can loop over it without a null test.
QVariant productsOf(const QVariantMap &row)
{
    const QVariant p = row.value(QStringLiteral("products"));
    return p.isNull() || !p.isValid() ? QVariant(QVariantList()) : p;
}

// The type comes from the caller and not from the reply. "source_associate_id" has to be copied
// because customerDirectoryRows filters on it later. "associate_id" is present only when asked
// for, so plain client rows lack that key altogether.
QVariantMap clientRow(const QVariantMap &s, const QString &type, bool withAssociate)
{
    QVariantMap row{{QStringLiteral("id"), keyOf(s, QStringLiteral("id"))},
                    {QStringLiteral("name"), keyOf(s, QStringLiteral("name"))},
                    {QStringLiteral("code"), keyOf(s, QStringLiteral("code"))},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("source_associate_id"),
                     keyOf(s, QStringLiteral("source_associate_id"))},
                    {QStringLiteral("products"), productsOf(s)},
                    {QStringLiteral("phone"), keyOf(s, QStringLiteral("phone"))},
                    {QStringLiteral("email"), keyOf(s, QStringLiteral("email"))}};
    if (withAssociate)
        row.insert(QStringLiteral("associate_id"), keyOf(s, QStringLiteral("associate_id")));
    return row;
}

QVariantMap directoryAssociateRow(const QVariantMap &s)
{
    const QVariant flag = s.value(QStringLiteral("is_associate_as_client"));
    // Only a real JSON true counts; 1 or the text "true" gives false. The row keeps the type
    // "ASSOCIATE" even when the flag is set, as customerDirectoryRows makes that change for the
    // merged list alone.
    const bool asClient = flag.typeId() == QMetaType::Bool && flag.toBool();
    return {{QStringLiteral("id"), keyOf(s, QStringLiteral("id"))},
            {QStringLiteral("name"), keyOf(s, QStringLiteral("name"))},
            {QStringLiteral("code"), keyOf(s, QStringLiteral("code"))},
            {QStringLiteral("type"), QStringLiteral("ASSOCIATE")},
            {QStringLiteral("is_associate_as_client"), asClient},
            {QStringLiteral("client_id"), keyOf(s, QStringLiteral("client_id"))},
            {QStringLiteral("client_code"), keyOf(s, QStringLiteral("client_code"))},
            {QStringLiteral("phone"), keyOf(s, QStringLiteral("phone"))},
            {QStringLiteral("email"), keyOf(s, QStringLiteral("email"))}};
}

// The null that keyOf writes for a missing key counts as no source. Any other value counts as one,
// even 0.
bool hasSourceAssociate(const QVariantMap &row)
{
    const QVariant v = row.value(QStringLiteral("source_associate_id"));
    return v.isValid() && !v.isNull();
}

// Runs one fetch to its end, keeping its failure and the order in which it ended.
struct Outcome
{
    QList<QVariantMap> rows;
    std::exception_ptr error;
    // Stays 0 until the fetch has ended, then holds its place in the finishing order, starting at
    // 1.
    int endedAs = 0;
};

// Both pointers are written after the fetch resumes, so their targets must outlive this task.
// Every exception of the fetch is stored instead of passed on, so awaiting the task does not cut
// short the caller's wait for the others.
QCoro::Task<> collect(QCoro::Task<QList<QVariantMap>> task, Outcome *out, int *ended)
{
    try {
        out->rows = co_await task;
    } catch (...) {
        out->error = std::current_exception();
    }
    // Counted for successes as well as failures, so the numbers of the fetches sharing one counter
    // are distinct and can be compared.
    out->endedAs = ++*ended;
}

// Asks a list endpoint for its size with "count=1", as in "/crm/clients/?count=1". The status is
// left unchecked for fetchClientCount to judge.
QCoro::Task<net::Response> countRequest(QString path)
{
    const net::QueryParts query{{QStringLiteral("count"), QStringLiteral("1")}};
    const QString address = net::withQuery(path, query);
    co_return co_await csfc::get(address);
}

} // namespace

QCoro::Task<QList<QVariantMap>> ClientService::searchCustomers(QString text, QString scope)
{
    // The text is sent as typed, even when empty, whereas an empty scope is left out of the query.
    net::QueryParts query{{QStringLiteral("q"), text}};
    if (!scope.isEmpty())
        query.append({QStringLiteral("scope"), scope});
    const QString path = net::withQuery(QStringLiteral("/crm/customer-search/"), query);
    const net::Response r = co_await csfc::get(path);
    csfc::require(r, csfc::statusBodyText(QStringLiteral("Search failed "), r));
    co_return csfc::listOf(r);
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchClients()
{
    const net::Response r = co_await csfc::get(QStringLiteral("/crm/clients/"));
    csfc::require(r, csfc::statusBodyText(QStringLiteral("Clients fetch failed "), r));
    QList<QVariantMap> rows;
    // Each server row is rebuilt with a fixed set of keys, so fields that clientRow does not name
    // are dropped. The same holds for the associate clients below.
    for (const QVariantMap &s : csfc::listOf(r))
        rows.append(clientRow(s, QStringLiteral("CLIENT"), false));
    co_return rows;
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchAssociateClients()
{
    const net::Response r = co_await csfc::get(QStringLiteral("/crm/associate-clients/"));
    csfc::require(r, csfc::statusBodyText(QStringLiteral("Associate Clients fetch failed "), r));
    QList<QVariantMap> rows;
    for (const QVariantMap &s : csfc::listOf(r))
        rows.append(clientRow(s, QStringLiteral("ASSOCIATE_CLIENT"), true));
    co_return rows;
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchAssociates()
{
    const net::Response r = co_await csfc::get(QStringLiteral("/crm/associates/"));
    csfc::require(r, csfc::statusBodyText(QStringLiteral("Associates fetch failed "), r));
    QList<QVariantMap> rows;
    // These rows have no "products" key, unlike the rows of the two client lists, so code that
    // reads a merged list must allow for its absence.
    for (const QVariantMap &s : csfc::listOf(r))
        rows.append(directoryAssociateRow(s));
    co_return rows;
}

// Given clients 1 (no source) and 2 (source 9), and associate 9 flagged as a client, the result is
// client 1 and then associate 9 as "ASSOCIATE_AS_CLIENT". Client 2 is dropped. The input order is
// kept within each group, and ids are not compared, so duplicates stay.
QList<QVariantMap> ClientService::customerDirectoryRows(const QList<QVariantMap> &clients,
                                                        const QList<QVariantMap> &associateClients,
                                                        const QList<QVariantMap> &associates)
{
    QList<QVariantMap> rows;
    for (const QVariantMap &c : clients) {
        if (!hasSourceAssociate(c))
            rows.append(c);
    }
    for (const QVariantMap &c : associateClients) {
        if (!hasSourceAssociate(c))
            rows.append(c);
    }
    // Each associate is copied so that its type can be changed without touching the caller's list.
    for (QVariantMap a : associates) {
        if (a.value(QStringLiteral("is_associate_as_client")).toBool())
            a.insert(QStringLiteral("type"), QStringLiteral("ASSOCIATE_AS_CLIENT"));
        rows.append(a);
    }
    return rows;
}

QCoro::Task<QList<QVariantMap>> ClientService::fetchAllEntities()
{
    int ended = 0;
    Outcome clients, associateClients, associates;
    // QCoro tasks start when they are created, so all three requests are under way before the
    // first wait. Awaiting each call directly would run them one after another.
    QCoro::Task<> a = collect(fetchClients(), &clients, &ended);
    QCoro::Task<> b = collect(fetchAssociateClients(), &associateClients, &ended);
    QCoro::Task<> c = collect(fetchAssociates(), &associates, &ended);
    // All three must end before the function leaves, since collect writes into these locals. The
    // order of the waits does not matter, because each failure is kept in its Outcome.
    co_await a;
    co_await b;
    co_await c;
    const Outcome *first = nullptr;
    for (const Outcome *o : {&clients, &associateClients, &associates}) {
        // Picks the failure that ended first, not the first in the list: if associates fail as
        // number 1 and clients as number 3, the associates' error is thrown. Comparing only
        // entries with an error leaves successes out.
        if (o->error && (!first || o->endedAs < first->endedAs))
            first = o;
    }
    // One failed list fails the whole directory, so the caller does not get a partial one that
    // looks complete.
    if (first)
        std::rethrow_exception(first->error);
    co_return customerDirectoryRows(clients.rows, associateClients.rows, associates.rows);
}

QCoro::Task<qint64> ClientService::fetchClientCount()
{
    // Both counts are requested before either is awaited, so they overlap. Clients are checked
    // first below, so when both are refused the message carries the clients' status.
    QCoro::Task<net::Response> clients = countRequest(QStringLiteral("/crm/clients/"));
    QCoro::Task<net::Response> associateClients =
        countRequest(QStringLiteral("/crm/associate-clients/"));
    const net::Response first = co_await clients;
    const net::Response second = co_await associateClients;
    qint64 total = 0;
    for (const net::Response *r : {&first, &second}) {
        csfc::require(*r, QStringLiteral("Client count failed (%1)").arg(r->status));
        const QJsonObject o = json::parseObject(r->body);
        const QJsonValue count = o.value(QStringLiteral("count"));
        // The count may come as a number or as text: 12 and "30" add up to 42. Fractions are cut
        // off, and a missing count, another type or text that is no number adds 0 instead of
        // failing.
        if (count.isDouble())
            total += static_cast<qint64>(count.toDouble());
        else if (count.isString())
            total += static_cast<qint64>(json::parseNumber(count.toString()).value_or(0));
    }
    co_return total;
}

QCoro::Task<QVariantMap> ClientService::fetchCustomerFullDetail(qint64 id, QString type)
{
    // customerType runs before anything is sent, so a bad type ends here with its own message.
    // Type "client" and id 42 give "/crm/customer-full-detail/CLIENT/42/".
    const QString path = net::recordPath(
        QStringLiteral("/crm/customer-full-detail/%1/").arg(csfc::customerType(type)), id,
        QStringLiteral("/"));
    const net::Response r = co_await csfc::get(path);
    csfc::require(r, csfc::statusBodyText(QStringLiteral("Customer detail failed "), r));
    co_return csfc::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::setCustomerActive(qint64 id, QString type, bool active,
                                                          QString reason)
{
    const QString path = net::recordPath(
        QStringLiteral("/crm/customer-status/%1/").arg(csfc::customerType(type)), id,
        QStringLiteral("/"));
    // The flag is sent as a JSON boolean, and the reason goes along unchanged in both directions,
    // even when it is empty.
    const QJsonObject body{{QStringLiteral("is_active"), active}, {QStringLiteral("reason"), reason}};
    const net::Response r = co_await csfc::post(path, body);
    co_return csfc::errorObject(r, QStringLiteral("Status update failed (%1)").arg(r.status));
}
