/*
 * Carries the dashboards' requests through one small chain of helpers. bearerHeaders builds the
 * headers from the stored token, getJson sends the GET and decodes the answer, and getObject adds
 * the demand that the answer be an object. Most public reads just pick an address and a fallback
 * text and hand both to getObject; the onboarding list uses getJson because it expects an array.
 * The upload takes only the token from the shared headers and sends a multipart body instead.
 */
#include "features/lms_dashboards/services/dashboard_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/token_storage.h"
#include "core/utils/media_auth.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace dash_svc {

// An empty stored token counts as missing. With requireToken false the request still goes out, its
// Authorization then being "Bearer " with nothing after it, and the server's answer decides.
QCoro::Task<net::Headers> bearerHeaders(bool requireToken)
{
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    const bool missing = !token || token->isEmpty();
    if (missing && requireToken) {
        const QString text = QStringLiteral("Access token missing");
        throw AppError(text);
    }
    net::Headers headers;
    headers.insert(QStringLiteral("Authorization"),
                   QStringLiteral("Bearer ") + token.value_or(QString()));
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return headers;
}

// Being noreturn, it lets a caller go straight on to the success path after the status check, with
// no return of its own.
[[noreturn]] void refuse(const net::Response &response, const QString &fallback)
{
    throw AppError(net::errorText(response, fallback), response.status);
}

// Array and object both pass, so the caller has to check which one it got. A body that does not
// parse throws the fallback text with the answer's status, even when that status is a success.
QJsonValue decode(const net::Response &response, const QString &fallback)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppError(fallback, response.status);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// One GET under the network layer's own refresh rule (no second refresh here).
QCoro::Task<QJsonValue> getJson(QString address, QString fallback, bool requireToken = true)
{
    const net::Headers headers = co_await bearerHeaders(requireToken);
    QCoro::Task<net::Response> responseTask = net::get(address, headers);
    const net::Response response = co_await std::move(responseTask);
    if (!response.isSuccess())
        refuse(response, fallback);
    co_return decode(response, fallback);
}

QCoro::Task<QJsonObject> getObject(QString address, QString fallback, bool requireToken = true)
{
    QCoro::Task<QJsonValue> reading = getJson(address, fallback, requireToken);
    const QJsonValue value = co_await std::move(reading);
    // The wrong shape throws the fallback without an HTTP status, because only the decoded value
    // gets this far.
    if (!value.isObject())
        throw AppError(fallback);
    co_return value.toObject();
}

// Keeps "absent or null" (nullopt) apart from "present but blank" (an empty string). A number or
// another kind throws, which rejects the whole lead.
std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppError(QStringLiteral("An onboarding lead could not be read."));
    return v.toString();
}

} // namespace dash_svc

LMSLead LMSLead::fromJson(const QJsonObject &o)
{
    // The id is the one field that has to be there: a missing or null id throws, as does a string
    // such as "7".
    const QJsonValue id = o.value(QStringLiteral("id"));
    if (!id.isDouble())
        throw AppError(QStringLiteral("An onboarding lead could not be read."));
    LMSLead lead;
    lead.id = qint64(id.toDouble());
    lead.name = dash_svc::optText(o, QStringLiteral("name")).value_or(QString());
    lead.phone = dash_svc::optText(o, QStringLiteral("phone")).value_or(QString());
    // email and associateName stay optional, so a reader can tell no value from a blank one; the
    // other texts turn an absent value into an empty string.
    lead.email = dash_svc::optText(o, QStringLiteral("email"));
    lead.clientType = dash_svc::optText(o, QStringLiteral("client_type")).value_or(QString());
    lead.status = dash_svc::optText(o, QStringLiteral("status")).value_or(QString());
    lead.assignedTo = dash_svc::optText(o, QStringLiteral("assigned_to")).value_or(QString());
    lead.assignedTl = dash_svc::optText(o, QStringLiteral("assigned_tl")).value_or(QString());
    lead.associateName = dash_svc::optText(o, QStringLiteral("associate_name"));
    return lead;
}

// Not a coroutine itself: it passes on the task that getObject returns, so errors surface when the
// caller awaits it. The other one-line reads work the same way.
QCoro::Task<QJsonObject> DashboardService::fetchKPIs()
{
    return dash_svc::getObject(ApiConfig::api(QStringLiteral("/dashboard/kpis/")),
                               QStringLiteral("Dashboard failed"));
}

QCoro::Task<QJsonObject> DashboardService::fetchPipelineBreakdown()
{
    return dash_svc::getObject(ApiConfig::api(QStringLiteral("/pipeline/")),
                               QStringLiteral("Pipeline breakdown failed"));
}

QCoro::Task<QJsonObject> DashboardService::fetchDailyQuote()
{
    return dash_svc::getObject(ApiConfig::api(QStringLiteral("/dashboard/quote-of-the-day/")),
                               QStringLiteral("Quote of the day failed"));
}

QCoro::Task<QJsonObject> DashboardService::fetchLmsInsights(QString period, bool refresh)
{
    QUrl url(ApiConfig::api(QStringLiteral("/dashboard/lms-insights/")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("period"), period);
    // The key is added only on request; a plain read has no refresh parameter at all, not
    // "refresh=0".
    if (refresh)
        query.addQueryItem(QStringLiteral("refresh"), QStringLiteral("1"));
    url.setQuery(query);
    // url is destroyed when this function returns, but the task holds its own copy of the address
    // text.
    return dash_svc::getObject(url.toString(QUrl::FullyEncoded),
                               QStringLiteral("LMS insights failed"));
}

QCoro::Task<json::ListResult<LMSLead>> DashboardService::fetchLMSOnboardingLeads()
{
    const QString fallback = QStringLiteral("Failed to load LMS onboarding leads");
    QCoro::Task<QJsonValue> reading =
        dash_svc::getJson(ApiConfig::api(QStringLiteral("/lms/onboarding-list/")), fallback);
    const QJsonValue value = co_await std::move(reading);
    // An object in place of the list fails the whole call, whereas a single unreadable entry
    // inside the array is left to readRecords.
    if (!value.isArray())
        throw AppError(fallback);
    co_return net::readRecords<LMSLead>(value.toArray());
}

// Reading the record and uploading a file both build their address here, so the two reach the same
// customer. Any type that isAssociateSide does not accept goes to the client address.
QString DashboardService::customerPath(qint64 id, const QString &onboardingType)
{
    const QString prefix = OnboardingTypeOptions::isAssociateSide(onboardingType)
                               ? QStringLiteral("/lms/associate/")
                               : QStringLiteral("/lms/client/");
    return ApiConfig::api(net::recordPath(prefix, id, QStringLiteral("/")));
}

QCoro::Task<QJsonObject> DashboardService::fetchOnboardingDetail(qint64 id, QString onboardingType)
{
    const QString address = customerPath(id, onboardingType);
    return dash_svc::getObject(address, QStringLiteral("Could not load the onboarding record."));
}

QCoro::Task<> DashboardService::uploadOnboardingFile(QString onboardingType, QString field,
                                                     QString filePath, QString fileName, qint64 id,
                                                     QString idempotencyKey)
{
    const QString address = customerPath(id, onboardingType);
    QCoro::Task<net::Headers> heading = dash_svc::bearerHeaders(true);
    const net::Headers headers = co_await std::move(heading);
    MultipartRequest request(QByteArrayLiteral("POST"), QUrl(address));
    // Only the Authorization value is taken over. The shared headers also hold "application/json"
    // as Content-Type, which would be wrong for a multipart body, whose type has to name its
    // boundary.
    request.headers().insert(QStringLiteral("Authorization"),
                             headers.value(QStringLiteral("Authorization")));
    if (!idempotencyKey.isEmpty())
        request.headers().insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    // An empty fileName falls back to the last part of the path: "/tmp/form.pdf" is sent as
    // "form.pdf".
    const QString name = fileName.isEmpty() ? QFileInfo(filePath).fileName() : fileName;
    request.addFile(MultipartFile::fromPath(field, filePath, name));
    QCoro::Task<net::Response> responseTask = request.send();
    const net::Response response = co_await std::move(responseTask);
    // The answer's body serves only for the error text; a successful upload returns nothing, so
    // the caller reads the record again to see the stored file.
    if (!response.isSuccess())
        dash_svc::refuse(response, QStringLiteral("Upload failed (%1)").arg(response.status));
}

QCoro::Task<> DashboardService::openFile(QWidget *context, QString address)
{
    QCoro::Task<> opening = media_auth::openRemoteDocument(context, address);
    co_await std::move(opening);
}

// Unlike the DashboardService reads, this one passes false for requireToken, so it also sends its
// request without a stored token. Its address differs from that of fetchPipelineBreakdown, too.
QCoro::Task<QJsonObject> PipelineService::fetchPipeline()
{
    return dash_svc::getObject(ApiConfig::api(QStringLiteral("/dashboard/pipeline/")),
                               QStringLiteral("Failed to load pipeline data"), false);
}
