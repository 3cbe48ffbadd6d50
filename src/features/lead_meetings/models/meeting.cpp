/*
 * Reads one meeting from JSON and sorts it into a bucket by status and time. Each key goes through
 * a required or an optional reader, and a wrong type ends in badKey, whose exception names the
 * key.
 */
#include "features/lead_meetings/models/meeting.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"

#include <QJsonValue>

namespace {

// Marked noreturn so that a reader such as optionalText may end with this call and return nothing.
[[noreturn]] void badKey(const QString &key)
{
    throw AppError(QStringLiteral("Failed to load meetings: bad \"%1\"").arg(key));
}

QString requiredText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        badKey(key);
    return v.toString();
}

// Missing and null both give none, an empty string stays a value, and another type such as a
// number throws.
std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isString())
        return v.toString();
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    badKey(key);
}

// Changes the clock, not the moment: 04:30 UTC becomes 10:00 at +05:30.
QDateTime istMoment(const QString &text, const QString &key)
{
    const QDateTime at = date_utils::reportDateValue(text);
    if (!at.isValid())
        badKey(key);
    return date_utils::toIst(at);
}

// None only for a missing or null key; text that is there must read as a date or the whole meeting
// is refused.
std::optional<QDateTime> optionalMoment(const QJsonObject &o, const QString &key)
{
    const std::optional<QString> text = optionalText(o, key);
    if (!text)
        return std::nullopt;
    return istMoment(*text, key);
}

} // namespace

Meeting Meeting::fromJson(const QJsonObject &o)
{
    Meeting m;
    const QJsonValue id = o.value(QStringLiteral("id"));
    // JSON numbers arrive as doubles. The trip through qint64 refuses fractions: 12.5 comes back
    // as 12 and no longer matches.
    if (!id.isDouble() || id.toDouble() != double(qint64(id.toDouble())))
        badKey(QStringLiteral("id"));
    m.id = qint64(id.toDouble());
    m.title = requiredText(o, QStringLiteral("title"));
    m.meetingType = requiredText(o, QStringLiteral("meeting_type"));
    m.status = requiredText(o, QStringLiteral("status"));
    // The creator is read leniently: a null, a bare id or an object without a text username leaves
    // createdBy empty.
    const QJsonValue by = o.value(QStringLiteral("created_by"));
    if (by.isObject()) {
        const QJsonValue name = by.toObject().value(QStringLiteral("username"));
        if (name.isString())
            m.createdBy = name.toString();
    }
    m.scheduledDatetime = istMoment(requiredText(o, QStringLiteral("scheduled_datetime")),
                                    QStringLiteral("scheduled_datetime"));
    m.startedAt = optionalMoment(o, QStringLiteral("started_at"));
    m.endedAt = optionalMoment(o, QStringLiteral("ended_at"));
    m.startAddress = optionalText(o, QStringLiteral("start_address"));
    m.startMapUrl = optionalText(o, QStringLiteral("start_map_url"));
    m.endAddress = optionalText(o, QStringLiteral("end_address"));
    m.endMapUrl = optionalText(o, QStringLiteral("end_map_url"));
    m.meetingLink = optionalText(o, QStringLiteral("meeting_link"));
    m.location = optionalText(o, QStringLiteral("location"));
    m.notes = optionalText(o, QStringLiteral("notes"));
    m.cancelReason = optionalText(o, QStringLiteral("cancel_reason"));
    return m;
}

QString Meeting::bucket() const
{
    return bucketAt(date_utils::nowUtc());
}

QString Meeting::bucketAt(const QDateTime &now) const
{
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("completed");
    if (status == QLatin1String("CANCELLED"))
        return QStringLiteral("cancelled");
    if (status == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("in_progress");
    // QDateTime compares moments, so a +05:30 time and a UTC now can be compared directly. A
    // meeting scheduled for exactly now is still upcoming.
    if (scheduledDatetime < now)
        return QStringLiteral("missed");
    return QStringLiteral("upcoming");
}
