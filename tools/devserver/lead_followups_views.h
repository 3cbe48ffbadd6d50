#pragma once

// The follow-up dashboard of the development backend: the lead list's open leads (each
// keeping its follow-ups on its record), their "lead_meetings" and the teams of the people
// table: the dashboard with its counts, today's reminders, and the write that logs a follow-up
// on a lead.

#include "store_views.h"

#include <QDate>

namespace norvane::devserver::lead_followups {

stub::Response dashboard(const ViewContext &c);
stub::Response reminders(const ViewContext &c);
// GET leads/ai/insights/: the viewer's briefing by rules, from the desk's leads: the overdue and
// today's follow-ups, the leads not opened yet, the leads to work first and, for a team leader
// or an administrator, each holder's open, overdue and won leads.
stub::Response briefing(const ViewContext &c);
// The reader's own day on the desk: follow-ups due today and overdue, and meetings scheduled
// today on those leads.
struct DayCounts
{
    int dueToday = 0, overdue = 0, meetingsToday = 0;
};
DayCounts dayCounts(const RecordStore &store, const QString &viewer);
// POST ai/assistant/ (the follow-ups' AI day plan and lead brief): worked out from the
// reader's own desk leads; a brief names the desk lead the question names.
stub::Response assistantAsk(const ViewContext &c);
stub::Response addFollowUp(const ViewContext &c);
// GET lead-followups/{id}/: the lead's follow-ups, newest first.
stub::Response followUpsOf(const ViewContext &c);
// Quick texts and e-mail templates (the route's collection): listed to everyone; written only
// by the users of "quick_text_editors" (the holders of the templates' edit right), others 403.
stub::Response quickTexts(const ViewContext &c);
stub::Response quickTextCreate(const ViewContext &c);
stub::Response quickTextUpdate(const ViewContext &c);
stub::Response quickTextDelete(const ViewContext &c);
// Call recordings and the lead made from one (editors only; the lead's name is kept on it).
stub::Response recordings(const ViewContext &c);
stub::Response recordingLead(const ViewContext &c);

// The dashboard answer for the records on the India day today (for the story test).
QJsonObject dashboardOf(const QJsonArray &leads, const QJsonArray &meetings,
                        const QJsonArray &teams, const QUrlQuery &query, const QDate &today);

} // namespace norvane::devserver::lead_followups
