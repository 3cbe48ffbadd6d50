#pragma once

// The views a route can serve of the records (see route_table.h, "view"): the generic ones
// (list, detail, create, update, delete) and an area's own, whose answers are worked out from
// its records (a page with its counts, a figure summed from its rows).

#include "computed_answers.h"
#include "record_store.h"
#include "stub_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <functional>

namespace norvane::devserver {

struct ViewContext
{
    const stub::Request &request;
    RecordStore &store;
    QList<qint64> ids; // the path's "{id}" segments
    QString collection;
    QJsonObject where;
    QHash<QString, QString> queryFilters;
    QString envelope;
    QJsonObject defaults;
    QJsonObject set;
    bool mergeBody = false;
    int status = 200;
    QJsonObject extra;
    QString countAs;
    QJsonObject sums;
    QString creatorField;
    QString creator; // the signed-in user
    QString uniqueDigits;
    QByteArray conflictBody;
    QString pathField;   // a list keeps the records whose field is the path's id
    QJsonObject project; // a list answers each row as {key: record[field]}
    QJsonObject bodyAs;  // an update merges these body keys under other field names
    QJsonObject codes;   // a create sets field: prefix + its id in four digits
    QJsonObject joins;   // a create copies fields of the record its id field names
    QJsonObject queryRanges; // query item: ">=field" or "<=field" (texts compared)
    QString groupBy;         // an update changes every record sharing this field
    QString orderBy;         // a list sorted by this field's text ("-field": descending)
    QString userField;       // a list keeps the signed-in user's records ("!field": others')
    QJsonObject queryPrefixes; // query item: field whose text starts with the sent value
    const DataFiles *data = nullptr; // the route's "data" files
};

using StoreView = std::function<stub::Response(const ViewContext &)>;

// The view of that name, or nullptr.
const StoreView *storeView(const QString &name);
QStringList storeViewNames();

// Records of the collection that match the context's "where" and query filters.
QJsonArray filteredRecords(const ViewContext &context);
// The text fields of a multipart write (a file part is named by its file name), or the JSON
// body's fields when the write is not multipart.
QJsonObject sentTextFields(const stub::Request &request);

// The signed-in person's name in the people table (their username when they are not there).
QString signedInName(const RecordStore &store, const QString &username);
// The permission codes of the signed-in person's sign-in file (the route's data file named by
// their username); empty without one.
QJsonArray signInCodes(const ViewContext &c);
stub::Response mediaFile(const ViewContext &c);
// Keeps an uploaded file's bytes, served back under path by the media view.
void keepUpload(RecordStore &store, const QString &path, const stub::Part &part);

// rows in the context's envelope.
QJsonValue enveloped(const QJsonArray &rows, const QString &envelope);

} // namespace norvane::devserver
