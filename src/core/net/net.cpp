#include "core/net/net.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

namespace net {

namespace {

RefreshHook &refreshHook()
{
    static RefreshHook hook;
    return hook;
}

LogoutHook &logoutHook()
{
    static LogoutHook hook;
    return hook;
}

using Sender = std::function<QCoro::Task<Response>(Headers)>;

QCoro::Task<Response> withAutoRefresh(QString url, Headers headers, Sender send)
{
    Response first = co_await send(headers);
    if (first.status != 401)
        co_return first;
    if (isAuthEndpoint(url) || !refreshHook() || !headers.contains(QStringLiteral("Authorization")))
        co_return first;

    const std::optional<QString> token = co_await refreshHook()();
    if (!token || token->isEmpty()) {
        if (logoutHook())
            co_await logoutHook()();
        co_return first;
    }
    Headers retry = headers;
    retry.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    Response second = co_await send(retry);
    if (second.status == 401 && logoutHook())
        co_await logoutHook()();
    co_return second;
}

QCoro::Task<Response> sendWithRule(QByteArray method, QString url, Headers headers,
                                   std::optional<QByteArray> body, Timeout timeout)
{
    Sender sender = [method, url, body, timeout](Headers h) -> QCoro::Task<Response> {
        return sendRaw(method, url, std::move(h), body, timeout);
    };
    co_return co_await withAutoRefresh(url, std::move(headers), std::move(sender));
}

} // namespace

QString transportMessage(int error)
{
    switch (static_cast<QNetworkReply::NetworkError>(error)) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Could not reach the server. Check your connection and try again.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server could not be made.");
    default:
        return QStringLiteral("The connection to the server was interrupted. Please try again.");
    }
}

QString TimeoutError::timeoutMessage()
{
    return QStringLiteral("Request timed out. Check your connection and try again.");
}

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

void setOnRefreshToken(RefreshHook hook)
{
    refreshHook() = std::move(hook);
}

void setOnForceLogout(LogoutHook hook)
{
    logoutHook() = std::move(hook);
}

bool hasRefreshHook()
{
    return static_cast<bool>(refreshHook());
}

bool isAuthEndpoint(const QString &url)
{
    const QString path = QUrl(url).path();
    return path.contains(QLatin1String("/auth/login")) || path.contains(QLatin1String("/auth/refresh"));
}

QNetworkAccessManager &client()
{
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return m;
    }();
    return *manager;
}

QCoro::Task<Response> sendRaw(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body, Timeout timeout)
{
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // A POST, PUT or PATCH without a body is sent with an empty one (Content-Length: 0), which
    // is the same message on the wire and is accepted by strict servers.
    if (!body && (method == "POST" || method == "PUT" || method == "PATCH"))
        body = QByteArray();

    QNetworkReply *reply = nullptr;
    if (body)
        reply = client().sendCustomRequest(request, method, *body);
    else
        reply = client().sendCustomRequest(request, method);

    bool timedOut = false;
    QTimer *timer = nullptr;
    if (timeout.count() > 0) {
        timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        timer->start(timeout);
    }

    co_await qCoro(reply).waitForFinished();
    if (timer)
        timer->stop();

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    if (timedOut)
        throw TimeoutError();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw TransportError(transportMessage(reply->error()));

    Response response;
    response.status = statusAttr.toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

QCoro::Task<Response> get(QString url, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("GET", std::move(url), std::move(headers), std::nullopt, timeout);
}

QCoro::Task<Response> post(QString url, Headers headers, std::optional<QByteArray> body, Timeout timeout)
{
    co_return co_await sendWithRule("POST", std::move(url), std::move(headers), std::move(body), timeout);
}

QCoro::Task<Response> put(QString url, QByteArray body, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("PUT", std::move(url), std::move(headers), std::move(body), timeout);
}

QCoro::Task<Response> patch(QString url, QByteArray body, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("PATCH", std::move(url), std::move(headers), std::move(body), timeout);
}

QCoro::Task<Response> del(QString url, Headers headers, std::optional<QByteArray> body, Timeout timeout)
{
    co_return co_await sendWithRule("DELETE", std::move(url), std::move(headers), std::move(body), timeout);
}

} // namespace net
