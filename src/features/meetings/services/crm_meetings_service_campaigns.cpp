/*
 * Reads and edits campaigns, counts their parties and moves meetings between them. Calls on one
 * campaign take their path from campaignPath, which checks the id before anything is sent.
 * Creating and updating share campaignBody and send the full set of members, while
 * setCampaignStatus patches a single key. These writes return the campaign decoded from the
 * server's answer, not the fields that were sent. Deleting has nothing to decode, so it calls send
 * and checks the status itself.
 */
#include "features/meetings/services/crm_meetings_service.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "features/meetings/models/meeting_json.h"
#include "features/meetings/services/crm_meetings_service_frame.h"

#include <QJsonArray>

using namespace crm_meetings_frame;

namespace {

QString campaignPath(qint64 id)
{
    net::requireId(id, QStringLiteral("the campaign"));
    return net::recordPath(QStringLiteral("/crm/meeting-campaigns/"), id, QStringLiteral("/"));
}

// All six keys are present in each body: a missing date goes as null rather than being left out.
// An update with no endDate therefore sends "end_date": null and does not leave the stored date
// unmentioned.
QJsonObject campaignBody(const CrmCampaignFields &f, const QString &status)
{
    return QJsonObject{{QStringLiteral("name"), f.name},
                       {QStringLiteral("description"), f.description},
                       {QStringLiteral("priority"), f.priority},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("start_date"), dayOrNull(f.startDate)},
                       {QStringLiteral("end_date"), dayOrNull(f.endDate)}};
}

} // namespace

QCoro::Task<QList<CrmCampaign>> CrmMeetingsService::fetchCampaigns(QString status, int *skipped)
{
    const QString path = QStringLiteral("/crm/meeting-campaigns/");
    // The status goes into the query as given, even when it is empty.
    const Query q{{QStringLiteral("status"), status}};
    const QJsonValue v = co_await getJson(path, q);
    co_return recordsOf<CrmCampaign>(v, QStringLiteral("campaigns"), skipped);
}

QCoro::Task<CrmCampaign> CrmMeetingsService::fetchCampaign(qint64 id)
{
    const QString path = campaignPath(id);
    const Query none;
    const QJsonObject o = co_await getObject(path, none);
    co_return CrmCampaign::fromJson(o);
}

QCoro::Task<CrmCampaign> CrmMeetingsService::createCampaign(CrmCampaignFields fields)
{
    const QString path = QStringLiteral("/crm/meeting-campaigns/");
    // The editable fields hold no status, so a new campaign is sent as ACTIVE whatever the caller
    // filled in.
    const QJsonObject body = campaignBody(fields, QStringLiteral("ACTIVE"));
    const QJsonObject o = co_await postJson(path, body);
    co_return CrmCampaign::fromJson(o);
}

QCoro::Task<CrmCampaign> CrmMeetingsService::updateCampaign(qint64 id, CrmCampaignFields fields,
                                                            QString status)
{
    const QString path = campaignPath(id);
    // The body includes the status, so a caller that edits only the text must pass the campaign's
    // current status to keep it.
    const QJsonObject body = campaignBody(fields, status);
    const QJsonObject o = co_await patchJson(path, body);
    co_return CrmCampaign::fromJson(o);
}

QCoro::Task<CrmCampaign> CrmMeetingsService::setCampaignStatus(qint64 id, QString status)
{
    const QString path = campaignPath(id);
    // Only the status is sent, so a caller needs no copy of the other fields and cannot overwrite
    // them with old values.
    const QJsonObject body{{QStringLiteral("status"), status}};
    const QJsonObject o = co_await patchJson(path, body);
    co_return CrmCampaign::fromJson(o);
}

QCoro::Task<> CrmMeetingsService::deleteCampaign(qint64 id)
{
    const QByteArray method("DELETE");
    const QString path = campaignPath(id);
    const std::optional<QByteArray> noBody;
    const Answer a = co_await send(method, path, noBody);
    // Any 2xx counts as deleted, an empty 204 included. The status travels in the error beside the
    // message.
    if (!a.ok())
        throw AppError(errorOf(a.body, a.status), a.status);
}

QCoro::Task<CrmCampaignPartyCounts>
CrmMeetingsService::fetchCampaignPartyCounts(std::optional<qint64> employeeId, QStringList products)
{
    const QString path = QStringLiteral("/crm/meetings-followups/directory/campaigns/");
    // The team flag is always set here; employeeId is added to it, not sent in its place.
    Query q = scope(true, employeeId);
    if (!products.isEmpty())
        q.append({QStringLiteral("product"), products.join(QLatin1Char(','))});
    const QJsonObject o = co_await getObject(path, q);
    co_return CrmCampaignPartyCounts::fromJson(o);
}

QCoro::Task<int> CrmMeetingsService::moveMeetingsToCampaign(QList<qint64> meetingIds,
                                                            std::optional<qint64> campaignId)
{
    const QString path = QStringLiteral("/crm/meetings/move-campaign/");
    QJsonArray ids;
    for (qint64 id : meetingIds)
        ids.append(id);
    // The "campaign" key is sent even without an id, because null is what takes meetings out of
    // their campaign. Meetings 4 and 9 with no campaign give {"meeting_ids": [4, 9], "campaign":
    // null}.
    const QJsonObject body{{QStringLiteral("meeting_ids"), ids},
                           {QStringLiteral("campaign"), orNull(campaignId)}};
    const QJsonObject o = co_await postJson(path, body);
    // The number is the server's "moved", not the length of the list sent, so the two can differ.
    co_return static_cast<int>(meeting_json::cut(o, QStringLiteral("moved"), 0));
}
