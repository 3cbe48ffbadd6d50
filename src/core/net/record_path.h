#pragma once

// Paths that carry a record id. A request whose path needs an id leaves only with a whole
// number above 0; any other id raises InvalidIdError before anything is sent, so a caller
// never reads a success for a record that was never named.

#include "core/app_error.h"
#include "core/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class QJsonArray;
class QJsonObject;
class QJsonValue;
template <typename T> class QList;

namespace net {

class InvalidIdError : public AppError
{
public:
    explicit InvalidIdError(const QString &what = {});
};

// Whether id can stand in a path.
inline bool isRecordId(qint64 id)
{
    return id > 0;
}

// id, or InvalidIdError naming what ("the lead") when it is not above 0.
qint64 requireId(qint64 id, const QString &what = {});

// prefix + id + suffix ("/leads/" 7 "/restore/"), or InvalidIdError.
QString recordPath(const QString &prefix, qint64 id, const QString &suffix = {});
// The same for an id held as text ("7"); "abc", "7.5", "0" and "" raise InvalidIdError.
QString recordPath(const QString &prefix, const QString &id, const QString &suffix = {});

// A whole number above 0 read from text or a JSON number; none otherwise.
std::optional<qint64> readRecordId(const QString &text);
std::optional<qint64> readRecordId(const QJsonValue &value);

// The objects of a list answer whose "id" reads as a record id; each other item adds one to
// *skipped.
QList<QJsonObject> objectsWithIds(const QJsonArray &items, int *skipped);

// The records of a list answer: each item that is an object with a readable "id" and that
// read accepts (read may throw); every other item is skipped and counted.
template <typename T, typename Read>
json::ListResult<T> readRecords(const QJsonArray &items, const Read &read)
{
    json::ListResult<T> result;
    const QList<QJsonObject> kept = objectsWithIds(items, &result.skipped);
    result.items.reserve(kept.size());
    for (const QJsonObject &o : kept) {
        try {
            result.items.append(read(o));
        } catch (const std::exception &) {
            ++result.skipped;
        }
    }
    return result;
}
template <typename T> json::ListResult<T> readRecords(const QJsonArray &items)
{
    return readRecords<T>(items, [](const QJsonObject &o) { return T::fromJson(o); });
}

} // namespace net
