#pragma once

// The lead campaigns client of the backend.

#include "core/json.h"
#include "features/leads/models/campaign.h"
#include "features/leads/services/leads_service.h"

#include <QList>
#include <QPair>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

struct AutoAssignResult;
struct CampaignDetail;
struct CampaignPeople;
namespace net {
struct Response;
}

class CampaignService
{
public:
    CampaignService() = delete;

    // GET "/api/leads/campaigns/" with the bearer header: the campaigns the caller may see; a
    // malformed entry is left out and counted. Refused: AppError "Failed to load campaigns".
    static QCoro::Task<json::ListResult<Campaign>> fetchCampaigns();

    // GET "/api/leads/campaigns/<id>/": the campaign and its open leads; a malformed lead is
    // left out and counted. Refused or unreadable: AppError "Failed to load campaign".
    static QCoro::Task<CampaignDetail> fetchCampaignDetail(qint64 campaignId);

    // As fetchCampaignDetail; closed asks "?closed=1" (converted and lost leads too).
    static QCoro::Task<CampaignDetail> fetchDetail(qint64 campaignId, bool closed = false);

    // PATCH "/api/leads/campaigns/<id>/" {"name", "description"} (an empty description goes as
    // ""): the updated campaign. Refused: the server's text, else "Failed to rename campaign".
    static QCoro::Task<Campaign> renameCampaign(qint64 campaignId, QString name,
                                                QString description);

    // GET "/api/leads/campaigns/people/": the people tree below the caller.
    // Refused: the server's text, else "Failed to load people".
    static QCoro::Task<CampaignPeople> fetchPeople();

    // POST "/api/leads/campaigns/<id>/assign-user/" (or unassign-user/) {"user_id"}: the
    // updated campaign. Refused: the server's text, else "Failed to assign campaign owner"
    // ("Failed to remove campaign owner").
    static QCoro::Task<Campaign> assignUser(qint64 campaignId, qint64 userId);
    static QCoro::Task<Campaign> unassignUser(qint64 campaignId, qint64 userId);

    // POST "/api/leads/campaigns/<id>/assign-leads/" {"lead_ids", "user_id"}; no user sends
    // the leads back to the pool. The count of updated leads (0 when absent).
    // Refused: the server's text, else "Failed to assign leads".
    static QCoro::Task<int> assignLeads(qint64 campaignId, QList<qint64> leadIds,
                                        std::optional<qint64> userId);

    // PATCH "/api/leads/<lead>/" {"campaign"}. Refused: the server's text, else "Failed to move
    // lead to the selected campaign".
    static QCoro::Task<> transferLead(qint64 leadId, qint64 targetCampaignId);

    // POST "/api/leads/campaigns/<id>/auto-assign/" {"shares", "count", "source", "lead_ids"}:
    // shares go in the given order with "count" (byNumber) or "percent"; "count" is null when
    // byNumber. Runs under timeLimit: a time-out throws net::TimeoutError (outcome unknown).
    // Refused: the server's text, else "Auto assign failed".
    static constexpr std::chrono::milliseconds kAutoAssignLimit{std::chrono::seconds(45)};
    static QCoro::Task<AutoAssignResult>
    autoAssign(qint64 campaignId, bool byNumber, std::optional<qint64> count,
               QList<qint64> leadIds, QList<QPair<qint64, double>> shares, QString source,
               std::chrono::milliseconds timeLimit = kAutoAssignLimit);

    // Picks one .xls/.xlsx file and uploads it to "/api/leads/campaigns/<id>/import-excel/"
    // (part "file"): the import result and "in_pool" (0 when absent); none when nothing was
    // picked. An expired token is refreshed first; a 401 renews the session and asks the user to
    // send again (the upload is not resent by itself). Any 2xx succeeds; refused: the server's
    // text, else "Excel import failed".
    static QCoro::Task<std::optional<QPair<LeadImportResult, int>>> importExcel(qint64 campaignId);

    // GET "/api/leads/campaigns/<id>/import-template/": the template's bytes.
    // Refused: "Failed to download the template".
    static QCoro::Task<QByteArray> downloadImportTemplate(qint64 campaignId);
    // The bare name the template is saved under (never one taken from the answer).
    static QString importTemplateFileName(qint64 campaignId);

    // The message of a refused answer: "detail", else "error" (as text), else the fallback.
    static QString errorFrom(const net::Response &r, const QString &fallback);

    // POST "/api/leads/campaigns/" {"name", "description" (null when none), "assigned_user_ids"
    // (only when not empty)} with, when given, the key as its "Idempotency-Key" header: the new
    // campaign. Refused: AppError "Failed to create campaign".
    static QCoro::Task<Campaign> createCampaign(QString name,
                                                std::optional<QString> description = {},
                                                QList<qint64> assignedUserIds = {},
                                                QString idempotencyKey = {});

    // POST "/api/leads/campaigns/<id>/add-leads/" {"lead_ids"}: the server's count of updated
    // leads (0 when absent). Refused: AppError "Failed to add leads to campaign".
    static QCoro::Task<int> addLeads(qint64 campaignId, QList<qint64> leadIds);

    // POST "/api/leads/campaigns/<id>/add-by-filter/" with the filter: the count of updated
    // leads (0 when absent). Refused: AppError "Failed to add filtered leads to campaign".
    static QCoro::Task<int> addByFilter(qint64 campaignId, CampaignFilter filter);

    // POST "/api/leads/bulk-label/" {"lead_ids", "label_color" (null: no label)}.
    // Refused: AppError "Failed to set label".
    static QCoro::Task<> bulkSetLabel(QList<qint64> leadIds, std::optional<QString> label);
};
