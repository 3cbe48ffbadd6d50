#pragma once

// The meetings hub of the development backend, worked out from its records: the due dashboard
// and the contact gaps from the parties' dates, the party directory, profiles and masked
// contact details (each reveal recorded for the contact-view report), timelines with notes,
// meeting campaigns with their figures counted from the meetings, and the AI mood reading.

#include "store_views.h"

namespace norvane::devserver::meetings_hub {

// GET dashboard/: {"today", "overdue", "upcoming"} of the parties by their "due" field.
stub::Response dashboard(const ViewContext &c);
// GET gaps/: per gap code (and "total") the number of clients and associates the reader works
// (worksParty), or of the team with team=1; product narrows.
stub::Response gaps(const ViewContext &c);
// GET directory/: type, page (25 a page), search, gap, campaign, associate, product.
stub::Response directory(const ViewContext &c);
// GET directory/campaigns/: parties per campaign.
stub::Response campaignPartyCounts(const ViewContext &c);
// GET parties/<type>/{id}/profile/ (extra party_type): the profile without contact values.
stub::Response profile(const ViewContext &c);
// GET parties/<type>/{id}/contact/?field=: the value, recorded as a reveal; a party outside
// the user's book (can_work false) is refused with 403 and nothing is recorded.
stub::Response contact(const ViewContext &c);
// GET / POST parties/<type>/{id}/timeline/ and PATCH / DELETE .../timeline/{id}/.
stub::Response timeline(const ViewContext &c);
stub::Response addNote(const ViewContext &c);
stub::Response updateNote(const ViewContext &c);
stub::Response deleteNote(const ViewContext &c);
// GET meetings/?party_type=&party_id=: the party's meetings.
stub::Response partyMeetings(const ViewContext &c);
// Whether the signed-in person may start, complete, cancel, invite to or file the CRM meeting: a
// CRM person (payments::inCrm) who is a super user, a CRM ADMIN, its owner (owner_name) or one
// of its attendees, unless the meeting says it is nobody's to manage (can_manage false).
bool managesMeeting(const ViewContext &c, const QJsonObject &meeting);
// A CRM meeting write ("extra": {"then": the view that writes}): a new meeting for a CRM person,
// a change of the path's meeting (404 without one) for one who manages it; else 403.
stub::Response guardedMeeting(const ViewContext &c);
// GET meeting-campaigns/?status=: campaigns with counts from the meetings and the reader's
// can_edit; POST for a CRM person (else 403); PATCH and DELETE for its creator
// (created_by_name), a super user or a CRM ADMIN, never on a head-office campaign (locked; else
// 403).
stub::Response campaigns(const ViewContext &c);
stub::Response campaignDetail(const ViewContext &c);
stub::Response createCampaign(const ViewContext &c);
stub::Response updateCampaign(const ViewContext &c);
stub::Response deleteCampaign(const ViewContext &c);
// POST meetings/move-campaign/ {"meeting_ids", "campaign"}: files the meetings, for a CRM person
// who manages each of them and the campaign they go to (else 403, none filed).
stub::Response moveMeetings(const ViewContext &c);
// POST ai-moods/ {"parties"}: reads a mood for each party sent.
stub::Response readMoods(const ViewContext &c);
// GET reports/contact-views/ and .../log/ from the recorded reveals.
stub::Response contactViews(const ViewContext &c);
stub::Response contactViewLog(const ViewContext &c);

// GET / POST parties/<type>/{id}/ai-insight/: the stored reading; a POST reads afresh.
stub::Response insight(const ViewContext &c);
stub::Response readInsight(const ViewContext &c);
// GET ai-briefing/: today's and overdue meetings and the due follow-ups, from the records.
stub::Response briefing(const ViewContext &c);
// POST ai-parse/: a follow-up draft naming two candidates for kind "followup", else a meeting
// tomorrow at 4 pm with the first client.
stub::Response aiParse(const ViewContext &c);
// POST crm/followups/ {client | associate, channel, note, next_followup_date}: a follow-up on
// the party's timeline, its count and last contact moved; for a CRM person (else 403) on a party
// of their book (can_work; else 403).
stub::Response followUp(const ViewContext &c);

} // namespace norvane::devserver::meetings_hub
