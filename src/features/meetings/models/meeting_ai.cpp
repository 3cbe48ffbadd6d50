/*
 * Turns parsed JSON objects into value records through static fromJson factories, and adds a few
 * lookups that work on the finished records. Descriptive fields go through anyText, which accepts
 * any JSON type, while ids and whole numbers go through strict readers that throw an AppError
 * naming the key. Larger records fill their nested lists with objects<T>, which calls the item
 * type's own fromJson, so one unreadable item fails the whole record. Nothing is kept between
 * calls except the constant mood table.
 */
#include "features/meetings/models/meeting_ai.h"

#include "core/utils/date_utils.h"
#include "features/meetings/models/meeting_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

using namespace meeting_json;

namespace {

// Replaces empty text as well as null or missing, where the fallback of anyText covers only the
// last two: a kind of "" becomes "meeting" here but would stay "" there. Text made of spaces is
// not empty and is kept.
QString aiTextOr(const QJsonValue &v, const QString &whenEmpty)
{
    const QString s = CrmAiDraft::s(v);
    return s.isEmpty() ? whenEmpty : s;
}

} // namespace

// A null or missing type reads as "client", but an empty string stays empty. The id is the one
// strict field: without a valid one the whole party throws.
CrmAiParty CrmAiParty::fromJson(const QJsonObject &o)
{
    CrmAiParty p;
    p.type = anyText(o, QStringLiteral("type"), QStringLiteral("client"));
    p.id = recordId(o, QStringLiteral("id"));
    p.name = anyText(o, QStringLiteral("name"));
    p.code = anyText(o, QStringLiteral("code"));
    return p;
}

// Fills in a blank name only, and on a copy: a party named "A" is still "A" after withName("B"),
// while an unnamed one comes back as "B" with the same type, id and code.
CrmAiParty CrmAiParty::withName(const QString &newName) const
{
    if (!name.isEmpty())
        return *this;
    CrmAiParty p = *this;
    p.name = newName;
    return p;
}

CrmAiClash CrmAiClash::fromJson(const QJsonObject &o)
{
    // The id is not stored; the call is there for its check, since recordId throws when the id is
    // missing or invalid. Without it such a clash would be accepted.
    recordId(o, QStringLiteral("id"));
    CrmAiClash c;
    c.title = anyText(o, QStringLiteral("title"));
    c.scheduledDatetime = anyText(o, QStringLiteral("scheduled_datetime"));
    return c;
}

QString CrmAiDraft::s(const QJsonValue &v)
{
    return anyText(v);
}

std::optional<QDate> CrmAiDraft::day(const QJsonValue &v)
{
    // The namespace must be spelled out: a plain day here would find this method itself and
    // recurse without end.
    return meeting_json::day(v);
}

// Reads the meeting part and the follow-up part whatever kind says. toObject gives an empty object
// for a part that is missing or no object, so its texts become "", its optionals stay unset and
// the channel becomes "CALL".
CrmAiDraft CrmAiDraft::fromJson(const QJsonObject &o)
{
    CrmAiDraft d;
    d.kind = aiTextOr(o.value(QStringLiteral("kind")), QStringLiteral("meeting"));
    const QJsonValue party = o.value(QStringLiteral("party"));
    // Null or any other non-object leaves the party unset, but an object with a bad id throws.
    if (party.isObject())
        d.party = CrmAiParty::fromJson(party.toObject());
    d.partyQuery = s(o.value(QStringLiteral("party_query")));
    d.partyCandidates = objects<CrmAiParty>(o, QStringLiteral("party_candidates"));
    d.warnings = texts(o, QStringLiteral("warnings"));
    d.clashes = objects<CrmAiClash>(o, QStringLiteral("clashes"));

    const QJsonObject m = o.value(QStringLiteral("meeting")).toObject();
    d.title = s(m.value(QStringLiteral("title")));
    const QJsonValue type = m.value(QStringLiteral("meeting_type"));
    // Keeps "no type" apart from an empty one: null leaves the optional unset, while "" sets it to
    // an empty string.
    if (!type.isNull() && !type.isUndefined())
        d.meetingType = s(type);
    d.date = day(m.value(QStringLiteral("date")));
    const QStringList time = s(m.value(QStringLiteral("time"))).split(QLatin1Char(':'));
    // Exactly two parts are needed: "14:30" gives hour 14 and minute 30, while "14:30:00" splits
    // into three and a missing time into one, so both leave hour and minute unset.
    if (time.size() == 2) {
        bool okHour = false;
        bool okMinute = false;
        const int hour = time.at(0).toInt(&okHour);
        const int minute = time.at(1).toInt(&okMinute);
        // An hour or minute outside the clock is no time at all.
        if (okHour && hour >= 0 && hour < 24)
            d.hour = hour;
        // Checked apart from the hour, so "9:75" keeps hour 9 and leaves the minute unset, which
        // scheduledDatetime turns into 09:00.
        if (okMinute && minute >= 0 && minute < 60)
            d.minute = minute;
    }
    d.meetingLink = s(m.value(QStringLiteral("meeting_link")));
    d.location = s(m.value(QStringLiteral("location")));
    d.agenda = s(m.value(QStringLiteral("agenda")));
    d.attendees = objects<CrmMeetingAttendee>(m, QStringLiteral("attendees"));
    d.externalAttendees = s(m.value(QStringLiteral("external_attendees")));
    const QJsonValue campaign = m.value(QStringLiteral("campaign"));
    // Keeps just the campaign's id; a missing id leaves it unset, a fraction or text throws.
    if (campaign.isObject())
        d.campaignId = optWhole(campaign.toObject(), QStringLiteral("id"));

    const QJsonObject f = o.value(QStringLiteral("followup")).toObject();
    d.channel = aiTextOr(f.value(QStringLiteral("channel")), QStringLiteral("CALL"));
    d.note = s(f.value(QStringLiteral("note")));
    d.nextFollowupDate = day(f.value(QStringLiteral("next_followup_date")));
    return d;
}

std::optional<QDateTime> CrmAiDraft::scheduledDatetime() const
{
    if (!date)
        return std::nullopt;
    // The zone is a fixed offset, so the result names the same moment whatever time zone the
    // machine is set to.
    return QDateTime(*date, QTime(hour.value_or(0), minute.value_or(0)),
                     QTimeZone(date_utils::kIstOffsetSeconds));
}

CrmBriefingMeeting CrmBriefingMeeting::fromJson(const QJsonObject &o)
{
    CrmBriefingMeeting m;
    m.id = recordId(o, QStringLiteral("id"));
    m.title = anyText(o, QStringLiteral("title"));
    m.scheduledDatetime = anyText(o, QStringLiteral("scheduled_datetime"));
    m.status = anyText(o, QStringLiteral("status"));
    m.meetingType = anyText(o, QStringLiteral("meeting_type"));
    m.partyName = anyText(o, QStringLiteral("party_name"));
    // Called for its check alone: the value is dropped, but a party_id that is text or a fraction
    // throws. Null or missing passes.
    optWhole(o, QStringLiteral("party_id"));
    return m;
}

CrmBriefingFollowUp CrmBriefingFollowUp::fromJson(const QJsonObject &o)
{
    CrmBriefingFollowUp f;
    f.partyType = anyText(o, QStringLiteral("party_type"));
    // A missing party_id gives 0, which recordId would have refused, so an entry without a party
    // still loads.
    f.partyId = whole(o, QStringLiteral("party_id"), 0);
    f.partyName = anyText(o, QStringLiteral("party_name"));
    f.daysOverdue = whole(o, QStringLiteral("days_overdue"), 0);
    f.lastNote = anyText(o, QStringLiteral("last_note"));
    return f;
}

CrmBriefing CrmBriefing::fromJson(const QJsonObject &o)
{
    CrmBriefing b;
    b.headline = anyText(o, QStringLiteral("headline"));
    // The comparison is exact and case-sensitive; a missing source or any other text gives false.
    b.fromAi = anyText(o, QStringLiteral("source")) == QLatin1String("ai");
    b.todayMeetings = objects<CrmBriefingMeeting>(o, QStringLiteral("today_meetings"));
    b.overdueMeetings = objects<CrmBriefingMeeting>(o, QStringLiteral("overdue_meetings"));
    b.followupsToday = objects<CrmBriefingFollowUp>(o, QStringLiteral("followups_today"));
    b.followupsOverdue = objects<CrmBriefingFollowUp>(o, QStringLiteral("followups_overdue"));
    return b;
}

// Looks at the four lists only, so a briefing with a headline but no entries counts as empty.
bool CrmBriefing::isEmpty() const
{
    return todayMeetings.isEmpty() && overdueMeetings.isEmpty() && followupsToday.isEmpty() &&
           followupsOverdue.isEmpty();
}

CrmAskRow CrmAskRow::fromJson(const QJsonObject &o)
{
    CrmAskRow r;
    r.kind = anyText(o, QStringLiteral("kind"));
    // Optional, unlike partyId below, so a row that names no meeting can be told from one that
    // does.
    r.meetingId = optWhole(o, QStringLiteral("meeting_id"));
    r.title = anyText(o, QStringLiteral("title"));
    r.subtitle = anyText(o, QStringLiteral("subtitle"));
    r.partyType = anyText(o, QStringLiteral("party_type"));
    r.partyId = whole(o, QStringLiteral("party_id"), 0);
    r.partyName = anyText(o, QStringLiteral("party_name"));
    return r;
}

// The question comes from the caller, not from the answer, so the result carries the text that was
// asked.
CrmAskResult CrmAskResult::fromJson(const QString &question, const QJsonObject &o)
{
    CrmAskResult a;
    a.question = question;
    a.answer = anyText(o, QStringLiteral("answer"));
    a.fromAi = anyText(o, QStringLiteral("source")) == QLatin1String("ai");
    a.total = whole(o, QStringLiteral("total"), 0);
    // Groups become plain pairs with no fromJson of their own, so the non-object check that
    // objects<T> makes is repeated here. A count of 3.9 is cut to 3, and a null count gives 0.
    for (const QJsonValue &v : list(o, QStringLiteral("groups"))) {
        if (!v.isObject())
            fail(QStringLiteral("groups"), QStringLiteral("holds a non-object"));
        const QJsonObject g = v.toObject();
        a.groups.append({anyText(g, QStringLiteral("label")),
                         static_cast<int>(cut(g, QStringLiteral("count")))});
    }
    a.rows = objects<CrmAskRow>(o, QStringLiteral("rows"));
    a.notes = texts(o, QStringLiteral("notes"));
    return a;
}

CrmPartyInsight CrmPartyInsight::fromJson(const QJsonObject &o)
{
    CrmPartyInsight i;
    i.mood = anyText(o, QStringLiteral("mood"));
    i.moodReason = anyText(o, QStringLiteral("mood_reason"));
    i.summary = anyText(o, QStringLiteral("summary"));
    i.nextStep = anyText(o, QStringLiteral("next_step"));
    // A missing action reads as an empty object, which gives the kind "none", no channel and no
    // date.
    const QJsonObject action = o.value(QStringLiteral("action")).toObject();
    i.actionKind = aiTextOr(action.value(QStringLiteral("kind")), QStringLiteral("none"));
    const QJsonValue channel = action.value(QStringLiteral("channel"));
    if (!channel.isNull() && !channel.isUndefined())
        i.actionChannel = anyText(channel);
    i.actionDate = meeting_json::day(action.value(QStringLiteral("date")));
    // Only the JSON true counts; the text "true" or the number 1 gives false.
    i.stale = isTrue(o, QStringLiteral("stale"));
    i.updatedAt = anyText(o, QStringLiteral("updated_at"));
    return i;
}

namespace {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Ranks 0 to 4 give the sort order and must stay below 5, the value crmMoodRank uses for moods
// without a row.
const QList<CrmMoodStyle> &moodTable()
{
    static const QList<CrmMoodStyle> table{
        {QStringLiteral("UNHAPPY"), QStringLiteral("Unhappy"), 0xFFFF5252,
         QStringLiteral("sentiment_dissatisfied"), 0},
        {QStringLiteral("INTERESTED"), QStringLiteral("Interested"), 0xFF00B853,
         QStringLiteral("local_fire_department"), 1},
        {QStringLiteral("COLD"), QStringLiteral("Gone cold"), 0xFF607D8B, QStringLiteral("ac_unit"),
         2},
        {QStringLiteral("NEUTRAL"), QStringLiteral("Neutral"), 0xFF64748B,
         QStringLiteral("sentiment_neutral"), 3},
        {QStringLiteral("UNKNOWN"), QStringLiteral("Too early"), 0xFF64748B,
         QStringLiteral("help_outline"), 4},
    };
    return table;
}

} // namespace

// Returns a copy of the matching row. Case matters: "COLD" is found, "Cold" is not.
std::optional<CrmMoodStyle> crmMoodStyle(const QString &mood)
{
    for (const CrmMoodStyle &row : moodTable())
        if (row.mood == mood)
            return row;
    return std::nullopt;
}

// "UNKNOWN" has a row of its own with rank 4, so it sorts before a party with no mood at all,
// which gets 5.
int crmMoodRank(const std::optional<QString> &mood)
{
    if (!mood)
        return 5;
    const auto style = crmMoodStyle(*mood);
    return style ? style->rank : 5;
}

CrmAiSummary CrmAiSummary::fromJson(const QJsonObject &o)
{
    CrmAiSummary s;
    s.summary = anyText(o, QStringLiteral("summary"));
    s.actionItems = texts(o, QStringLiteral("action_items"));
    // Without a next_followup object the date stays unset, the reason is empty and the channel is
    // "CALL".
    const QJsonObject next = o.value(QStringLiteral("next_followup")).toObject();
    s.nextFollowupDate = meeting_json::day(next.value(QStringLiteral("date")));
    s.channel = aiTextOr(next.value(QStringLiteral("channel")), QStringLiteral("CALL"));
    s.reason = anyText(next, QStringLiteral("reason"));
    return s;
}

// A summary "Met" with the items "Call" and "Send" gives "Met", a blank line, "Action items:", "•
// Call" and "• Send", with no line break at the end. Without items the heading is left out too.
QString CrmAiSummary::notesText() const
{
    if (actionItems.isEmpty())
        return summary;
    QStringList items;
    for (const QString &item : actionItems)
        items.append(QStringLiteral("• ") + item);
    return summary + QStringLiteral("\n\nAction items:\n") + items.join(QLatin1Char('\n'));
}

// All four fields are read leniently, so a missing phone or e-mail gives "" and does not throw.
CrmAiMessage CrmAiMessage::fromJson(const QJsonObject &o)
{
    CrmAiMessage m;
    m.subject = anyText(o, QStringLiteral("subject"));
    m.message = anyText(o, QStringLiteral("message"));
    m.phone = anyText(o, QStringLiteral("phone"));
    m.email = anyText(o, QStringLiteral("email"));
    return m;
}
