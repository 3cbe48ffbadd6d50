#include "route_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

namespace norvane::devserver {

namespace {

const QStringList knownMethods = {QStringLiteral("GET"),    QStringLiteral("POST"),
                                  QStringLiteral("PUT"),    QStringLiteral("PATCH"),
                                  QStringLiteral("DELETE"), QStringLiteral("OPTIONS")};

// The answer file, which must stay inside the fixtures folder.
bool readAnswerFile(const QDir &root, const QString &relative, RouteTable::Route &route,
                    QString *error)
{
    const QString rootPath = root.canonicalPath();
    const QFileInfo info(root.absoluteFilePath(relative));
    const QString path = info.canonicalFilePath();
    if (QDir::isAbsolutePath(relative) || path.isEmpty() || !info.isFile() ||
        !path.startsWith(rootPath + QLatin1Char('/'))) {
        *error =
            QStringLiteral("file \"%1\" is missing or outside the fixtures folder").arg(relative);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read \"%1\": %2").arg(relative, file.errorString());
        return false;
    }
    route.body = file.readAll();
    if (relative.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        route.contentType = "application/json";
    } else {
        static const QMimeDatabase mimes;
        route.contentType =
            mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
    }
    return true;
}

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
    route.method = method.toLatin1();
    route.path = o.value(QLatin1String("path")).toString();
    if (!route.path.startsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("\"path\" must start with /");
        return false;
    }
    route.pathPrefix = o.value(QLatin1String("path_prefix")).toBool(false);
    route.status = o.value(QLatin1String("status")).toInt(200);
    if (route.status < 100 || route.status > 599) {
        *error = QStringLiteral("\"status\" must be an HTTP status code");
        return false;
    }
    route.delayMs = o.value(QLatin1String("delay_ms")).toInt(0);
    if (route.delayMs < 0 || route.delayMs > 600000) {
        *error = QStringLiteral("\"delay_ms\" must be between 0 and 600000");
        return false;
    }
    const QJsonValue match = o.value(QLatin1String("match_body"));
    if (!match.isUndefined() && !match.isObject()) {
        *error = QStringLiteral("\"match_body\" must be an object");
        return false;
    }
    route.matchBody = match.toObject();
    route.file = o.value(QLatin1String("file")).toString();
    if (route.file.isEmpty())
        return true; // an answer without a body, e.g. 204
    return readAnswerFile(root, route.file, route, error);
}

bool bodyMatches(const QJsonObject &wanted, const stub::Request &request)
{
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
    const QString routesPath = root.filePath(QStringLiteral("routes.json"));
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
    QList<Route> routes;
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
    m_routes = routes;
    return true;
}

const RouteTable::Route *RouteTable::match(const stub::Request &request) const
{
    for (const Route &route : m_routes) {
        if (route.method.compare(request.method, Qt::CaseInsensitive) != 0)
            continue;
        const bool pathOk =
            route.pathPrefix ? request.path.startsWith(route.path) : request.path == route.path;
        if (pathOk && bodyMatches(route.matchBody, request))
            return &route;
    }
    return nullptr;
}

stub::Response RouteTable::answer(const Route &route)
{
    stub::Response response = stub::Response::bytes(route.status, route.body, route.contentType);
    response.delayMs = route.delayMs;
    return response;
}

stub::Response RouteTable::notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

} // namespace norvane::devserver
