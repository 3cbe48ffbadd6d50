/*
 * Talks to the server's IEPF endpoints and turns each reply into a typed result or an exception.
 * Requests share one path: bearer supplies the headers, the call is sent, throwUnlessOk turns a
 * refused answer into an AppError, and only then is the body read. An import spans two calls:
 * upload may return a session id, and progress takes that id for one look at the import. The class
 * keeps no state, so the caller holds the id and repeats the poll.
 */
#include "features/iepf/services/iepf_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/multipart_request.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "features/iepf/models/iepf_csv.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace {

// Content-Type is dropped because a multipart upload needs one that carries its own boundary, and
// the GET calls have no body to describe.
QCoro::Task<net::Headers> bearer()
{
    net::Headers headers = co_await AuthService::getAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    co_return headers;
}

void throwUnlessOk(const net::Response &response)
{
    if (!response.isSuccess())
        throw AppError(net::errorText(response), response.status);
}

} // namespace

QString IepfService::listPath()
{
    return QStringLiteral("/api/brevanta-partner/list/");
}

QString IepfService::exportPath()
{
    return QStringLiteral("/api/brevanta-partner/export/");
}

QString IepfService::uploadPath()
{
    return QStringLiteral("/api/brevanta-partner/upload/");
}

QString IepfService::progressPath(qint64 sessionId)
{
    return net::recordPath(QStringLiteral("/api/brevanta-partner/upload-progress/"), sessionId,
                           QStringLiteral("/"));
}

// The query and token come in by value because the coroutine's own copies last across each
// co_await, while a referenced object could be gone by then.
QCoro::Task<IepfPage> IepfService::fetchPage(IepfQuery query, int page, net::CancelToken cancel)
{
    const net::Headers headers = co_await bearer();
    cancel.check();
    const QString url = ApiConfig::baseUrl() + net::withQuery(listPath(), query.pageParts(page));
    const net::Response response = co_await net::get(url, headers, cancel);
    throwUnlessOk(response);
    co_return IepfPage::fromReply(response.body);
}

QCoro::Task<QByteArray> IepfService::exportWorkbook(IepfQuery query, net::CancelToken cancel)
{
    const net::Headers headers = co_await bearer();
    cancel.check();
    const QString url = ApiConfig::baseUrl() + net::withQuery(exportPath(), query.filterParts());
    const net::Response response = co_await net::get(url, headers, cancel);
    throwUnlessOk(response);
    // A 2xx alone does not prove that a workbook came back, so the bytes are checked before the
    // caller gets them.
    if (!iepf_csv::isWorkbook(response.body))
        throw AppError(QStringLiteral("The server did not send an Excel workbook."));
    co_return response.body;
}

QCoro::Task<IepfUploadAnswer> IepfService::upload(QString path, QString fileName)
{
    const net::Headers headers = co_await bearer();
    MultipartRequest request("POST", QUrl(ApiConfig::baseUrl() + uploadPath()));
    request.headers() = headers;
    request.addFile(MultipartFile::fromPath(QStringLiteral("file"), path, fileName));
    const net::Response response = co_await request.send();
    throwUnlessOk(response);
    IepfUploadAnswer answer;
    answer.status = response.status;
    // Any 2xx is taken; a body that is no JSON object names no import.
    QJsonObject reply;
    // The server has already accepted the file here, so an unreadable body must not surface as a
    // failed upload. The reply stays empty and the answer carries no session id.
    try {
        reply = json::parseObject(response.body);
    } catch (const AppError &) {
    }
    // Only a whole JSON number names an import.
    const QJsonValue session = reply.value(QStringLiteral("session_id"));
    if (session.isDouble())
        answer.sessionId = json::optInteger(session);
    // An id of 0 or -5 is treated like a missing one.
    if (answer.sessionId && *answer.sessionId <= 0)
        answer.sessionId.reset();
    co_return answer;
}

QCoro::Task<IepfProgress> IepfService::progress(qint64 sessionId, net::CancelToken cancel)
{
    const net::Headers headers = co_await bearer();
    cancel.check();
    const net::Response response =
        co_await net::get(ApiConfig::baseUrl() + progressPath(sessionId), headers, cancel);
    throwUnlessOk(response);
    const QJsonObject reply = json::parseObject(response.body);
    const QString status = json::text(reply, QStringLiteral("status")).trimmed().toLower();
    // The state starts as Running and stays so for any status text other than the two below. A
    // failed import is a returned state, not an exception.
    IepfProgress progress;
    if (status == QLatin1String("completed")) {
        progress.state = IepfProgress::State::Completed;
    } else if (status == QLatin1String("failed")) {
        progress.state = IepfProgress::State::Failed;
        progress.message = net::answerMessage(response.body);
        if (progress.message.isEmpty())
            progress.message = QStringLiteral("The server could not import the file.");
    }
    co_return progress;
}
