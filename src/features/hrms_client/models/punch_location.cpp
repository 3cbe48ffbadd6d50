/*
 * Turns a captured location into the JSON body of a punch and into a short label for the user.
 * Both read the same optional fields and change nothing.
 */
#include "features/hrms_client/models/punch_location.h"

#include <QJsonValue>
#include <cmath>

namespace {
template <typename T> QJsonValue punchValue(const std::optional<T> &v)
{
    // An absent field becomes an explicit null, so the payload carries the same six keys for every
    // punch.
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
} // namespace

QJsonObject PunchLocation::toPayload() const
{
    QJsonObject o;
    o.insert(QStringLiteral("lat"), punchValue(lat));
    o.insert(QStringLiteral("lng"), punchValue(lng));
    o.insert(QStringLiteral("accuracy"), punchValue(accuracy));
    o.insert(QStringLiteral("source"), punchValue(source));
    o.insert(QStringLiteral("device"), punchValue(device));
    o.insert(QStringLiteral("location_note"), punchValue(locationNote));
    return o;
}

QString PunchLocation::label() const
{
    // The note counts only when a coordinate is missing.
    if (!hasCoordinates()) {
        if (locationNote && !locationNote->trimmed().isEmpty())
            return *locationNote;
        return QStringLiteral("Location not captured");
    }
    // An accuracy of 12.6 is shown as ±13 m.
    if (accuracy && *accuracy > 0)
        return QStringLiteral("Location captured (±%1 m)").arg(std::llround(*accuracy));
    return QStringLiteral("Location captured");
}
