#pragma once

// The lead records' own writes (data/leads.json, collection "leads"): an edit, seen, the
// status steps (lost, prospect, restore), notes, a claim and the primary number. The edit, the
// status steps, notes, the primary number, a contact outcome and a bulk label need the LMS leads
// edit right (else 403) and a lead the person sees (lead_scope.h; else 404, and a bulk label
// passes over the others); seen needs only the lead. Each changes
// the record, so the lists, the lost leads and the timeline show it afterwards; status steps
// and notes add an event to the lead's timeline ("leads_events").

#include "store_views.h"

#include <QSet>
#include <optional>

namespace norvane::devserver::leads {

// Whether the signed-in person holds the LMS leads edit right (lms_leads_edit of their sign-in
// file, the route's "data"; an LMS person whose file names no LMS code holds their role's
// defaults, which include it; a super user holds it).
bool editsLeads(const ViewContext &c);
// The same for any LMS codes (a module's view and edit codes, say).
bool holdsLmsRight(const ViewContext &c, const QStringList &codes);
// An LMS write behind the right its screen checks ("extra": {"lms_right": [codes], "then": the
// view that writes}): a holder of one of the codes gets the view's answer, anyone else 403.
stub::Response guarded(const ViewContext &c);
// The refusal of a write on a lead, in the server's order: 403 without the LMS leads edit right
// (when the write needs it), 404 for a lead that is not there or that the person does not see
// (lead_scope.h); none when the write may go ahead.
std::optional<stub::Response> writeRefusal(const ViewContext &c, qint64 lead,
                                           bool needsRight = true);
// A write on the path's lead behind writeRefusal ("extra": {"then": the view that writes}): the
// LMS onboarding forms of a lead. A path id that is no lead but a master onboarding record (the
// onboarding hub's document upload) needs one of the CRM rights of "extra" "crm_right" instead.
stub::Response leadGuarded(const ViewContext &c);

// An active LMS person of the people table: their LMS role and team leader (a person id).
struct TeamMember
{
    qint64 id = 0;
    QString username, name, role;
    QJsonValue leader = QJsonValue::Null;
};
QList<TeamMember> lmsTeam(const RecordStore &store);
// Not lost, won or converted.
bool isOpen(const QJsonObject &lead);

// The lead as the screens read it: its holder and team leader ("assigned_to", "assigned_tl")
// named in "username" by the people table's name, which the screens show; the record keeps the
// login the scope reads. The lists, an edit's answer, the insights and the campaign pool answer
// their leads so (a new lead's answer, of which the app reads the id alone, keeps the record).
QJsonObject shownLead(const RecordStore &store, QJsonObject lead);

// GET leads/?month=ALL and leads/lost/: the route's leads (its "where") that the signed-in
// person sees (lead_scope.h), their holder and team leader ("assigned_to", "assigned_tl":
// {id, username}) named by the people table's name, as the screens show them.
stub::Response list(const ViewContext &c);
// POST leads/: a new lead (the generic create) held by the person the body's
// assigned_user_id_write names, else by its creator, under the team leader the body names,
// else the holder's.
stub::Response create(const ViewContext &c);
// PATCH leads/{id}/: the body's fields, for a holder of the LMS leads edit right (else 403) who
// sees the lead (its holder, their team leader, or whoever sees every lead; else 404).
stub::Response update(const ViewContext &c);
stub::Response seen(const ViewContext &c);        // POST leads/{id}/seen/
// POST leads/{id}/send-email/ {to_email, subject, message}: sent for a lead the person sees
// (lead_scope.h), else 404; 400 without an address or a subject.
stub::Response sendEmail(const ViewContext &c);
stub::Response lost(const ViewContext &c);        // POST leads/{id}/lost/ {product, detail, note}
stub::Response prospect(const ViewContext &c);    // POST leads/{id}/prospect/ {product, detail}
stub::Response restore(const ViewContext &c);     // POST leads/{id}/restore/: a lost lead is NEW again
stub::Response addNote(const ViewContext &c);     // POST lead-notes/{id}/ {note}
// POST leads/{id}/claim/: assigned to the caller, who holds the LMS leads edit right (else 403;
// the add-lead form offers it for a lead someone else may hold).
stub::Response claim(const ViewContext &c);
stub::Response primaryPhone(const ViewContext &c); // POST leads/{id}/primary-phone/
// POST leads/{id}/contact-outcome/ {outcome}: one more attempt. "Number not in service" loses
// the lead, an invalid number goes to the team leader's number check, the sixth unanswered
// attempt moves the lead to nurture; any other is retried two hours later.
stub::Response contactOutcome(const ViewContext &c);
// POST leads/bulk-label/ {lead_ids, label_color}: the label (or none) on every lead named.
stub::Response bulkLabel(const ViewContext &c);
// POST leads/{id}/number-check/ {decision: VALID | INVALID}: the answer of an LMS team leader or
// administrator (or a super user; else 403) who sees the lead (else 404).
stub::Response numberCheck(const ViewContext &c);

// The LMS team from the people table (each person's LMS role and team leader):
// auth/team/ (everyone, the caller marked), tls/ (the team leaders), lms-assignees/ (who can
// hold a lead).
stub::Response team(const ViewContext &c);
stub::Response teamLeaders(const ViewContext &c);
stub::Response assignees(const ViewContext &c);

// GET leads/departed-handover/: the people who left with open leads still in their name, those
// whose leads the signed-in person sees and may hand over; POST leads/departed-handover/{id}/
// {to_user_id}: those leads handed to an active person. The hand-over needs the LMS leads edit
// right (a super user holds it; an LMS person whose sign-in file, the route's "data", names no
// LMS code holds their role's defaults, which all include it) and leads the person sees; else
// 403 and nothing changes.
stub::Response departed(const ViewContext &c);
stub::Response handOver(const ViewContext &c);

// The associates of the CRM's party list as a lead names them ({id, name, ba_code}):
// associates/search/?q= (name or code holding q), crm/reonboard/associates/ (those with a code)
// and crm/associates/ ({id, name, code, is_associate_as_client}).
stub::Response associates(const ViewContext &c);

} // namespace norvane::devserver::leads
