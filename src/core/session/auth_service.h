#pragma once

// Session side of the account service: the one shared token refresh, the headers of
// authenticated calls, token expiry and the display name.

#include "core/json.h"
#include "core/net/net.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// ---- Sign-in (with the members of the same name in AuthService)
struct LoginRecord;

// Thrown by AuthService::login when the server refuses this build (426).
class UpdateRequiredException : public AppError
{
public:
    UpdateRequiredException(const QString &message, const QString &mobileUrl,
                            const QString &desktopUrl)
        : AppError(message, 426), m_mobileUrl(mobileUrl), m_desktopUrl(desktopUrl)
    {}
    QString mobileUrl() const { return m_mobileUrl; }
    QString desktopUrl() const { return m_desktopUrl; }

private:
    QString m_mobileUrl;
    QString m_desktopUrl;
};
// ---- end of sign-in

// Thrown by AuthService::requireAuthHeaders when no access token is stored (or none could be
// renewed): nothing was sent and the login route has been opened.
class SignedOutError : public AppError
{
public:
    SignedOutError() : AppError(text(), 401) {}
    static QString text() { return QStringLiteral("You are signed out. Please log in again."); }
};

class AuthService
{
public:
    // Single flight: every caller during a running refresh awaits the same call.
    static QCoro::Task<std::optional<QString>> refreshAccessToken();
    // The wrapper's refresh hook: the token to send a request again with after the server
    // rejected `rejected`. A stored token that has replaced it since (and is not expired) is
    // given without a refresh; otherwise the one shared refresh.
    static QCoro::Task<std::optional<QString>> renewRejectedToken(QString rejected);
    // {"Authorization": "Bearer <token>", "Content-Type": "application/json"}, refreshing an
    // expired token first; empty when there is no token (or the session could not be renewed,
    // which also ends it).
    static QCoro::Task<net::Headers> getAuthHeaders();
    // The same headers for calls that must not go out without a bearer token: when there is
    // none, the login route is opened (unless it shows already) and SignedOutError thrown.
    static QCoro::Task<net::Headers> requireAuthHeaders();
    // Expired 20 s before the token's "exp"; every undecodable token is expired.
    static bool isTokenExpired(const QString &token);
    static std::optional<QDateTime> tokenExpiry(const QString &token);
    static QCoro::Task<QString> resolveDisplayName();

    // Set by every refresh answer: whether the server refused the refresh token (400/401).
    static bool refreshRejected;

    // The user's message for a refused answer (net::errorText): the body's "error", else
    // "detail", else the first "non_field_errors" entry, else "Request failed (<status>)".
    static QString errorFrom(const net::Response &response);

    // ---- Sign-in
    // The build number this application carries; the sign-in sends it and the server answers
    // 426 to builds it no longer accepts.
    static constexpr int appBuild = 42;
    // The built-in download addresses of the desktop and the mobile build: the preferences
    // "desktop_download_url" and "mobile_download_url", else files under the backend's
    // "/downloads/".
    static QString desktopDownloadUrl();
    static QString mobileDownloadUrl();

    // POST "/api/auth/login/" without a bearer token. A 2xx answer holding "access" is stored
    // at once (TokenStorage::saveLogin) and returned decoded; one that cannot be read, or
    // holds "access" without "refresh" or the user's name, clears the session and throws.
    // 426 throws UpdateRequiredException and touches nothing stored; any other status clears
    // the session and throws AppError with errorFrom's text. Transport failures pass through
    // unchanged.
    static QCoro::Task<QJsonObject> login(QString username, QString password, QString portal);
    // POST "/api/auth/email/request/" with the bearer headers; any 2xx is done.
    static QCoro::Task<> requestEmailLink(QString email);
    // The session record of a sign-in answer. Throws AppError when "access", "refresh" or the
    // user's "username" is missing or not text.
    static LoginRecord loginRecordFrom(const QJsonObject &answer);
    // ---- end of sign-in
};
