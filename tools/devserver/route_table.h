#pragma once

#include "computed_answers.h"
#include "stub_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

namespace norvane::devserver {

// The development backend's answers, read from <fixtures>/routes.json and then from every
// <fixtures>/routes.d/*.json in name order (one file per area keeps their edits apart):
//   [{"method": "POST", "path": "/api/auth/login/", "status": 200, "file": "auth/login.json",
//     "delay_ms": 300, "match_body": {"username": "demo"}, "path_prefix": false}, ...]
// Routes are tried in that order and the first match answers. Further keys:
//   "match_query": {"portal": "HRMS"}  every named query value must be sent, exactly;
//   "match_user": "crm.admin"          the signed-in user: the "username" claim of the bearer
//                                      token (read, not verified: the tokens are fixtures too);
//   "handler": "vendor_tds_preview"    the answer is worked out from the request by the named
//                                      computed answer (computed_answers.h) instead of a file;
//   "data": {"purchases": "crm/purchases/list.json"}  the JSON files that handler reads.
class RouteTable
{
public:
    struct Route
    {
        QByteArray method;
        QString path;
        bool pathPrefix = false;
        QJsonObject matchBody;
        QHash<QString, QString> matchQuery;
        QString matchUser;
        int status = 200;
        int delayMs = 0;
        QString file; // as written in routes.json
        QByteArray body;
        QByteArray contentType;
        QString handlerName;
        ComputedAnswer handler;
        DataFiles data;
    };

    // Reads the route files and every file they name. On failure returns false and sets error.
    bool load(const QString &fixturesDir, QString *error);

    const Route *match(const stub::Request &request) const;
    static stub::Response answer(const Route &route, const stub::Request &request);
    static stub::Response notFound();

    // The "username" claim of the request's bearer token; empty without one.
    static QString bearerUser(const stub::Request &request);

    qsizetype size() const { return m_routes.size(); }

private:
    QList<Route> m_routes;
};

} // namespace norvane::devserver
