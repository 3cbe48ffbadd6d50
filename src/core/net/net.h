#pragma once

// The HTTP wrapper every backend call goes through. It adds no headers of its own; its one
// rule: when the server rejects a request's bearer token (401), the access token is refreshed
// once (through the refresh hook) and the same request is sent again with the new token; a
// refresh that gives nothing or a second 401 ends the session through the logout hook.

#include "core/app_error.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QJsonObject;

namespace net {

using Headers = QMap<QString, QString>;

struct Response
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    bool isSuccess() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;
};

// The server could not be reached, or the connection broke (no HTTP status).
class TransportError : public AppError
{
public:
    explicit TransportError(const QString &message) : AppError(message, 0, ErrorKind::Transport) {}
};

// A caller's time limit ran out; the request was aborted and its outcome is unknown.
class TimeoutError : public AppError
{
public:
    explicit TimeoutError(const QString &message = timeoutMessage())
        : AppError(message, 0, ErrorKind::Timeout)
    {}

    // The user's text for a time-out.
    static QString timeoutMessage();
};

// The user's text for a connection failure (a QNetworkReply::NetworkError).
QString transportMessage(int networkError);

// No time limit unless the caller gives one.
using Timeout = std::chrono::milliseconds;
inline constexpr Timeout noTimeout{0};

QCoro::Task<Response> get(QString url, Headers headers, Timeout timeout = noTimeout);
QCoro::Task<Response> post(QString url, Headers headers, std::optional<QByteArray> body = std::nullopt,
                           Timeout timeout = noTimeout);
QCoro::Task<Response> put(QString url, QByteArray body, Headers headers, Timeout timeout = noTimeout);
QCoro::Task<Response> patch(QString url, QByteArray body, Headers headers, Timeout timeout = noTimeout);
// DELETE ("delete" is a C++ keyword).
QCoro::Task<Response> del(QString url, Headers headers, std::optional<QByteArray> body = std::nullopt,
                          Timeout timeout = noTimeout);

// The refresh hook yields the new access token, or nothing when the session cannot be renewed.
using RefreshHook = std::function<QCoro::Task<std::optional<QString>>()>;
using LogoutHook = std::function<QCoro::Task<>()>;
void setOnRefreshToken(RefreshHook hook);
void setOnForceLogout(LogoutHook hook);
bool hasRefreshHook();

// Paths containing "/auth/login" or "/auth/refresh" never trigger the refresh rule.
bool isAuthEndpoint(const QString &url);

// The one HTTP client of the process (UI thread). Redirects are followed only within the same
// origin, so a bearer header never travels to another host.
QNetworkAccessManager &client();

// Sends once without the 401 rule (the upload client and the refresh call itself use it).
QCoro::Task<Response> sendRaw(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body, Timeout timeout = noTimeout);

} // namespace net
