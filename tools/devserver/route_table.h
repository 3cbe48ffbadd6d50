#pragma once

#include "computed_answers.h"
#include "record_store.h"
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
//   "match_query": {"portal": "HRMS"}  every named query value must be sent, exactly ("*": sent
//                                      with any value);
//   "match_user": "crm.admin"          the signed-in user: the "username" claim of the bearer
//                                      token (read, not verified: the tokens are fixtures too);
//   "right": "hrms_holidays_edit"      the permission code the signed-in person must hold (a super
//                                      user holds every one; anyone else the "permissions" of their
//                                      sign-in file, named by username in "data"), else 403 and
//                                      nothing is answered or written;
//   "handler": "vendor_tds_preview"    the answer is worked out from the request by the named
//                                      computed answer (computed_answers.h) instead of a file;
//   "data": {"purchases": "crm/purchases/list.json"}  the JSON files that handler reads;
//   "view": "list", "collection": "meetings"  the answer is a view of the records (record_store.h)
//                                      instead of a file; a path may hold "{id}" segments
//                                      (whole numbers above 0). The views:
//     "list"    the collection, filtered by "where" (field: value, or field: {"not": value})
//               and by "query_filters"; an object envelope takes the fields of "extra", the
//               row count under "count_as" and, under each key of "sums", the sum of that
//               field of the rows
//               (query item: field), in the "envelope" "page" ({"count", "next", "previous",
//               "results"}), "array", or any other name as {"<name>": [...]}; "path_field"
//               keeps the rows whose field is the path's id ("/purchases/{id}/payments/"),
//               "query_ranges" ({"date_from": ">=payment_date"}) keeps the rows inside the
//               sent bounds, "query_prefixes" ({"year": "date"}) the rows whose field starts
//               with the sent value, "user_field" ("requester", or "!requester") the signed-in
//               user's rows (or everyone else's), "order_by" ("-entry_date") sorts them, and
//               "project" ({"key": "field"}) answers each row in another shape;
//     "detail"  the record of the path's id, or 404;
//     "create"  the body over "defaults" as a new record (answered with it; the same
//               Idempotency-Key answers the first record again); "creator_field" is set to
//               the signed-in user; "unique_digits": "phone" refuses (409, "conflict_file")
//               a record whose field has the last ten digits of one already there; "codes"
//               ({"deal_code": "BUY-{year:deal_date}-"}) gives a new record its code from its
//               id ("{year}" in it is the server day's year, "{year:field}" the year of the
//               record's date in field), and
//               "joins" ({"supplier": {"collection": "vendors", "fields": {"supplier_name":
//               "name"}}}) copies fields of the record its id field names;
//     "update"  "set" (and the body, with "merge_body": true) written on the path's record,
//               answered with the record, or with "file" when one is named; 404 without one;
//               "where" names the states it may change (any other: 400, or "conflict_file"),
//               "body_as" ({"reason": "rejection_reason"}) renames body keys it merges, and
//               "group_by" ("group_code") changes every record of the path record's group;
//     "delete"  the path's record removed, 404 without one;
//     "single"  the collection's one record (an answer that is one object);
//   and the area views of store_views.h ("meetings_page", ...). A view may read "data" files
//   too, as a handler does.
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
        QString right;
        int status = 200;
        int delayMs = 0;
        QString file; // as written in routes.json
        QByteArray body;
        QByteArray contentType;
        QString handlerName;
        ComputedAnswer handler;
        DataFiles data;
        // A view of the records.
        QString view;
        QString collection;
        QJsonObject where;
        QHash<QString, QString> queryFilters;
        QString envelope;
        QJsonObject defaults;
        QJsonObject set;
        bool mergeBody = false;
        QJsonObject extra;
        QString countAs;
        QJsonObject sums;
        QString creatorField;
        QString uniqueDigits;
        QByteArray conflictBody;
        QString pathField;
        QJsonObject project;
        QJsonObject bodyAs;
        QJsonObject codes;
        QJsonObject joins;
        QJsonObject queryRanges;
        QString groupBy;
        QString orderBy;
        QString userField;
        QJsonObject queryPrefixes;
    };

    // Reads the route files and every file they name. On failure returns false and sets error.
    bool load(const QString &fixturesDir, QString *error);

    const Route *match(const stub::Request &request) const;
    stub::Response answer(const Route &route, const stub::Request &request);
    static stub::Response notFound();

    // The "username" claim of the request's bearer token; empty without one.
    static QString bearerUser(const stub::Request &request);

    qsizetype size() const { return m_routes.size(); }
    RecordStore &store() { return m_store; }

    // The whole-number ids of the path's "{id}" segments; nullopt when path does not fit.
    static std::optional<QList<qint64>> pathIds(const QString &pattern, const QString &path);

private:
    bool holdsRight(const Route &route, const stub::Request &request) const;

    QList<Route> m_routes;
    RecordStore m_store;
};

} // namespace norvane::devserver
