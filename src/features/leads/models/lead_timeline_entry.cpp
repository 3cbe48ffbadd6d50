/*
 * Builds a timeline entry from one JSON object and splits its free-text description into rows on
 * demand. fromJson reads the fields through file-local helpers that treat a missing or null value
 * as absent and throw for a wrong type, so a caller gets a finished entry or an exception.
 * details() works from the stored description alone and keeps nothing between calls.
 */
#include "features/leads/models/lead_timeline_entry.h"

#include "core/utils/date_utils.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>

namespace {

[[noreturn]] void timelineMalformed(const QString &key)
{
    throw AppError(QStringLiteral("Unreadable timeline entry (field \"%1\").").arg(key));
}

bool timelineAbsent(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

std::optional<QString> timelineOptText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (timelineAbsent(v))
        return std::nullopt;
    if (!v.isString())
        timelineMalformed(key);
    return v.toString();
}

std::optional<qint64> timelineOptInteger(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (timelineAbsent(v))
        return std::nullopt;
    // The NaN default makes a non-number fail the tests below. A number passes only when it is
    // whole and at most 9.0e15 in size, a range in which a double holds every integer exactly:
    // 12.0 gives 12, 12.5 throws.
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15)
        timelineMalformed(key);
    return v.toInteger(static_cast<qint64>(d));
}

const QRegularExpression &timelineLabelled()
{
    static const QRegularExpression labelled(
        QStringLiteral("^([A-Za-z][A-Za-z &/-]{0,30}): (.+)$"));
    return labelled;
}

const QRegularExpression &timelineLineBreak()
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    return lineBreak;
}

} // namespace

bool LeadTimelineDetail::isLink() const
{
    return value.startsWith(u"http://") || value.startsWith(u"https://");
}

LeadTimelineEntry LeadTimelineEntry::fromJson(const QJsonObject &o)
{
    // The id is required but not kept in the entry; it serves only as a check.
    if (!timelineOptInteger(o, QStringLiteral("id")))
        timelineMalformed(QStringLiteral("id"));
    LeadTimelineEntry entry;
    entry.eventType =
        timelineOptText(o, QStringLiteral("event_type")).value_or(QStringLiteral("SYSTEM"));
    entry.title = timelineOptText(o, QStringLiteral("title")).value_or(QString());
    entry.description = timelineOptText(o, QStringLiteral("description")).value_or(QString());
    entry.referenceId = timelineOptInteger(o, QStringLiteral("reference_id"));

    const QJsonValue by = o.value(QStringLiteral("created_by"));
    if (!timelineAbsent(by)) {
        if (!by.isObject())
            timelineMalformed(QStringLiteral("created_by"));
        const QJsonObject person = by.toObject();
        // A blank full name counts as absent, and the username then taken is not trimmed.
        const QString fullName =
            timelineOptText(person, QStringLiteral("full_name")).value_or(QString()).trimmed();
        entry.byName = fullName.isEmpty() ? timelineOptText(person, QStringLiteral("username"))
                                          : std::optional<QString>(fullName);
    }

    const std::optional<QString> created = timelineOptText(o, QStringLiteral("created_at"));
    // A missing text and an unreadable one both end as an invalid moment, so one test rejects
    // both.
    const QDateTime at = created ? date_utils::parseMoment(*created) : QDateTime();
    if (!at.isValid())
        timelineMalformed(QStringLiteral("created_at"));
    entry.createdAt = date_utils::toIst(at);
    return entry;
}

QList<LeadTimelineDetail> LeadTimelineEntry::details() const
{
    QList<LeadTimelineDetail> rows;
    const QStringList lines = description.split(timelineLineBreak());
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = timelineLabelled().match(line);
        if (m.hasMatch())
            rows.append({m.captured(1), m.captured(2).trimmed()});
        else
            rows.append({std::nullopt, line});
    }
    return rows;
}

LeadAccessDenied::LeadAccessDenied() : AppError(QStringLiteral("You can't open this lead"), 403) {}
