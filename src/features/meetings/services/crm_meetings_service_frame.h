#pragma once

// Helpers shared by the meetings client's source files; private to them.

#include "features/meetings/services/crm_meetings_service.h"

#include "core/net/record_path.h"

#include <QJsonArray>

namespace crm_meetings_frame {

// Appends key=value when the value is given.
void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<QString> &value);
void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<qint64> &value);
void addOpt(CrmMeetingsService::Query &q, const QString &key, const std::optional<QDate> &value);
// "yyyy-MM-dd", or JSON null.
QJsonValue dayOrNull(const std::optional<QDate> &day);
QJsonValue orNull(const std::optional<double> &v);
QJsonValue orNull(const std::optional<QString> &v);
QJsonValue orNull(const std::optional<qint64> &v);
[[noreturn]] void badShape(const QString &what);
// The records of a list answer read by T::fromJson: an answer that is no list fails; an item
// that is no object, has no readable "id" or that fromJson refuses is left out and counted in
// *skipped when given.
template <typename T>
QList<T> recordsOf(const QJsonValue &v, const QString &what, int *skipped)
{
    if (!v.isArray())
        badShape(what);
    json::ListResult<T> read = net::readRecords<T>(v.toArray());
    if (skipped)
        *skipped = read.skipped;
    return std::move(read.items);
}

} // namespace crm_meetings_frame
