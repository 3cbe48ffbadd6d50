/*
 * Reads campaign records and per-campaign party counts from JSON, and maps a status to its label.
 * Dates are read leniently, so an unreadable one is left unset, while a bad id or a count that is
 * no number throws.
 */
#include "features/meetings/models/meeting_campaign.h"

#include "features/meetings/models/meeting_json.h"

#include <QJsonObject>

using namespace meeting_json;

namespace {

// Drops the time after lenientDateTime has moved the moment to India time, so
// "2024-05-01T20:00:00Z", 01:30 the next morning there, gives 2 May.
std::optional<QDate> campaignDay(const QJsonValue &v)
{
    const auto t = lenientDateTime(v);
    if (!t)
        return std::nullopt;
    return t->date();
}

// The sum of an object's members, each cut, null as 0; anything but an object gives 0.
int campaignCountSum(const QJsonValue &v, const QString &key)
{
    if (!v.isObject())
        return 0;
    qint64 sum = 0;
    const QJsonObject o = v.toObject();
    // {"a": 3, "b": 2.9, "c": null} adds 3, 2 and 0 and gives 5. A text member throws, naming the
    // key passed in.
    for (auto it = o.begin(); it != o.end(); ++it)
        sum += cutValue(it.value(), key);
    return static_cast<int>(sum);
}

} // namespace

CrmCampaign CrmCampaign::fromJson(const QJsonObject &o)
{
    CrmCampaign c;
    c.id = recordId(o, QStringLiteral("id"));
    c.name = anyText(o, QStringLiteral("name"));
    c.description = anyText(o, QStringLiteral("description"));
    // The fallbacks stand in for null or missing only; an empty string from the server stays
    // empty.
    c.priority = anyText(o, QStringLiteral("priority"), QStringLiteral("MEDIUM"));
    c.status = anyText(o, QStringLiteral("status"), QStringLiteral("ACTIVE"));
    c.startDate = campaignDay(o.value(QStringLiteral("start_date")));
    c.endDate = campaignDay(o.value(QStringLiteral("end_date")));
    c.createdByName = optText(o, QStringLiteral("created_by_name"));
    c.canEdit = isTrue(o, QStringLiteral("can_edit"));
    c.meetingCount = static_cast<int>(cut(o, QStringLiteral("meeting_count")));
    c.upcomingCount = static_cast<int>(cut(o, QStringLiteral("upcoming_count")));
    c.overdueCount = static_cast<int>(cut(o, QStringLiteral("overdue_count")));
    c.completedCount = static_cast<int>(cut(o, QStringLiteral("completed_count")));
    c.cancelledCount = static_cast<int>(cut(o, QStringLiteral("cancelled_count")));
    c.nextMeetingAt = lenientDateTime(o.value(QStringLiteral("next_meeting_at")));
    return c;
}

CrmCampaignPartyCounts CrmCampaignPartyCounts::fromJson(const QJsonObject &o)
{
    CrmCampaignPartyCounts counts;
    counts.all = campaignCountSum(o.value(QStringLiteral("all")), QStringLiteral("all"));
    const QJsonValue campaigns = o.value(QStringLiteral("campaigns"));
    const QJsonObject byId = campaigns.toObject();
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        bool ok = false;
        // JSON member names are text, so the campaign id has to be parsed out of the name; a name
        // that is no whole number is skipped and does not fail the answer.
        const qint64 id = it.key().toLongLong(&ok);
        if (!ok)
            continue;
        counts.campaigns.insert(id, campaignCountSum(it.value(), QStringLiteral("campaigns")));
    }
    return counts;
}

QString campaignStatusLabel(const QString &status)
{
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("Completed");
    if (status == QLatin1String("ARCHIVED"))
        return QStringLiteral("Archived");
    // Also reached by an empty status or one in another case, such as "completed".
    return QStringLiteral("Active");
}
