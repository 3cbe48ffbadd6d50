#pragma once

// The CRM meetings backend client: one static operation per endpoint, no state. Paths are
// relative to "<base>/api"; every request carries the bearer and JSON headers and goes through
// the network layer (one token refresh and resend after a 401). Every failure throws AppError
// with a message for the user; a raw error page is never the message: a body that carries no
// readable JSON message gives "Request failed (<status>)."

#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_party.h"
#include "features/meetings/models/meeting_records.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// The query of one page of the meetings list.
struct CrmMeetingQuery
{
    QString search; // sent only when not empty
    QString when = QStringLiteral("upcoming");
    std::optional<QString> campaign; // a campaign id as text, or "none"
    std::optional<QDate> dateFrom;
    std::optional<QDate> dateTo;
    std::optional<qint64> employeeId;
    std::optional<QString> meetingType;
    int page = 1;
    std::optional<QString> partyType;
};

// What a new meeting sends.
struct CrmNewMeeting
{
    std::optional<qint64> client;
    std::optional<qint64> associate;
    QString title;
    QString meetingType = QStringLiteral("ONLINE");
    QDateTime scheduled; // sent in UTC
    std::optional<QString> meetingLink;
    std::optional<QString> location;
    QString agenda;
    QList<qint64> attendees;
    QString externalAttendees;
    std::optional<qint64> campaign;
};

// A captured place; every member may be missing.
struct CrmMeetingPlace
{
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> location;
};

// The editable members of a campaign.
struct CrmCampaignFields
{
    QString name;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
};

struct CrmDirectoryQuery
{
    QString partyType = QStringLiteral("client");
    std::optional<qint64> associateId;
    std::optional<qint64> campaignId;
    std::optional<qint64> employeeId;
    std::optional<QString> gap;
    QStringList products;
    QString search;
    bool team = false;
    int page = 1;
};

struct CrmContactViewQuery
{
    std::optional<QString> field;
    std::optional<QDate> from;
    int page = 1;
    std::optional<QString> partyType;
    QString search;
    std::optional<QDate> to;
    std::optional<qint64> viewerId;
};

struct CrmContactViewLogQuery
{
    std::optional<QString> field;
    std::optional<QString> from;
    std::optional<qint64> partyId;
    std::optional<QString> partyType;
    std::optional<QString> to;
    std::optional<qint64> viewerId;
};

struct CrmAiMessageRequest
{
    QString channel = QStringLiteral("WHATSAPP"); // or "EMAIL"
    QString language = QStringLiteral("english"); // "hinglish", "hindi"
    std::optional<qint64> meetingId;
    qint64 partyId = 0;
    QString partyType = QStringLiteral("client");
    QString purpose;
};

class CrmMeetingsService
{
public:
    CrmMeetingsService() = delete;

    using Query = QList<QPair<QString, QString>>;

    // ---- Transport and error rules (public for the tests and the report sheet)

    // The message of a failed answer: a non-empty JSON object's "error", else "detail", else
    // its first member (a list joined with blanks); otherwise "Request failed (<status>)."
    static QString errorOf(const QByteArray &body, int status);
    // The message of a failed POST: a non-empty JSON object's first member (a list shown as
    // "[a, b]"); otherwise "Request failed (<status>)."
    static QString postErrorOf(const QByteArray &body, int status);
    // The report's failure: "error", else "detail", else "Could not build the report".
    static QString reportErrorOf(const QByteArray &body);
    // "team" = "1" when team, and "employee" when given.
    static Query scope(bool team, std::optional<qint64> employeeId);
    // "from" and "to", each only when given.
    static Query contactViewWindow(const std::optional<QString> &from,
                                   const std::optional<QString> &to);
    // The UTC text sent for a local date-time: "yyyy-MM-ddTHH:mm:ss.zzzZ".
    static QString utcText(const QDateTime &local);

    // ---- Meetings, invitations and follow-ups

    static QCoro::Task<CrmMeetingPage> fetchMeetingPage(CrmMeetingQuery query);
    // A meeting that cannot be read is left out and counted in *skipped when given.
    static QCoro::Task<QList<CrmMeeting>> fetchMeetings(qint64 partyId, QString partyType,
                                                        int *skipped = nullptr);
    static QCoro::Task<CrmMeeting> fetchMeeting(qint64 id);
    // The body a new meeting sends.
    static QJsonObject meetingBody(const CrmNewMeeting &meeting);
    // A non-empty idempotencyKey goes as the "Idempotency-Key" header.
    static QCoro::Task<CrmMeeting> createMeeting(CrmNewMeeting meeting,
                                                 QString idempotencyKey = {});
    static QCoro::Task<> startMeeting(qint64 id, CrmMeetingPlace place);
    static QCoro::Task<> completeMeeting(qint64 id, CrmMeetingPlace place, QString notes);
    // The addresses told of the cancellation.
    static QCoro::Task<QStringList> cancelMeeting(qint64 id, QString reason);
    // The addresses the invitation went to.
    static QCoro::Task<QStringList> sendInvite(qint64 id);
    static QJsonObject followUpBody(const QString &channel, const QString &note,
                                    std::optional<QDate> nextDate, std::optional<qint64> clientId,
                                    std::optional<qint64> associateId);
    static QCoro::Task<CrmFollowUp> createFollowUp(QString channel, QString note,
                                                   std::optional<QDate> nextDate,
                                                   std::optional<qint64> clientId,
                                                   std::optional<qint64> associateId,
                                                   QString idempotencyKey = {});
    // The staff who may attend; an entry that cannot be read is skipped and counted.
    static QCoro::Task<QList<CrmMeetingAttendee>> fetchAttendeeOptions(int *skipped = nullptr);
    static QCoro::Task<CrmMeetingEmployeeOptions> fetchEmployeeOptions();

    // ---- Campaigns

    // A campaign that cannot be read is left out and counted in *skipped when given (here and
    // in the party timeline).
    static QCoro::Task<QList<CrmCampaign>>
    fetchCampaigns(QString status = QStringLiteral("ACTIVE"), int *skipped = nullptr);
    static QCoro::Task<CrmCampaign> fetchCampaign(qint64 id);
    static QCoro::Task<CrmCampaign> createCampaign(CrmCampaignFields fields);
    static QCoro::Task<CrmCampaign> updateCampaign(qint64 id, CrmCampaignFields fields,
                                                   QString status);
    static QCoro::Task<CrmCampaign> setCampaignStatus(qint64 id, QString status);
    static QCoro::Task<> deleteCampaign(qint64 id);
    static QCoro::Task<CrmCampaignPartyCounts>
    fetchCampaignPartyCounts(std::optional<qint64> employeeId, QStringList products);
    // Moves the meetings into the campaign, or out of any campaign with none; the number moved.
    static QCoro::Task<int> moveMeetingsToCampaign(QList<qint64> meetingIds,
                                                   std::optional<qint64> campaignId);

    // ---- Parties: directory, gaps, dashboard, moods, timeline, profile, contact, notes

    static QCoro::Task<CrmPartyDirectoryPage> fetchDirectory(CrmDirectoryQuery query);
    static QCoro::Task<QMap<QString, int>> fetchGapCounts(std::optional<qint64> employeeId);
    static QCoro::Task<QMap<QString, QMap<QString, int>>>
    fetchGapCountsByType(QStringList products);
    static QCoro::Task<QJsonObject> fetchDashboard(std::optional<qint64> employeeId);
    // Pairs of party type and id; the number of moods read.
    static QCoro::Task<int> readMoods(QList<QPair<QString, qint64>> parties);
    static QCoro::Task<QList<CrmTimelineEntry>> fetchPartyTimeline(QString partyType,
                                                                   qint64 partyId,
                                                                   int *skipped = nullptr);
    static QCoro::Task<CrmPartyProfile> fetchPartyProfile(QString partyType, qint64 partyId);
    // field: "mobile", "email" or "address"; the revealed value, trimmed.
    static QCoro::Task<QString> fetchPartyContact(QString partyType, qint64 partyId, QString field);
    static QCoro::Task<CrmTimelineEntry> addPartyNote(QString partyType, qint64 partyId,
                                                      QString note);
    static QCoro::Task<CrmTimelineEntry> updatePartyNote(QString partyType, qint64 partyId,
                                                         qint64 entryId, QString note);
    static QCoro::Task<> deletePartyNote(QString partyType, qint64 partyId, qint64 entryId);

    // ---- Contact-view audit

    static QCoro::Task<CrmContactViewReport> fetchContactViewReport(CrmContactViewQuery query);
    static QCoro::Task<QList<CrmContactViewTap>> fetchContactViewLog(CrmContactViewLogQuery query);

    // ---- AI

    static QCoro::Task<CrmAiDraft> aiParse(QString text, std::optional<QString> kind,
                                           std::optional<qint64> partyId,
                                           std::optional<QString> partyName,
                                           std::optional<QString> partyType);
    static QCoro::Task<CrmBriefing> fetchBriefing(bool refresh = false);
    static QCoro::Task<CrmAskResult> ask(QString question);
    // A fresh reading of the party.
    static QCoro::Task<CrmPartyInsight> readPartyInsight(QString partyType, qint64 partyId);
    // The stored reading; none when there is none yet.
    static QCoro::Task<std::optional<CrmPartyInsight>> fetchPartyInsight(QString partyType,
                                                                         qint64 partyId);
    static QCoro::Task<CrmAiMessage> aiMessage(CrmAiMessageRequest request);
    static QCoro::Task<CrmAiSummary> aiSummary(qint64 meetingId, QString notes);

    // ---- Meetings and follow-ups report

    static QCoro::Task<QJsonObject> fetchReportPreview(Query query);
    // The workbook's bytes as the server built it.
    static QCoro::Task<QByteArray> downloadReport(Query query);

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        bool ok() const { return status >= 200 && status < 300; }
    };
    static QCoro::Task<Answer> send(QByteArray method, QString pathAndQuery,
                                    std::optional<QByteArray> body, QString idempotencyKey = {});
    // GET answered exactly 200: the decoded JSON; else errorOf.
    static QCoro::Task<QJsonValue> getJson(QString path, Query query = {});
    static QCoro::Task<QJsonObject> getObject(QString path, Query query = {});
    // Any 2xx: the decoded object (an empty body gives {}); else postErrorOf.
    static QCoro::Task<QJsonObject> postJson(QString path, QJsonObject body,
                                             QString idempotencyKey = {});
    // Any 2xx with an object: the decoded object (an empty body fails); else errorOf. For the
    // posts that ask for an answer (the AI reads).
    static QCoro::Task<QJsonObject> postChecked(QString path, std::optional<QJsonObject> body);
    static QCoro::Task<QJsonObject> patchJson(QString path, QJsonObject body);
    static QString partyPath(const QString &partyType, qint64 partyId, const QString &tail);
};
