#pragma once

// Small pieces the endpoint files of HrmsService share when they build queries and bodies.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace hrms_parts {

inline QString num(qint64 n)
{
    return QString::number(n);
}

template <typename T> QJsonValue orNull(const std::optional<T> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

inline QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

inline QString decision(bool approve)
{
    return approve ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED");
}

} // namespace hrms_parts
