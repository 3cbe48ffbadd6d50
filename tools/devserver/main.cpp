// norvane-devserver: serves fixture files on 127.0.0.1 so the application can run end to end
// on one machine. Routes come from <fixtures>/routes.json (see route_table.h).

#include "route_table.h"
#include "stub_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <mutex>

namespace {

// Paths arrive percent-decoded; keep control characters out of the log.
QByteArray printable(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out) {
        // Plain char may be signed, so a UTF-8 byte such as 0xC3 could count as negative and fall
        // below 0x20; the cast keeps accented letters out of the replacement.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return out;
}

} // namespace

// Exit codes tell a caller what went wrong: 2 for a bad port, 1 when the routes cannot be loaded
// or the port cannot be opened, otherwise whatever the event loop returns.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvane-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Development backend: answers the routes listed in <fixtures>/routes.json."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("8000"));
    const QCommandLineOption fixturesOption(
        QStringLiteral("fixtures"),
        QStringLiteral("Folder holding routes.json and the answer files."), QStringLiteral("dir"),
        QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
    const QCommandLineOption noDelaysOption(
        QStringLiteral("no-delays"), QStringLiteral("Answer at once, ignoring every delay_ms."));
    parser.addOption(noDelaysOption);
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    // Handles --help and unknown options itself by ending the program, so the code below sees only
    // a command line that parsed.
    parser.process(app);

    // The flag is needed because toInt gives 0 for text such as "abc", and 0 is a valid port here
    // that asks for a free one.
    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535) {
        std::fprintf(stderr, "norvane-devserver: --port must be a number from 0 to 65535\n");
        return 2;
    }

    // The request handler holds routes, logMutex, noRoute and faults by reference, so they are
    // declared before the server and destroyed after it. Keep that order.
    norvane::devserver::RouteTable routes;
    QString error;
    const QString fixtures = parser.value(fixturesOption);
    if (!routes.load(fixtures, &error)) {
        std::fprintf(stderr, "norvane-devserver: %s\n", qPrintable(error));
        return 1;
    }

    const bool noDelays = parser.isSet(noDelaysOption);
    // Guards faults and noRoute, and keeps the log output of one request together.
    std::mutex logMutex;
    // Every request answered "no route" since the start, as "METHOD path": the screen walk and
    // the harness tests read them from GET /__devserver/no-route and fail on any.
    QJsonArray noRoute;
    // Requests made to fail on purpose, to show one list's failure beside others that answer:
    // each rule fails the requests of its method (any when empty) whose path holds its text.
    struct Fault
    {
        // Compared exactly with the request's method, which is why a posted rule is turned to
        // upper case first.
        QByteArray method;
        // A case-sensitive piece of the path, not a pattern: "/leads" also catches "/leads/7/" and
        // "/old/leads".
        QString path;
        int status = 500;
        int delayMs = 0;
    };
    QList<Fault> faults;
    norvane::stub::Server server([&](const norvane::stub::Request &request) {
        // Answered ahead of the fault check, so a rule whose text matches this path cannot block
        // its own removal. The other /__devserver/ paths come after that check and can be made to
        // fail.
        if (request.path == QLatin1String("/__devserver/faults")) {
            std::lock_guard lock(logMutex);
            // DELETE drops the whole list; there is no removal of a single rule. Methods other
            // than DELETE and POST change nothing and just get the list.
            if (request.method == "DELETE") {
                faults.clear();
            } else if (request.method == "POST") {
                // A body that is not a JSON object becomes an empty object, which the empty path
                // then turns into a 400.
                const QJsonObject o = request.json().toObject();
                Fault f{o.value(QLatin1String("method")).toString().toUpper().toLatin1(),
                        o.value(QLatin1String("path")).toString(),
                        o.value(QLatin1String("status")).toInt(500),
                        o.value(QLatin1String("delay_ms")).toInt(0)};
                // An empty text is contained in every path, so such a rule would fail every
                // request; it is refused before it reaches the list.
                if (f.path.isEmpty() || f.status < 400 || f.status > 599 || f.delayMs < 0)
                    return norvane::stub::Response::json(
                        400, QJsonObject{{QStringLiteral("detail"),
                                          QStringLiteral("A fault needs a path, a status from "
                                                         "400 to 599 and no negative delay.")}});
                faults.append(f);
            }
            QJsonArray listed;
            for (const Fault &f : faults)
                listed.append(QJsonObject{{QStringLiteral("method"), QString::fromLatin1(f.method)},
                                          {QStringLiteral("path"), f.path},
                                          {QStringLiteral("status"), f.status},
                                          {QStringLiteral("delay_ms"), f.delayMs}});
            return norvane::stub::Response::json(200, QJsonObject{{QStringLiteral("faults"), listed}});
        }
        {
            // The block ends the lock before the code below takes the same mutex again; std::mutex
            // is not recursive, so holding it further would hang the request.
            std::lock_guard lock(logMutex);
            for (const Fault &f : std::as_const(faults)) {
                // Rules are tried in the order they were added and the first match answers. With a
                // 500 and then a 503 for the same path, the 503 is not reached until the list is
                // cleared.
                if ((!f.method.isEmpty() && f.method != request.method) ||
                    !request.path.contains(f.path))
                    continue;
                std::fprintf(stdout, "%s %s %d (fault)\n", printable(request.method).constData(),
                             printable(request.path.toUtf8()).constData(), f.status);
                std::fflush(stdout);
                // Returns before the --no-delays step, so a fault's own delay holds even with that
                // option.
                return norvane::stub::Response::json(
                           f.status, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("Made to fail on purpose.")}})
                    .withDelay(f.delayMs);
            }
        }
        if (request.method == "GET" && request.path == QLatin1String("/__devserver/no-route")) {
            std::lock_guard lock(logMutex);
            return norvane::stub::Response::json(
                200, QJsonObject{{QStringLiteral("count"), noRoute.size()},
                                 {QStringLiteral("requests"), noRoute}});
        }
        // A digest of every collection's records, so a test can tell that a refused write
        // changed nothing.
        if (request.method == "GET" && request.path == QLatin1String("/__devserver/records")) {
            // Each collection is hashed as compact JSON. Object keys are kept sorted, so only
            // values and the order of records affect the digest.
            QJsonObject digests;
            for (const QString &name : routes.store().collections())
                digests.insert(name, QString::fromLatin1(
                                         QCryptographicHash::hash(
                                             QJsonDocument(routes.store().all(name)).toJson(QJsonDocument::Compact),
                                             QCryptographicHash::Sha1)
                                             .toHex()));
            return norvane::stub::Response::json(200, QJsonObject{{QStringLiteral("collections"), digests}});
        }
        // The screen walk presses what writes between its pages: this puts every record back
        // as the data files hold it, on the day the server started.
        if (request.method == "POST" && request.path == QLatin1String("/__devserver/reset")) {
            QString resetError;
            // Only the records go back; the fault rules and the no-route list stay as they are.
            if (!routes.store().load(QDir(fixtures), &resetError, routes.store().today()))
                return norvane::stub::Response::json(
                    500, QJsonObject{{QStringLiteral("detail"), resetError}});
            return norvane::stub::Response::json(200, QJsonObject{{QStringLiteral("reset"), true}});
        }
        // Null when no route fits. The extra header then tells that 404 apart from one given by a
        // route that exists, such as for a record not found.
        const auto *route = routes.match(request);
        norvane::stub::Response response =
            route
                ? routes.answer(*route, request)
                : norvane::devserver::RouteTable::notFound().withHeader("X-Norvane-No-Route", "1");
        if (noDelays)
            response.delayMs = 0;
        const QByteArray method = printable(request.method);
        const QByteArray path = printable(request.path.toUtf8());
        // Taken only once the answer is ready, so working it out does not hold up other requests'
        // logging.
        std::lock_guard lock(logMutex);
        std::fprintf(stdout, "%s %s %d\n", method.constData(), path.constData(), response.status);
        std::fflush(stdout);
        if (!route) {
            // One entry per request, without removing repeats: the same unknown path asked twice
            // counts as 2.
            noRoute.append(QString::fromUtf8(method + ' ' + path));
            std::fprintf(stderr, "norvane-devserver: no route for %s %s (add it to routes.json)\n",
                         method.constData(), path.constData());
            std::fflush(stderr);
        }
        return response;
    });
    if (!server.start(port)) {
        std::fprintf(stderr, "norvane-devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Prints server.port() rather than the requested port, since with --port 0 the real number is
    // known only after the start. The flush lets a program reading through a pipe see the line at
    // once.
    std::fprintf(stdout, "Listening on http://127.0.0.1:%d (%lld routes from %s)\n", server.port(),
                 static_cast<long long>(routes.size()), qPrintable(fixtures));
    std::fflush(stdout);
    return app.exec();
}
