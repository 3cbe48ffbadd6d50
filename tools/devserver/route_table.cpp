/*
 * Turns route descriptions into Route records when the backend starts and picks and builds an
 * answer from them for each request. load() reads the route files, then the record store, and
 * replaces m_routes as its last step, so a failed load leaves the earlier routes in place. match()
 * returns a pointer into m_routes, which answer() takes together with the same request, because it
 * works out the path's ids again. The read helpers in the unnamed namespace each fill part of one
 * Route, and a false from any of them ends the load. Signed-in names come from the request's token
 * through bearerUser(), which match() and answer() share.
 */
#include "route_table.h"

#include "store_views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUrl>

namespace norvane::devserver {

namespace {

// readRoute() upper-cases a route's method before looking here, so "get" in a route file is
// accepted. The list is also joined into the error message.
const QStringList knownMethods = {QStringLiteral("GET"),    QStringLiteral("POST"),
                                  QStringLiteral("PUT"),    QStringLiteral("PATCH"),
                                  QStringLiteral("DELETE"), QStringLiteral("OPTIONS")};

// A file named in routes.json, which must stay inside the fixtures folder.
bool readFixture(const QDir &root, const QString &relative, QByteArray *bytes, QString *path,
                 QString *error)
{
    // Both sides of the prefix test below are canonical, with links resolved, so a link inside the
    // folder that leads out of it is refused.
    const QString rootPath = root.canonicalPath();
    const QFileInfo info(root.absoluteFilePath(relative));
    *path = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist. The added slash keeps out
    // neighbours with a longer name: with the root /srv/fix, "../fix2/a.json" becomes
    // /srv/fix2/a.json, which starts with /srv/fix but not with /srv/fix/. Absolute paths are
    // refused even when they point inside.
    if (QDir::isAbsolutePath(relative) || path->isEmpty() || !info.isFile() ||
        !path->startsWith(rootPath + QLatin1Char('/'))) {
        *error =
            QStringLiteral("file \"%1\" is missing or outside the fixtures folder").arg(relative);
        return false;
    }
    // Opens the resolved path that was just tested, not the name as written in the route.
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read \"%1\": %2").arg(relative, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// Fills the body and content type of the given route, replacing what was there. The bytes are sent
// as they stand; a .json file is not parsed here, so broken JSON does not stop the load.
bool readAnswerFile(const QDir &root, const QString &relative, RouteTable::Route &route,
                    QString *error)
{
    QString path;
    if (!readFixture(root, relative, &route.body, &path, error))
        return false;
    if (relative.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        route.contentType = "application/json";
    } else {
        // Kept across calls so that the type database is set up once. MatchExtension goes by the
        // file name and does not look at the contents.
        static const QMimeDatabase mimes;
        route.contentType =
            mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
    }
    return true;
}

// Declared ahead of its definition because readHandler() calls it first.
bool readDataFiles(const QDir &root, const QJsonObject &o, QStringList names,
                   RouteTable::Route &route, QString *error);

// "files": JSON lists answered as one list, in the order named.
bool readListFiles(const QDir &root, const QJsonValue &files, RouteTable::Route &route,
                   QString *error)
{
    // An empty list is refused too, so a route with "files" names at least one.
    if (!files.isArray() || files.toArray().isEmpty()) {
        *error = QStringLiteral("\"files\" must be a list of file names");
        return false;
    }
    QJsonArray all;
    for (const QJsonValue &name : files.toArray()) {
        QByteArray bytes;
        QString path;
        if (!name.isString() || !readFixture(root, name.toString(), &bytes, &path, error))
            return false;
        // Text that does not parse gives a null document, which is not an array, so broken JSON
        // and a JSON object end in the same error.
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        if (!doc.isArray()) {
            *error = QStringLiteral("%1 must hold a JSON list").arg(name.toString());
            return false;
        }
        // Items are joined flat and duplicates stay: files holding [1,2] and [2,3] answer
        // [1,2,2,3].
        for (const QJsonValue &v : doc.array())
            all.append(v);
    }
    // The joined list is built once, at load, and then answered like the body of a single file.
    route.body = QJsonDocument(all).toJson(QJsonDocument::Compact);
    route.contentType = "application/json";
    return true;
}

// "handler" and its "data" files, each of which must hold JSON.
bool readHandler(const QDir &root, const QJsonObject &o, RouteTable::Route &route, QString *error)
{
    // Set before the lookup because readDataFiles() puts this name in its errors.
    route.handlerName = o.value(QLatin1String("handler")).toString();
    const ComputedAnswerInfo *info = computedAnswer(route.handlerName);
    if (!info) {
        *error = QStringLiteral("\"handler\" must be one of %1")
                     .arg(computedAnswerNames().join(QLatin1String(", ")));
        return false;
    }
    route.handler = info->answer;
    // The handler's own list of names decides what must be present: a name missing from the
    // route's "data" fails the load. A handler that lists no names gets whatever files the route
    // gives.
    return readDataFiles(root, o, info->data, route, error);
}

// The "data" files a handler or view reads (every one named when names is empty), each JSON.
bool readDataFiles(const QDir &root, const QJsonObject &o, QStringList names,
                   RouteTable::Route &route, QString *error)
{
    // A missing "data" passes and counts as an empty object. That is enough when names is empty;
    // otherwise the first name asked for is reported as missing below.
    const QJsonValue data = o.value(QLatin1String("data"));
    if (!data.isUndefined() && !data.isObject()) {
        *error = QStringLiteral("\"data\" must be an object of names and files");
        return false;
    }
    const QJsonObject files = data.toObject();
    if (names.isEmpty())
        names = files.keys();
    for (const QString &name : names) {
        // A value that is not text becomes an empty string here and is refused like a missing one.
        const QString relative = files.value(name).toString();
        if (relative.isEmpty()) {
            *error = QStringLiteral("\"%1\" needs the data file \"%2\"")
                         .arg(route.handlerName.isEmpty() ? route.view : route.handlerName, name);
            return false;
        }
        QByteArray bytes;
        QString path;
        if (!readFixture(root, relative, &bytes, &path, error))
            return false;
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *error =
                QStringLiteral("\"%1\" is not JSON (%2)").arg(relative, parseError.errorString());
            return false;
        }
        // Stored under the name used in "data", not the file name. That name is how handlers find
        // the file and, for sign-in files, how holdsRight() finds a person.
        route.data.insert(name,
                          doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    }
    return true;
}

// "view" with its "collection" and options (route_table.h).
bool readView(const QJsonObject &o, RouteTable::Route &route, QString *error)
{
    route.view = o.value(QLatin1String("view")).toString();
    // answer() dereferences storeView() for this name without testing it, so an unknown view has
    // to be stopped here.
    if (!storeView(route.view)) {
        *error = QStringLiteral("\"view\" must be one of %1")
                     .arg(storeViewNames().join(QLatin1String(", ")));
        return false;
    }
    route.collection = o.value(QLatin1String("collection")).toString();
    // Only an empty name is caught here. Whether the store has the collection is checked in
    // load(), once the store has been read.
    if (route.collection.isEmpty()) {
        *error = QStringLiteral("a \"view\" needs its \"collection\"");
        return false;
    }
    // toObject() turns a value of another type into an empty object, so without this check a
    // "where" written as text would load as no filter at all.
    for (const char *key : {"where", "defaults", "set", "query_filters", "project", "body_as",
                            "codes", "joins", "query_ranges", "query_prefixes"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isObject()) {
            *error = QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key));
            return false;
        }
    }
    route.where = o.value(QLatin1String("where")).toObject();
    route.defaults = o.value(QLatin1String("defaults")).toObject();
    route.set = o.value(QLatin1String("set")).toObject();
    const QJsonObject filters = o.value(QLatin1String("query_filters")).toObject();
    for (auto it = filters.begin(); it != filters.end(); ++it)
        route.queryFilters.insert(it.key(), it.value().toString());
    route.envelope = o.value(QLatin1String("envelope")).toString();
    route.mergeBody = o.value(QLatin1String("merge_body")).toBool(false);
    route.extra = o.value(QLatin1String("extra")).toObject();
    route.countAs = o.value(QLatin1String("count_as")).toString();
    route.sums = o.value(QLatin1String("sums")).toObject();
    route.creatorField = o.value(QLatin1String("creator_field")).toString();
    route.uniqueDigits = o.value(QLatin1String("unique_digits")).toString();
    route.pathField = o.value(QLatin1String("path_field")).toString();
    route.project = o.value(QLatin1String("project")).toObject();
    route.bodyAs = o.value(QLatin1String("body_as")).toObject();
    route.codes = o.value(QLatin1String("codes")).toObject();
    route.joins = o.value(QLatin1String("joins")).toObject();
    route.queryRanges = o.value(QLatin1String("query_ranges")).toObject();
    route.groupBy = o.value(QLatin1String("group_by")).toString();
    route.orderBy = o.value(QLatin1String("order_by")).toString();
    route.userField = o.value(QLatin1String("user_field")).toString();
    route.queryPrefixes = o.value(QLatin1String("query_prefixes")).toObject();
    return true;
}

// Checks the keys that any route may have, then fills the answer from the first kind it finds: a
// view, a handler, a list of files, a single file, or no body. The order matters, because a view
// may also name a "file" while a handler or a list may not.
bool readRoute(const QDir &root, const QJsonValue &value, RouteTable::Route &route, QString *error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("not an object");
        return false;
    }
    const QJsonObject o = value.toObject();
    const QString method = o.value(QLatin1String("method")).toString().toUpper();
    if (!knownMethods.contains(method)) {
        *error = QStringLiteral("\"method\" must be one of %1")
                     .arg(knownMethods.join(QLatin1String(", ")));
        return false;
    }
    // Lossless, since the method is by now one of the plain ASCII names in knownMethods.
    route.method = method.toLatin1();
    route.path = o.value(QLatin1String("path")).toString();
    if (!route.path.startsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("\"path\" must start with /");
        return false;
    }
    route.pathPrefix = o.value(QLatin1String("path_prefix")).toBool(false);
    // toInt() gives 200 when the key is missing or its value is not a whole number, so the range
    // test below works on a real int.
    route.status = o.value(QLatin1String("status")).toInt(200);
    if (route.status < 100 || route.status > 599) {
        *error = QStringLiteral("\"status\" must be an HTTP status code");
        return false;
    }
    route.delayMs = o.value(QLatin1String("delay_ms")).toInt(0);
    // Both ends are allowed; 600000 ms is ten minutes.
    if (route.delayMs < 0 || route.delayMs > 600000) {
        *error = QStringLiteral("\"delay_ms\" must be between 0 and 600000");
        return false;
    }
    // A missing key is undefined and means no condition. An explicit null is not undefined, so it
    // is refused.
    const QJsonValue match = o.value(QLatin1String("match_body"));
    if (!match.isUndefined() && !match.isObject()) {
        *error = QStringLiteral("\"match_body\" must be an object");
        return false;
    }
    route.matchBody = match.toObject();
    const QJsonValue query = o.value(QLatin1String("match_query"));
    if (!query.isUndefined() && !query.isObject()) {
        *error = QStringLiteral("\"match_query\" must be an object");
        return false;
    }
    const QJsonObject queryItems = query.toObject();
    for (auto it = queryItems.begin(); it != queryItems.end(); ++it) {
        // Query values are compared as text, so a number has to be quoted in the route: {"page":
        // "2"}.
        if (!it.value().isString()) {
            *error = QStringLiteral("\"match_query\" values must be texts");
            return false;
        }
        route.matchQuery.insert(it.key(), it.value().toString());
    }
    const QJsonValue user = o.value(QLatin1String("match_user"));
    // An empty name is refused because match() reads an empty matchUser as no condition on the
    // user. The same goes for "right" below, where answer() skips the check when the text is
    // empty.
    if (!user.isUndefined() && (!user.isString() || user.toString().isEmpty())) {
        *error = QStringLiteral("\"match_user\" must be a user name");
        return false;
    }
    route.matchUser = user.toString();
    const QJsonValue right = o.value(QLatin1String("right"));
    if (!right.isUndefined() && (!right.isString() || right.toString().isEmpty())) {
        *error = QStringLiteral("\"right\" must be a permission code");
        return false;
    }
    route.right = right.toString();
    // holdsRight() looks up a person's permissions in this data under their username. A person
    // without an entry there does not stop the load; unless they are a super user, they are
    // refused when they ask.
    if (!route.right.isEmpty() && !o.value(QLatin1String("data")).isObject()) {
        *error = QStringLiteral("a \"right\" needs the sign-in files in \"data\"");
        return false;
    }
    // The view branch below reads the same files itself, so they are left to it here.
    if (!route.right.isEmpty() && !o.contains(QLatin1String("view")) &&
        !readDataFiles(root, o, {}, route, error))
        return false;
    route.file = o.value(QLatin1String("file")).toString();
    if (o.contains(QLatin1String("view"))) {
        if (!readView(o, route, error) || !readDataFiles(root, o, {}, route, error))
            return false;
        const QString conflict = o.value(QLatin1String("conflict_file")).toString();
        if (!conflict.isEmpty()) {
            // Read into a spare Route so that the conflict answer does not overwrite this route's
            // own body and content type. Just the bytes are kept.
            RouteTable::Route answer;
            if (!readAnswerFile(root, conflict, answer, error))
                return false;
            route.conflictBody = answer.body;
        }
        // For a view the file is optional. When it has content, answer() sends it in place of the
        // view's own successful answer.
        return route.file.isEmpty() || readAnswerFile(root, route.file, route, error);
    }
    // Only view routes have their path compared through pathIds(). Elsewhere "{id}" would be
    // compared letter by letter and would not match a real id.
    if (route.path.contains(QLatin1Char('{'))) {
        *error = QStringLiteral("a path with \"{id}\" needs a \"view\"");
        return false;
    }
    if (o.contains(QLatin1String("handler"))) {
        if (!route.file.isEmpty()) {
            *error = QStringLiteral("a route has either \"file\" or \"handler\"");
            return false;
        }
        return readHandler(root, o, route, error);
    }
    if (o.contains(QLatin1String("files"))) {
        if (!route.file.isEmpty()) {
            *error = QStringLiteral("a route has either \"file\" or \"files\"");
            return false;
        }
        return readListFiles(root, o.value(QLatin1String("files")), route, error);
    }
    if (route.file.isEmpty())
        return true; // an answer without a body, e.g. 204
    return readAnswerFile(root, route.file, route, error);
}

// Each wanted item must be there; further items in the request are ignored, and an empty wanted
// matches any request. Values are compared decoded, so "a%20b" fits "a b". If an item is sent
// twice, its first value counts.
bool queryMatches(const QHash<QString, QString> &wanted, const stub::Request &request)
{
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        // "*" asks only that the item is sent.
        if (!request.query.hasQueryItem(it.key()) ||
            (it.value() != QLatin1String("*") &&
             request.query.queryItemValue(it.key(), QUrl::FullyDecoded) != it.value()))
            return false;
    }
    return true;
}

// Compares top-level fields, type included: {"id": 5} does not match a sent "5". A field that was
// not sent is undefined and so differs from the wanted value. Nested objects and lists must be
// equal as a whole, while extra top-level fields are allowed.
bool bodyMatches(const QJsonObject &wanted, const stub::Request &request)
{
    // Leaves before the body is parsed, so a route without "match_body" also fits requests whose
    // body is empty or not JSON.
    if (wanted.isEmpty())
        return true;
    const QJsonValue body = request.json();
    if (!body.isObject())
        return false;
    const QJsonObject sent = body.toObject();
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        if (sent.value(it.key()) != it.value())
            return false;
    }
    return true;
}

} // namespace

bool RouteTable::load(const QString &fixturesDir, QString *error)
{
    const QDir root(fixturesDir);
    // routes.json first, then every routes.d/*.json in name order; the first match answers.
    QStringList files{root.filePath(QStringLiteral("routes.json"))};
    const QDir extra(root.filePath(QStringLiteral("routes.d")));
    // A missing routes.d gives an empty list and is no error, unlike a missing routes.json, which
    // fails to open below. Names sort as text, so "10-a.json" is tried before "2-b.json".
    for (const QString &name : extra.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        files.append(extra.filePath(name));

    // Collected apart from m_routes so that an error in a later file does not leave half a table.
    QList<Route> routes;
    for (const QString &routesPath : files) {
        QFile file(routesPath);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(routesPath, file.errorString());
            return false;
        }
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
            *error = QStringLiteral("%1 must hold a JSON list of routes (%2)")
                         .arg(routesPath, parseError.errorString());
            return false;
        }
        const QJsonArray list = doc.array();
        for (qsizetype i = 0; i < list.size(); ++i) {
            Route route;
            QString why;
            if (!readRoute(root, list.at(i), route, &why)) {
                *error = QStringLiteral("%1: route %2: %3").arg(routesPath).arg(i + 1).arg(why);
                return false;
            }
            routes.append(route);
        }
    }
    // The store has to be loaded before the routes' collections can be looked up in it.
    if (!m_store.load(root, error))
        return false;
    for (const Route &route : routes) {
        if (!route.view.isEmpty() && !m_store.has(route.collection)) {
            *error = QStringLiteral("route %1 %2: no collection \"%3\" in data/")
                         .arg(QString::fromLatin1(route.method), route.path, route.collection);
            return false;
        }
    }
    // Pointers handed out earlier by match() are no longer valid after this.
    m_routes = routes;
    return true;
}

// Compares the two paths segment by segment. "/purchases/{id}/payments/" and
// "/purchases/12/payments/" both split into five parts, the first and last empty, and give [12].
// Without the closing slash there are four parts, so the path does not fit. A pattern without
// "{id}" that fits gives an empty list, which is not the same as nullopt.
std::optional<QList<qint64>> RouteTable::pathIds(const QString &pattern, const QString &path)
{
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList got = path.split(QLatin1Char('/'));
    if (want.size() != got.size())
        return std::nullopt;
    QList<qint64> ids;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want.at(i) == QLatin1String("{id}")) {
            bool ok = false;
            const qint64 id = got.at(i).toLongLong(&ok);
            // toLongLong() accepts a leading plus sign, hence the separate test for it. A number
            // too large for 64 bits leaves ok false and is turned away like text.
            if (!ok || id <= 0 || got.at(i).startsWith(QLatin1Char('+')))
                return std::nullopt;
            ids.append(id);
        } else if (want.at(i) != got.at(i)) {
            return std::nullopt;
        }
    }
    return ids;
}

// Routes are tried in load order, so a route with conditions has to come before a general one for
// the same path. Returns nullptr when none fits.
const RouteTable::Route *RouteTable::match(const stub::Request &request) const
{
    for (const Route &route : m_routes) {
        if (route.method.compare(request.method, Qt::CaseInsensitive) != 0)
            continue;
        // A prefix route is tested by its start even when it is a view. Other views go through
        // pathIds(), and the rest need the exact path.
        const bool pathOk = route.pathPrefix ? request.path.startsWith(route.path)
                            : route.view.isEmpty() ? request.path == route.path
                                                   : pathIds(route.path, request.path).has_value();
        if (!pathOk || !queryMatches(route.matchQuery, request) ||
            !bodyMatches(route.matchBody, request))
            continue;
        // A request without a readable token has an empty user and so fails here, leaving a later
        // route without "match_user" to answer it.
        if (!route.matchUser.isEmpty() && bearerUser(request) != route.matchUser)
            continue;
        return &route;
    }
    return nullptr;
}

// The first "people" record with the token's username decides. A person with is_active false is
// refused even as a super user; a missing is_active counts as active and a missing is_superuser as
// false. For anyone else the right must be listed under user.permissions in the data file stored
// under their username.
bool RouteTable::holdsRight(const Route &route, const stub::Request &request) const
{
    const QString user = bearerUser(request);
    // Without this, a record that has no username would equal the empty name.
    if (user.isEmpty())
        return false;
    for (const QJsonValue &v : m_store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == user)
            return p.value(QLatin1String("is_active")).toBool(true) &&
                   (p.value(QLatin1String("is_superuser")).toBool() ||
                    route.data.value(user).toObject().value(QLatin1String("user")).toObject()
                        .value(QLatin1String("permissions")).toArray().contains(route.right));
    }
    return false;
}

// Expects a route that match() returned for this same request. The right is checked before any
// view or handler runs, so a refused request changes no record.
stub::Response RouteTable::answer(const Route &route, const stub::Request &request)
{
    if (!route.right.isEmpty() && !holdsRight(route, request)) {
        stub::Response refused = stub::Response::json(
            403, QJsonObject{{QStringLiteral("detail"),
                              QStringLiteral("You do not have permission to perform this action.")}});
        // This return skips the shared delay line at the end, so the delay is set here as well.
        refused.delayMs = route.delayMs;
        return refused;
    }
    stub::Response response;
    if (!route.view.isEmpty()) {
        // ids is empty when the path does not fit the pattern, which can happen for a view matched
        // by prefix. data points into the route itself, so the context must not outlive it.
        ViewContext context{.request = request,
                            .store = m_store,
                            .ids = pathIds(route.path, request.path).value_or(QList<qint64>{}),
                            .collection = route.collection,
                            .where = route.where,
                            .queryFilters = route.queryFilters,
                            .envelope = route.envelope,
                            .defaults = route.defaults,
                            .set = route.set,
                            .mergeBody = route.mergeBody,
                            .status = route.status,
                            .extra = route.extra,
                            .countAs = route.countAs,
                            .sums = route.sums,
                            .creatorField = route.creatorField,
                            .creator = bearerUser(request),
                            .uniqueDigits = route.uniqueDigits,
                            .conflictBody = route.conflictBody,
                            .pathField = route.pathField,
                            .project = route.project,
                            .bodyAs = route.bodyAs,
                            .codes = route.codes,
                            .joins = route.joins,
                            .queryRanges = route.queryRanges,
                            .groupBy = route.groupBy,
                            .orderBy = route.orderBy,
                            .userField = route.userField,
                            .queryPrefixes = route.queryPrefixes,
                            .data = &route.data};
        response = (*storeView(route.view))(context);
        // The view has already run, so its changes to the store stand; just the answer is swapped.
        // A 404 or 409 from the view goes out unchanged. With "status": 201 and a file, a view's
        // 200 becomes 201 with the file's content.
        if (!route.body.isEmpty() && response.status >= 200 && response.status < 300)
            response = stub::Response::bytes(route.status, route.body, route.contentType);
    } else if (route.handler) {
        response = route.handler(request, route.data);
    } else {
        // Also serves routes without any file, which send their status with an empty body.
        response = stub::Response::bytes(route.status, route.body, route.contentType);
    }
    response.delayMs = route.delayMs;
    return response;
}

// Takes the name from the middle part of a three-part token. Whatever cannot be read ends in an
// empty string, so callers treat a malformed token like a missing one.
QString RouteTable::bearerUser(const stub::Request &request)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    // Seven is the length of "Bearer " with its space.
    const QList<QByteArray> parts = authorization.mid(7).trimmed().split('.');
    if (parts.size() != 3)
        return {};
    // Token parts use the URL alphabet without closing "=" signs. By default the decoder skips
    // characters it does not know; the abort option makes it fail instead, so the test below
    // catches them.
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                         QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return {};
    // A payload that is not a JSON object gives an empty object here, and so an empty name.
    const QJsonDocument claims = QJsonDocument::fromJson(*payload);
    return claims.object().value(QLatin1String("username")).toString();
}

// Uses the same single "detail" field as the 403 in answer(), so both can be read the same way.
stub::Response RouteTable::notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

} // namespace norvane::devserver
