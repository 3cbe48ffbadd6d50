/*
 * Reads meetings, their pages, timeline entries and follow-ups from JSON, and answers the
 * questions about a meeting that follow from its fields. Values the rest depends on go through
 * recordId() and requiredDate(), the others through optional readers or readers given a fallback.
 * A page reads its meetings one by one and counts those it has to leave out. Day comparisons are
 * made on India dates, not on the time zone of the machine.
 */
#include "features/meetings/models/meeting_records.h"

#include "core/utils/date_utils.h"
#include "features/meetings/models/meeting_json.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace meeting_json;

CrmMeetingAttendee CrmMeetingAttendee::fromJson(const QJsonObject &o)
{
    CrmMeetingAttendee a;
    a.id = recordId(o, QStringLiteral("id"));
    a.name = anyText(o, QStringLiteral("name"));
    return a;
}

CrmMeeting CrmMeeting::fromJson(const QJsonObject &o)
{
    CrmMeeting m;
    m.id = recordId(o, QStringLiteral("id"));
    m.client = optWhole(o, QStringLiteral("client"));
    m.associate = optWhole(o, QStringLiteral("associate"));
    m.clientName = optText(o, QStringLiteral("client_name"));
    m.associateName = optText(o, QStringLiteral("associate_name"));
    m.title = text(o, QStringLiteral("title"));
    m.meetingType = text(o, QStringLiteral("meeting_type"), QStringLiteral("ONLINE"));
    // Read as required because isScheduledToday() and isOverdue() use it without checking that it
    // is there.
    m.scheduledDatetime = requiredDate(o, QStringLiteral("scheduled_datetime"));
    // The fallback matters: a meeting that gets SCHEDULED this way counts as open and can become
    // overdue.
    m.status = text(o, QStringLiteral("status"), QStringLiteral("SCHEDULED"));
    m.meetingLink = text(o, QStringLiteral("meeting_link"));
    m.location = text(o, QStringLiteral("location"));
    m.notes = text(o, QStringLiteral("notes"));
    m.agenda = text(o, QStringLiteral("agenda"));
    m.attendeeDetails = objects<CrmMeetingAttendee>(o, QStringLiteral("attendee_details"));
    m.externalAttendees = text(o, QStringLiteral("external_attendees"));
    m.cancelReason = text(o, QStringLiteral("cancel_reason"));
    m.cancelledAt = optDate(o, QStringLiteral("cancelled_at"));
    m.createdByName = optText(o, QStringLiteral("created_by_name"));
    m.ownerName = optText(o, QStringLiteral("owner_name"));
    m.canManage = isTrue(o, QStringLiteral("can_manage"));
    m.inviteSentTo = text(o, QStringLiteral("invite_sent_to"));
    m.inviteSentAt = optDate(o, QStringLiteral("invite_sent_at"));
    m.inviteQueuedTo = texts(o, QStringLiteral("invite_queued_to"));
    m.startedAt = optDate(o, QStringLiteral("started_at"));
    m.endedAt = optDate(o, QStringLiteral("ended_at"));
    // Each coordinate is optional on its own, so one may be known without the other;
    // meeting_location::placeTarget() gives a link only when both are.
    m.startLatitude = optDecimal(o, QStringLiteral("start_latitude"));
    m.startLongitude = optDecimal(o, QStringLiteral("start_longitude"));
    m.startLocation = text(o, QStringLiteral("start_location"));
    m.endLatitude = optDecimal(o, QStringLiteral("end_latitude"));
    m.endLongitude = optDecimal(o, QStringLiteral("end_longitude"));
    m.endLocation = text(o, QStringLiteral("end_location"));
    m.createdAt = requiredDate(o, QStringLiteral("created_at"));
    m.campaign = optCut(o, QStringLiteral("campaign"));
    m.campaignName = optText(o, QStringLiteral("campaign_name"));
    m.campaignPriority = optText(o, QStringLiteral("campaign_priority"));
    return m;
}

bool CrmMeeting::isOpen() const
{
    // Any status other than these two, including one this code does not know, counts as not open.
    return status == QLatin1String("SCHEDULED") || status == QLatin1String("IN_PROGRESS");
}

bool CrmMeeting::isScheduledToday(const QDateTime &now) const
{
    // Both times are turned into India dates first. A meeting at 20:00 UTC on 5 March falls at
    // 01:30 on 6 March in India, so it belongs to the 6th.
    return date_utils::istDate(scheduledDatetime) == date_utils::istDate(now);
}

bool CrmMeeting::isOverdue(const QDateTime &now) const
{
    // Only the date counts: a meeting set for 10:00 is not overdue at 18:00 the same day, but is
    // once the next India day begins. One in progress is never overdue.
    return status == QLatin1String("SCHEDULED") &&
           date_utils::istDate(scheduledDatetime) < date_utils::istDate(now);
}

std::optional<qint64> CrmMeeting::durationSecs() const
{
    // A meeting not yet started or still running has no duration, which differs from a duration of
    // 0.
    if (!startedAt || !endedAt)
        return std::nullopt;
    // From 10:00:00 to 10:45:30 gives 2730; an end before the start gives a negative number.
    return startedAt->secsTo(*endedAt);
}

QString CrmMeeting::partyName() const
{
    // Presence decides, not content: a client name that is set but empty still wins over the
    // associate's name.
    if (clientName)
        return *clientName;
    if (associateName)
        return *associateName;
    return QStringLiteral("Unknown");
}

CrmTimelineEntry CrmTimelineEntry::fromJson(const QJsonObject &o)
{
    CrmTimelineEntry e;
    e.id = recordId(o, QStringLiteral("id"));
    e.eventType = text(o, QStringLiteral("event_type"), QStringLiteral("SYSTEM"));
    e.title = text(o, QStringLiteral("title"));
    e.description = text(o, QStringLiteral("description"));
    e.referenceId = optWhole(o, QStringLiteral("reference_id"));
    e.createdByName = optText(o, QStringLiteral("created_by_name"));
    e.createdAt = requiredDate(o, QStringLiteral("created_at"));
    e.canEdit = isTrue(o, QStringLiteral("can_edit"));
    return e;
}

CrmMeetingPage CrmMeetingPage::fromJson(const QJsonObject &o)
{
    CrmMeetingPage page;
    // The call also receives page.skipped, which takes the number of unreadable meetings, so one
    // bad record does not cost the whole page.
    page.meetings = meeting_json::readable<CrmMeeting>(o, QStringLiteral("results"), page.skipped);
    // This is the answer's own figure, not the size of meetings, which holds one page without the
    // skipped records.
    page.count = static_cast<int>(cut(o, QStringLiteral("count"), 0));
    const QJsonValue next = o.value(QStringLiteral("next"));
    // Only the presence of next is used, never its content; the following page is asked for by
    // number.
    page.hasMore = !next.isNull() && !next.isUndefined();
    // Qualified because the member counts hides the function of the same name inside this struct.
    page.counts = meeting_json::counts(o.value(QStringLiteral("counts")), QStringLiteral("counts"));
    return page;
}

CrmFollowUp CrmFollowUp::fromJson(const QJsonObject &o)
{
    CrmFollowUp f;
    f.id = recordId(o, QStringLiteral("id"));
    f.client = optWhole(o, QStringLiteral("client"));
    f.associate = optWhole(o, QStringLiteral("associate"));
    f.clientName = optText(o, QStringLiteral("client_name"));
    f.associateName = optText(o, QStringLiteral("associate_name"));
    // OTHER is also an entry of crmFollowUpChannels(), so a follow-up that gets the fallback still
    // has a channel from that list. Keep the two in step.
    f.channel = text(o, QStringLiteral("channel"), QStringLiteral("OTHER"));
    f.note = text(o, QStringLiteral("note"));
    f.nextFollowupDate = day(o.value(QStringLiteral("next_followup_date")));
    f.createdAt = requiredDate(o, QStringLiteral("created_at"));
    return f;
}

QStringList crmFollowUpChannels()
{
    // These are the stored codes, compared and sent as they stand, so wording for the screen
    // belongs elsewhere.
    return {QStringLiteral("CALL"),  QStringLiteral("WHATSAPP"), QStringLiteral("MESSAGE"),
            QStringLiteral("EMAIL"), QStringLiteral("VISIT"),    QStringLiteral("OTHER")};
}
