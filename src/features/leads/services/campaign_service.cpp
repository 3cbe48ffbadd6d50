/*
 * Talks to the server about lead campaigns: lists, loads, creates and renames them, assigns their
 * owners and leads, and imports leads from Excel. A call builds its URL and, for a write, its
 * body, takes auth headers from AuthService, sends the request and turns the answer into a model,
 * a count or raw bytes. A refused answer becomes an AppError with the HTTP status; some methods
 * pass on the server's own words through errorFrom, others use a fixed text.
 */
#include "features/leads/services/campaign_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/models/campaign_people.h"

#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// An id below 1 throws net::InvalidIdError.
QString campaignUrl(qint64 campaignId, const QString &action)
{
    // The action is the part after the id and brings its own closing slash: id 7 with "add-leads/"
    // ends in /7/add-leads/, and an empty action leaves the campaign's own address, ending in /7/.
    return ApiConfig::api(
        net::recordPath(QStringLiteral("/leads/campaigns/"), campaignId, u'/' + action));
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Built outside the coroutines: GCC 12 miscompiles braced lists inside them.
QByteArray createBody(const QString &name, const std::optional<QString> &description,
                      const QList<qint64> &assignedUserIds)
{
    // description goes out as null when none is given, while assigned_user_ids is left out
    // altogether when the list is empty, so the server sees no key rather than [].
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("description"),
                   description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)}};
    if (!assignedUserIds.isEmpty())
        o.insert(QStringLiteral("assigned_user_ids"), idArray(assignedUserIds));
    return compact(o);
}

QByteArray leadIdsBody(const QList<qint64> &leadIds)
{
    return compact(QJsonObject{{QStringLiteral("lead_ids"), idArray(leadIds)}});
}

QByteArray bulkLabelBody(const QList<qint64> &leadIds, const std::optional<QString> &label)
{
    return compact(QJsonObject{{QStringLiteral("lead_ids"), idArray(leadIds)},
                               {QStringLiteral("label_color"),
                                label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null)}});
}

// Parameters are taken by value because the coroutine can suspend before it uses them; a reference
// to a caller's temporary could be gone by the time the headers arrive. An empty idempotencyKey
// sends no key header.
QCoro::Task<net::Response> postJson(QString url, QByteArray body, QString idempotencyKey = {})
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    std::optional<QByteArray> payload(std::move(body));
    co_return co_await net::post(std::move(url), std::move(headers), std::move(payload));
}

// The "updated" count of a successful answer; failure otherwise.
int updatedCount(const net::Response &r, const QString &failure)
{
    // A refusal carries the caller's fixed text, not the server's reason; methods that want the
    // reason call errorFrom instead of using this helper.
    if (!r.isSuccess())
        throw AppError(failure, r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    return int(json::integer(doc.object(), QStringLiteral("updated")));
}

// By value for the same reason as postJson. net::patch takes the body before the headers, the
// reverse of net::post.
QCoro::Task<net::Response> patchJson(QString url, QByteArray body)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return co_await net::patch(std::move(url), std::move(body), std::move(headers));
}

QByteArray userBody(qint64 userId)
{
    return compact(QJsonObject{{QStringLiteral("user_id"), userId}});
}

QByteArray assignLeadsBody(const QList<qint64> &leadIds, const std::optional<qint64> &userId)
{
    return compact(QJsonObject{{QStringLiteral("lead_ids"), idArray(leadIds)},
                               {QStringLiteral("user_id"),
                                userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null)}});
}

// Both keys go out on each rename, even when empty, so a caller that changes just the name has to
// pass the present description along, or a blank one is sent.
QByteArray renameBody(const QString &name, const QString &description)
{
    return compact(QJsonObject{{QStringLiteral("name"), name},
                               {QStringLiteral("description"), description}});
}

// QJsonObject sorts its keys, so the body is written by hand to keep the keys in order.
QByteArray autoAssignBody(bool byNumber, const std::optional<qint64> &count,
                          const QList<qint64> &leadIds, const QList<QPair<qint64, double>> &shares,
                          const QString &source)
{
    // QJsonDocument holds only an array or an object at the top, so a single value is wrapped in
    // an array and the brackets are cut off: 12.5 becomes [12.5], six characters, and mid(1, 4)
    // gives 12.5. Strings get their quotes and escapes the same way.
    const auto value = [](const QJsonValue &v) {
        QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    };
    QByteArray out = "{\"shares\":[";
    for (int i = 0; i < shares.size(); ++i) {
        if (i)
            out += ',';
        out += "{\"user_id\":" + QByteArray::number(shares.at(i).first);
        // By number, the share's double is cut to a whole count, so 3.0 is sent as 3; by percent,
        // the fraction is kept, so 33.5 stays 33.5.
        if (byNumber)
            out += ",\"count\":" + QByteArray::number(qint64(shares.at(i).second));
        else
            out += ",\"percent\":" + value(QJsonValue(shares.at(i).second));
        out += '}';
    }
    // The overall count goes out only with percentages; by number each share has its own, so this
    // one is null even if the caller passed a value. User 5 at 50 per cent with count 10 gives
    // {"shares":[{"user_id":5,"percent":50}],"count":10, followed by source and lead_ids.
    out += "],\"count\":";
    out += (!byNumber && count) ? QByteArray::number(*count) : QByteArray("null");
    out += ",\"source\":" + value(QJsonValue(source));
    out += ",\"lead_ids\":" + QJsonDocument(idArray(leadIds)).toJson(QJsonDocument::Compact);
    out += '}';
    return out;
}

// Any 2xx is done; an answer without a readable campaign (a 204, "{}") gives an empty one.
Campaign campaignAnswer(const net::Response &r, const QString &fallback)
{
    if (!r.isSuccess())
        throw AppError(CampaignService::errorFrom(r, fallback), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // The id decides whether the object is a campaign. Without one the caller gets a default
    // Campaign and no exception, so the result must not be taken as the campaign's new state
    // unchecked.
    if (!doc.isObject() || !json::optInteger(doc.object(), QStringLiteral("id")))
        return Campaign{};
    return Campaign::fromJson(doc.object());
}

QStringList excelExtensions()
{
    return {QStringLiteral("xls"), QStringLiteral("xlsx")};
}

} // namespace

// Looks for the reason in "detail" first, then in "error", and gives the fallback when the body is
// not an object or neither key holds text. A blank detail does not end the search: {"detail":"
// ","error":"Name taken"} gives Name taken.
QString CampaignService::errorFrom(const net::Response &r, const QString &fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        return fallback;
    const QJsonObject o = doc.object();
    for (const char *name : {"detail", "error"}) {
        const QString key = QString::fromLatin1(name);
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            continue;
        // The reason can be a list or an object instead of a sentence; it is then shown as compact
        // JSON, so ["Bad id"] comes out with its brackets and quotes.
        const QString text = v.isString() || v.isDouble() || v.isBool()
                                 ? json::text(v)
                                 : QString::fromUtf8(v.isArray()
                                                         ? QJsonDocument(v.toArray()).toJson(
                                                               QJsonDocument::Compact)
                                                         : QJsonDocument(v.toObject()).toJson(
                                                               QJsonDocument::Compact));
        if (!text.trimmed().isEmpty())
            return text;
    }
    return fallback;
}

QCoro::Task<json::ListResult<Campaign>> CampaignService::fetchCampaigns()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/leads/campaigns/")), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A body that is not an array counts as a failure even with a 200, so the AppError can carry a
    // success status.
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load campaigns"), r.status);
    co_return json::readList<Campaign>(doc.array());
}

QCoro::Task<CampaignDetail> CampaignService::fetchCampaignDetail(qint64 campaignId)
{
    co_return co_await fetchDetail(campaignId, false);
}

QCoro::Task<CampaignDetail> CampaignService::fetchDetail(qint64 campaignId, bool closed)
{
    QString url = campaignUrl(campaignId, QString());
    if (closed)
        url += QStringLiteral("?closed=1");
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(url, headers);
    const QString failure = QStringLiteral("Failed to load campaign");
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isObject())
        throw AppError(failure, r.status);
    CampaignDetail detail;
    // A JSON object that the model refuses is reported with the same text as a failed load, so the
    // model's own message does not reach the user. Other exception types pass through.
    try {
        detail = CampaignDetail::fromJson(doc.object());
    } catch (const AppError &) {
        throw AppError(failure, r.status);
    }
    co_return detail;
}

// An idempotency key lets a server recognise a repeated creation, so the caller must reuse the
// same key when it tries again after a lost answer.
QCoro::Task<Campaign> CampaignService::createCampaign(QString name,
                                                      std::optional<QString> description,
                                                      QList<qint64> assignedUserIds,
                                                      QString idempotencyKey)
{
    const QString url = ApiConfig::api(QStringLiteral("/leads/campaigns/"));
    QByteArray body = createBody(name, description, assignedUserIds);
    const net::Response r = co_await postJson(url, std::move(body), std::move(idempotencyKey));
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // An answer without a readable campaign is a failed creation too.
    if (!r.isSuccess() || !doc.isObject() || !json::optInteger(doc.object(), QStringLiteral("id")))
        throw AppError(QStringLiteral("Failed to create campaign"), r.status);
    co_return Campaign::fromJson(doc.object());
}

QCoro::Task<int> CampaignService::addLeads(qint64 campaignId, QList<qint64> leadIds)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("add-leads/"));
    QByteArray body = leadIdsBody(leadIds);
    const net::Response r = co_await postJson(url, std::move(body));
    co_return updatedCount(r, QStringLiteral("Failed to add leads to campaign"));
}

// Sends the filter itself, not lead ids, so the returned count is all the caller learns here about
// how many leads were changed.
QCoro::Task<int> CampaignService::addByFilter(qint64 campaignId, CampaignFilter filter)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("add-by-filter/"));
    QByteArray body = compact(filter.toJson());
    const net::Response r = co_await postJson(url, std::move(body));
    co_return updatedCount(r, QStringLiteral("Failed to add filtered leads to campaign"));
}

// Not tied to a campaign: the address holds no campaign id, and the ids in the body are the whole
// selection. Without a label, label_color is sent as null, not left out.
QCoro::Task<> CampaignService::bulkSetLabel(QList<qint64> leadIds, std::optional<QString> label)
{
    const QString url = ApiConfig::api(QStringLiteral("/leads/bulk-label/"));
    QByteArray body = bulkLabelBody(leadIds, label);
    const net::Response r = co_await postJson(url, std::move(body));
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to set label"), r.status);
}

QCoro::Task<Campaign> CampaignService::renameCampaign(qint64 campaignId, QString name,
                                                      QString description)
{
    const QString url = campaignUrl(campaignId, QString());
    QByteArray body = renameBody(name, description);
    const net::Response r = co_await patchJson(url, std::move(body));
    // A rename that succeeds can still return an empty Campaign, when the answer holds none.
    co_return campaignAnswer(r, QStringLiteral("Failed to rename campaign"));
}

QCoro::Task<CampaignPeople> CampaignService::fetchPeople()
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/leads/campaigns/people/")), headers);
    const QString failure = QStringLiteral("Failed to load people");
    if (!r.isSuccess())
        throw AppError(errorFrom(r, failure), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(failure, r.status);
    co_return CampaignPeople::fromJson(doc.object());
}

QCoro::Task<Campaign> CampaignService::assignUser(qint64 campaignId, qint64 userId)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("assign-user/"));
    QByteArray body = userBody(userId);
    const net::Response r = co_await postJson(url, std::move(body));
    co_return campaignAnswer(r, QStringLiteral("Failed to assign campaign owner"));
}

// Takes one owner off with the same body as assignUser; only the action in the address tells the
// two apart.
QCoro::Task<Campaign> CampaignService::unassignUser(qint64 campaignId, qint64 userId)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("unassign-user/"));
    QByteArray body = userBody(userId);
    const net::Response r = co_await postJson(url, std::move(body));
    co_return campaignAnswer(r, QStringLiteral("Failed to remove campaign owner"));
}

QCoro::Task<int> CampaignService::assignLeads(qint64 campaignId, QList<qint64> leadIds,
                                              std::optional<qint64> userId)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("assign-leads/"));
    QByteArray body = assignLeadsBody(leadIds, userId);
    const net::Response r = co_await postJson(url, std::move(body));
    // Checked here and not through updatedCount, which would drop the server's reason for
    // refusing.
    if (!r.isSuccess())
        throw AppError(errorFrom(r, QStringLiteral("Failed to assign leads")), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    co_return int(json::integer(doc.object(), QStringLiteral("updated")));
}

// Moves a lead by patching its own record, not through a campaign action: lead 12 to campaign 7 is
// a PATCH on /leads/12/ with {"campaign":7}. The campaign it leaves is not named.
QCoro::Task<> CampaignService::transferLead(qint64 leadId, qint64 targetCampaignId)
{
    const QString url = ApiConfig::api(net::recordPath(QStringLiteral("/leads/"), leadId, QStringLiteral("/")));
    QByteArray body = compact(QJsonObject{{QStringLiteral("campaign"), targetCampaignId}});
    const net::Response r = co_await patchJson(url, std::move(body));
    if (!r.isSuccess())
        throw AppError(errorFrom(r, QStringLiteral("Failed to move lead to the selected campaign")),
                       r.status);
}

QCoro::Task<AutoAssignResult>
CampaignService::autoAssign(qint64 campaignId, bool byNumber, std::optional<qint64> count,
                            QList<qint64> leadIds, QList<QPair<qint64, double>> shares,
                            QString source, std::chrono::milliseconds timeLimit)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("auto-assign/"));
    QByteArray body = autoAssignBody(byNumber, count, leadIds, shares, source);
    // Repeats the steps of postJson, which has no way to pass timeLimit on to net::post; a change
    // to the headers there has to be made here as well.
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    std::optional<QByteArray> payload(std::move(body));
    const net::Response r =
        co_await net::post(url, std::move(headers), std::move(payload), timeLimit);
    const QString failure = QStringLiteral("Auto assign failed");
    if (!r.isSuccess())
        throw AppError(errorFrom(r, failure), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(failure, r.status);
    co_return AutoAssignResult::fromJson(doc.object());
}

QCoro::Task<std::optional<QPair<LeadImportResult, int>>>
CampaignService::importExcel(qint64 campaignId)
{
    // Built before the picker opens, so a campaign id below 1 fails at once and not after the user
    // has chosen a file.
    const QString url = campaignUrl(campaignId, QStringLiteral("import-excel/"));
    platform::PickOptions options;
    options.extensions = excelExtensions();
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    // An empty result means no file was chosen and nothing was sent, which the caller can tell
    // from an import that added no leads.
    if (!picked || picked->path.isEmpty())
        co_return std::nullopt;
    // Refreshes an expired token before the upload, which does not pass the wrapper's retry.
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    // A multipart body needs its own content type with the boundary in it; a JSON type left in the
    // headers would misdescribe the upload.
    headers.remove(QStringLiteral("Content-Type"));
    // "Bearer " is seven characters, so mid(7) leaves the bare token, kept so that
    // renewRejectedToken can be told which one was refused.
    const QString sentToken = headers.value(QStringLiteral("Authorization")).mid(7);
    MultipartRequest request("POST", QUrl(url));
    request.headers() = headers;
    request.addFile(MultipartFile::fromPath(QStringLiteral("file"), picked->path,
                                            QFileInfo(picked->path).fileName()));
    const net::Response r = co_await request.send();
    // The file is not sent again from here, even when the renewal works: both outcomes throw with
    // status 401 and only the text differs, so the user has to start the import anew.
    if (r.status == 401) {
        const std::optional<QString> renewed = co_await AuthService::renewRejectedToken(sentToken);
        throw AppError(renewed ? QStringLiteral("Your session was renewed. Send the file again.")
                               : QStringLiteral("Your session has ended. Sign in again."),
                       r.status);
    }
    if (!r.isSuccess())
        throw AppError(errorFrom(r, QStringLiteral("Excel import failed")), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(QStringLiteral("Excel import failed"), r.status);
    const QJsonObject o = doc.object();
    co_return QPair<LeadImportResult, int>(LeadImportResult::fromJson(o),
                                           int(json::integer(o, QStringLiteral("in_pool"))));
}

// Hands back the raw bytes without parsing or saving them; importTemplateFileName supplies a file
// name for the same campaign.
QCoro::Task<QByteArray> CampaignService::downloadImportTemplate(qint64 campaignId)
{
    const QString url = campaignUrl(campaignId, QStringLiteral("import-template/"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to download the template"), r.status);
    co_return r.body;
}

// Campaign 12 gives campaign_12_import_template.xlsx.
QString CampaignService::importTemplateFileName(qint64 campaignId)
{
    return QStringLiteral("campaign_%1_import_template.xlsx").arg(campaignId);
}
