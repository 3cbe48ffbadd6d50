#pragma once

// The LMS lead area's client of the backend: one static operation per endpoint, no state.
// Headers are built anew for every call from the stored access token: "full" is the bearer
// header with the JSON content type, "bearer only" the bearer header alone; without a stored
// token nothing is sent (SignedOutError). Requests go through the network layer (its own
// refresh and resend after a 401, time limits); fetchLeads, fetchLostLeads, claimLead and
// handOverDepartedLeads also refresh and send once more themselves when the answer is still
// 401. Any 2xx answer is success. Failures throw AppError with the user's text; network
// errors (net::TransportError, net::TimeoutError) pass through unchanged. A call given a
// record id below 1 throws net::InvalidIdError and sends nothing.

#include "core/app_error.h"
#include "core/json.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_timeline_entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace net {
struct Response;
}

// One spreadsheet row the import left out.
struct LeadImportSkippedRow
{
    qint64 row = 0; // the spreadsheet's row number
    QString name;
    QString phone;
    QString email;
    QString reason;

    static LeadImportSkippedRow fromJson(const QJsonObject &o);
};

// The answer of the Excel import.
struct LeadImportResult
{
    qint64 created = 0;
    qint64 skippedCount = 0;
    QList<LeadImportSkippedRow> skippedRows; // entries that are not objects are left out

    static LeadImportResult fromJson(const QJsonObject &o);
};

// One existing lead, client or associate that matches a new lead's contact details.
struct DuplicateEntry
{
    QString type; // "lead", "client" or "associate"
    std::optional<qint64> id;
    QString name;
    std::optional<QString> code;
    std::optional<QString> email;
    std::optional<QString> status;
    std::optional<QString> assignedTo;
    std::optional<QString> hint;
    QList<DuplicateEntry> convertedTo;
    bool claimable = false;

    // Throws AppError when a text field holds something other than text or null, or
    // converted_to is not a list or null.
    static DuplicateEntry fromJson(const QJsonObject &o);
};

// The refusal of addLead when the contact exists already: at least one entry, in the
// server's order.
class DuplicateContactException : public AppError
{
public:
    explicit DuplicateContactException(QList<DuplicateEntry> duplicates);

    const QList<DuplicateEntry> &duplicates() const { return m_duplicates; }

    // The exception of an answer body {"duplicates": [ ... ]} holding at least one object
    // that reads as an entry; none for any other body.
    static std::optional<DuplicateContactException> tryParse(const QByteArray &body);

private:
    QList<DuplicateEntry> m_duplicates;
};

// The fields of a new lead (addLead). Optional texts are sent as null when not given.
struct NewLead
{
    std::optional<QString> salutation;
    std::optional<QString> name;
    QString phone;          // sent trimmed, only when not blank
    QString alternatePhone; // the same
    QString email;          // the same
    std::optional<QString> clientType;
    QStringList products;
    std::optional<QString> occupation;
    std::optional<QString> companyName;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> pincode;
    std::optional<QString> remarks;
    std::optional<QString> leadCategory;
    std::optional<qint64> leadStar;
    std::optional<QString> source;
    // Sent only when given.
    std::optional<qint64> associateId;
    std::optional<qint64> assignedTlId;
    std::optional<qint64> assignedUserId;
    std::optional<qint64> campaign;

    // The request body.
    QJsonObject toJson() const;
};

class LeadsService
{
public:
    LeadsService() = delete;

    // GET "/api/leads/?month=ALL", full headers, resent once after a 401. The leads (read
    // off the UI thread); a malformed lead is left out and counted in skipped. Refused:
    // "Failed to load leads".
    static QCoro::Task<json::ListResult<Lead>> fetchLeads();
    // GET "/api/leads/lost/", as fetchLeads. Refused: "Failed to load lost leads".
    static QCoro::Task<json::ListResult<Lead>> fetchLostLeads();
    // The answers of fetchLeads and fetchLostLeads handed to sink as they arrive, for a reader
    // of large lists (never held whole; refused as above).
    static QCoro::Task<> fetchLeadsInto(std::function<void(QByteArrayView)> sink);
    static QCoro::Task<> fetchLostLeadsInto(std::function<void(QByteArrayView)> sink);
    // PATCH "/api/leads/<id>/" with only the keys to change. Refused: the answer body when it
    // is JSON (field errors), else "Request failed (<status>)".
    static QCoro::Task<> updateLead(QJsonObject fields, qint64 leadId);
    // POST "/api/leads/<id>/seen/", bearer only, no body; fails only for an id below 1. Sends
    // nothing while impersonating.
    static QCoro::Task<> markSeen(qint64 leadId);
    // POST "/api/leads/<id>/restore/", no body. Refused: "Failed to restore lead".
    static QCoro::Task<> restoreLead(qint64 leadId);
    // POST "/api/lead-notes/<id>/" {"note"}. Refused: the answer's "error", else "Failed to
    // add note".
    static QCoro::Task<> addNote(qint64 leadId, QString note);

    // Status calls: the answer object (empty when a 2xx answer has no body). Refused: the
    // answer's "error", else the fixed text.
    // POST "number-check/" {"decision": "VALID" | "INVALID"}: "Failed to save the number check".
    static QCoro::Task<QJsonObject> checkNumber(qint64 leadId, QString decision);
    // POST "contact-outcome/" {"outcome"}: "Failed to log the attempt".
    static QCoro::Task<QJsonObject> logContactOutcome(qint64 leadId, QString outcome);
    // POST "engaged/" and "prospect/" {"product", "detail"}: "Failed to set the status".
    static QCoro::Task<QJsonObject> logEngaged(qint64 leadId, QString product, QString detail);
    static QCoro::Task<QJsonObject> logProspect(qint64 leadId, QString product, QString detail);
    // POST "lost/" {"product", "detail", "note"}: "Failed to mark the lead lost".
    static QCoro::Task<QJsonObject> logLost(qint64 leadId, QString product, QString detail,
                                            QString note);
    // POST "primary-phone/" without a body. Refused: the answer's "error", else its "phone",
    // else "Failed to change the primary number".
    static QCoro::Task<QJsonObject> makeAlternatePrimary(qint64 leadId);

    // POST "/api/leads/<id>/claim/" with {} or {"campaign": id}, resent once after a 401.
    // Refused: the answer's "detail", else "error", else "Could not assign this lead to you.".
    static QCoro::Task<> claimLead(qint64 leadId, std::optional<qint64> campaignId = {});
    // POST "/api/leads/" with the new lead and, when given, the key as its "Idempotency-Key"
    // header; its "id". Refused: DuplicateContactException when the answer lists duplicates,
    // else AppError with the answer body when it is JSON (else "Request failed (<status>)").
    static QCoro::Task<qint64> addLead(NewLead lead, QString idempotencyKey = {});
    // After an addLead without an answer: the id of the newest listed lead (fetchLeads) with
    // the new lead's phone number (else its e-mail) and, when given, its name; none when no
    // lead matches. Throws when the list cannot be read or the lead has neither to match by.
    static QCoro::Task<std::optional<qint64>> findAddedLead(NewLead lead);
    // Lets the user pick one .xls or .xlsx file and uploads it as "file" (multipart, bearer
    // only) to "/api/leads/import-excel/". None when the picker is cancelled (nothing sent).
    // Refused: "Excel import failed: " followed by the answer body when it is JSON or plain
    // text (else "Request failed (<status>)").
    static QCoro::Task<std::optional<LeadImportResult>> importFromExcel();
    // POST "/api/leads/departed-handover/<user>/" {"to_user_id"}, resent once after a 401:
    // the number of leads moved. Refused: "detail", else "error", else "Could not hand the
    // leads over.".
    static QCoro::Task<qint64> handOverDepartedLeads(qint64 fromUserId, qint64 toUserId);
    // The lead import template saved into Downloads and opened (IOLeadTemplateDownloader);
    // the path written. Failures pass to the caller.
    static QCoro::Task<QString> downloadTemplate(QWidget *context);

    // List reads, bearer only unless said; entries that are not objects are left out.
    // GET "/api/leads/departed-handover/": "Failed to load leads to hand over".
    static QCoro::Task<QList<QJsonObject>> fetchDepartedHandover();
    // GET "/api/lms-assignees/": "Failed to load LMS users".
    static QCoro::Task<QList<QJsonObject>> fetchLmsAssignees();
    // GET "/api/tls/": "Failed to load TLs".
    static QCoro::Task<QList<QJsonObject>> fetchTLs();
    // GET "/api/lead-followups/<id>/", full headers: "Failed to load follow-ups".
    static QCoro::Task<QList<QJsonObject>> fetchFollowUps(qint64 leadId);
    // GET "/api/crm/reonboard/associates/": "Failed to load associates".
    static QCoro::Task<QList<QJsonObject>> fetchOnboardedAssociates();

    // GET "/api/lead-detail/<id>/", full headers: the answer's "timeline", newest first; a
    // malformed entry is left out. 403 throws LeadAccessDenied; any other refusal "Failed to
    // load lead timeline".
    static QCoro::Task<QList<LeadTimelineEntry>> fetchLeadTimeline(qint64 leadId);

    // The answer's message under keys (net::answerMessage), else fallback.
    static QString messageOf(const QByteArray &body, const QStringList &keys,
                             const QString &fallback);
    // A refused answer's body as the user may read it: the body when it is JSON or short plain
    // text, never an error page; else "Request failed (<status>)".
    static QString bodyText(const net::Response &response);
};
