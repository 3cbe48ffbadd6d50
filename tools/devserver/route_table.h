#pragma once

#include "stub_server.h"

#include <QJsonObject>
#include <QList>

namespace norvane::devserver {

// The development backend's answers, read from <fixtures>/routes.json:
//   [{"method": "POST", "path": "/api/auth/login/", "status": 200, "file": "auth/login.json",
//     "delay_ms": 300, "match_body": {"username": "demo"}, "path_prefix": false}, ...]
// Routes are tried in file order and the first match answers.
class RouteTable
{
public:
    struct Route
    {
        QByteArray method;
        QString path;
        bool pathPrefix = false;
        QJsonObject matchBody;
        int status = 200;
        int delayMs = 0;
        QString file; // as written in routes.json
        QByteArray body;
        QByteArray contentType;
    };

    // Reads routes.json and every file it names. On failure returns false and sets error.
    bool load(const QString &fixturesDir, QString *error);

    const Route *match(const stub::Request &request) const;
    static stub::Response answer(const Route &route);
    static stub::Response notFound();

    qsizetype size() const { return m_routes.size(); }

private:
    QList<Route> m_routes;
};

} // namespace norvane::devserver
