#pragma once

// The investor records of the IEPF desk: the list reply, its records with their keys in the
// order the server sent them, and the grid's columns.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct IepfRecord
{
    QStringList keys; // as the server sent them
    QJsonObject values;
};

struct IepfPage
{
    QList<IepfRecord> results;
    int page = 1;
    int pages = 1;
    qint64 count = 0;
    bool isRoot = false;

    // The list reply. Throws AppError when it is no object, when "results" is no list of
    // objects, or when "page", "pages", "count" or "is_root" has the wrong type.
    static IepfPage fromReply(const QByteArray &body);
};

struct IepfColumn
{
    QString name;
    QString header;
    int width = 100;
    QString sortKey; // empty: not sortable
    bool nonRoot = false;
};

namespace iepf_columns {

inline constexpr int kMinWidth = 80;

// All nineteen, in grid order.
const QList<IepfColumn> &all();
// The nineteen for a root user, else the ten a non-root user sees.
QList<IepfColumn> visible(bool root);
// The sort key of a grid column; empty when it cannot be sorted.
QString sortKeyFor(const QString &columnName);
// A cell's text: the three name parts joined with one blank each, else the value's text; a
// missing or null value is empty.
QString cellText(const QJsonObject &record, const QString &columnName);
// A JSON value as plain text (numbers as they read, true/false); null and missing are empty.
QString valueText(const QJsonValue &value);

} // namespace iepf_columns

namespace iepf_json {

// The keys of every object in the top-level object's "results" list, each in the order the
// body holds them. Empty lists where the body cannot be read that way.
QList<QStringList> resultKeyOrders(const QByteArray &body);

} // namespace iepf_json
