#include "features/users/services/impersonation_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/account_level.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/utils/profile_photo_service.h"
#include "features/auth/auth_routes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kImpersonateUsersPath = QStringLiteral("/auth/impersonate/users/");
const QString kImpersonateHistoryPath = QStringLiteral("/auth/impersonate/history/");
const QString kImpersonateStopPath = QStringLiteral("/auth/impersonate/stop/");

// The server's "error", else its "detail", else "Request failed (<status>)".
QString impersonationErrorFrom(const net::Response &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const char *key : {"error", "detail"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isUndefined() && !v.isNull())
                return json::text(v);
        }
    }
    return QStringLiteral("Request failed (%1)").arg(r.status);
}

std::optional<QString> sessionOptText(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::text(v);
}

QStringList sessionTexts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out << json::text(item);
    return out;
}

// A session answer read in full; throws before anything is written when it is incomplete.
struct SessionAnswer
{
    LoginRecord login;
    QString portal;
    QJsonObject impersonation;
};

SessionAnswer readSessionAnswer(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QString broken = QStringLiteral("The server sent an incomplete session");
    if (!doc.isObject())
        throw AppError(broken);
    const QJsonObject o = doc.object();
    const QJsonValue access = o.value(QLatin1String("access"));
    const QJsonValue refresh = o.value(QLatin1String("refresh"));
    const QJsonValue userValue = o.value(QLatin1String("user"));
    if (!access.isString() || access.toString().isEmpty() || !refresh.isString() ||
        refresh.toString().isEmpty() || !userValue.isObject())
        throw AppError(broken);
    const QJsonObject user = userValue.toObject();
    const QJsonValue username = user.value(QLatin1String("username"));
    if (!username.isString() || username.toString().isEmpty())
        throw AppError(broken);
    const QJsonValue roles = o.value(QLatin1String("available_roles"));
    if (!roles.isUndefined() && !roles.isNull() && !roles.isArray())
        throw AppError(broken);

    SessionAnswer a;
    LoginRecord &l = a.login;
    l.accessToken = access.toString();
    l.refreshToken = refresh.toString();
    l.username = username.toString();
    l.displayName =
        sessionOptText(user.value(QLatin1String("display_name")))
            .value_or(sessionOptText(user.value(QLatin1String("full_name"))).value_or(QString()));
    l.email = sessionOptText(user.value(QLatin1String("email")));
    l.emailLinked = user.value(QLatin1String("email_linked")).toBool(false);
    l.profilePhoto = sessionOptText(user.value(QLatin1String("profile_photo")));
    l.level = sessionOptText(user.value(QLatin1String("level")));
    l.designation = sessionOptText(user.value(QLatin1String("designation")));
    l.crmRole = sessionOptText(user.value(QLatin1String("crm_role")));
    l.lmsRole = sessionOptText(user.value(QLatin1String("lms_role")));
    l.hrmsRole = sessionOptText(user.value(QLatin1String("hrms_role")));
    for (const QJsonValue &r : roles.toArray())
        if (r.isObject())
            l.availableRoles << r.toObject();
    l.allowedPortals = sessionTexts(user.value(QLatin1String("allowed_portals")));
    l.permissions = sessionTexts(user.value(QLatin1String("permissions")));
    l.isSuperUser = user.value(QLatin1String("is_superuser")).toBool(false);
    a.portal = json::text(user.value(QLatin1String("portal")));
    a.impersonation = o.value(QLatin1String("impersonation")).toObject();
    return a;
}

// The swap: nothing of the previous person stays on screen or in the store.
QCoro::Task<> applySession(SessionAnswer answer)
{
    ApiClient::runSessionClearers();
    crmShellActive = false;
    const bool hasCrmRole = answer.login.crmRole.has_value();
    co_await TokenStorage::saveLogin(answer.login);
    if (!hasCrmRole)
        CrmRoleState::setActive(QString());
    co_await TokenStorage::saveCurrentPortal(answer.portal);
    co_await AccountPhoto::load();
    co_await AccountLevel::load();
}

// Tells the server, with the impersonated person's token, that the impersonation ends. Sent
// once, without the refresh rule: a rejected token ends nothing more here. The answer is not
// used.
QCoro::Task<> endOnServer(QString token)
{
    if (token.isEmpty())
        co_return;
    const net::Headers headers{
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    try {
        const QByteArray method("POST");
        const QString url = ApiConfig::api(kImpersonateStopPath);
        const std::optional<QByteArray> body = QByteArray("{}");
        co_await net::sendRaw(method, url, headers, body, std::chrono::seconds(10));
    } catch (...) {
    }
}

} // namespace

QCoro::Task<ImpersonationDirectory> ImpersonationService::fetchUsers()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(kImpersonateUsersPath), headers);
    if (!r.isSuccess())
        throw AppError(impersonationErrorFrom(r), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(QStringLiteral("Failed to load users"), r.status);
    ImpersonationDirectory dir;
    // One malformed person (no readable id included) is left out and counted, not the whole
    // directory.
    for (const QJsonValue &v : doc.object().value(QLatin1String("users")).toArray()) {
        if (!v.isObject() || !net::readRecordId(v.toObject().value(QLatin1String("id")))) {
            ++dir.skipped;
            continue;
        }
        try {
            dir.users << ImpersonationUser::fromJson(v.toObject());
        } catch (const AppError &) {
            ++dir.skipped;
        }
    }
    const QJsonValue open = doc.object().value(QLatin1String("open_session"));
    if (open.isObject())
        dir.openSession = ImpersonationEntry::fromJson(open.toObject());
    co_return dir;
}

QCoro::Task<QList<ImpersonationEntry>> ImpersonationService::history()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(kImpersonateHistoryPath), headers);
    if (!r.isSuccess())
        throw AppError(impersonationErrorFrom(r), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load history"), r.status);
    QList<ImpersonationEntry> entries;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            entries << ImpersonationEntry::fromJson(v.toObject());
    co_return entries;
}

QCoro::Task<QString> ImpersonationService::start(ImpersonationUser person, QString portal,
                                                 QString reason)
{
    if (Impersonation::active())
        throw AppError(QStringLiteral("Go back to your own account first."));
    const bool superUser = co_await TokenStorage::isSuperUser();
    if (!superUser)
        throw AppError(QStringLiteral("Only a super user can open another account."));
    const QString root = (co_await TokenStorage::getUsername()).value_or(QString()).trimmed();
    // The way back is checked against this name: without it there would be none.
    if (root.isEmpty())
        throw AppError(QStringLiteral("Your session is incomplete. Sign in again."));
    // User names are compared as the server compares them: without case.
    if (person.username.trimmed().compare(root, Qt::CaseInsensitive) == 0)
        throw AppError(person.blockedReason.value_or(QStringLiteral("This is you")));
    // A disabled account is never opened; a super user only where the server allows it.
    if (!person.isActive)
        throw AppError(QStringLiteral("Account is disabled"));
    if (!person.canImpersonate)
        throw AppError(
            person.blockedReason.value_or(QStringLiteral("This account can't be opened.")));
    if (portal.trimmed().isEmpty())
        throw AppError(QStringLiteral("Choose a portal."));
    if (reason.trimmed().isEmpty())
        throw AppError(QStringLiteral("Give a reason."));

    // The administrator's login, held whole in memory until the person's is written: a write
    // that fails half-way puts it back. Read before anything is asked of the server.
    QCoro::Task<TokenStorage::StoredLogin> reading = TokenStorage::readLogin();
    const TokenStorage::StoredLogin own = co_await std::move(reading);

    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("portal"), portal},
                                                      {QStringLiteral("reason"), reason}})
                                .toJson(QJsonDocument::Compact);
    const QString path =
        net::recordPath(QStringLiteral("/auth/impersonate/"), person.id, QStringLiteral("/"));
    const net::Response r = co_await net::post(ApiConfig::api(path), headers, body);
    if (!r.isSuccess())
        throw AppError(impersonationErrorFrom(r), r.status);
    SessionAnswer answer = readSessionAnswer(r.body);
    const QString by = answer.impersonation.contains(QLatin1String("by"))
                           ? json::text(answer.impersonation.value(QLatin1String("by")))
                           : QStringLiteral("Root");
    const QString as = answer.impersonation.contains(QLatin1String("target"))
                           ? json::text(answer.impersonation.value(QLatin1String("target")))
                           : person.displayName;
    const QString newPortal = answer.portal;
    const QString personToken = answer.login.accessToken;
    const bool inCrmShell = crmShellActive;
    // The badge first: a session stored without it would hide the way back after a restart.
    std::exception_ptr failure;
    try {
        co_await TokenStorage::setImpersonation(by, as, root);
        co_await applySession(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return newPortal;
    // On any failure the administrator's own login goes back, then the badge goes, and the
    // server is told the impersonation it opened ends.
    bool restored = true;
    try {
        co_await TokenStorage::restoreLogin(own);
    } catch (...) {
        restored = false;
    }
    try {
        co_await TokenStorage::clearImpersonation();
    } catch (...) {
    }
    Impersonation::setActive(std::nullopt);
    ApiClient::runSessionClearers();
    crmShellActive = inCrmShell;
    try {
        co_await AccountPhoto::load();
        co_await AccountLevel::load();
    } catch (...) {
    }
    co_await endOnServer(personToken);
    if (!restored) {
        // Neither session is whole: nothing of either is kept, the user signs in again.
        try {
            co_await TokenStorage::clear();
        } catch (...) {
        }
        throw AppError(QStringLiteral("The other account could not be opened and your own "
                                      "session could not be kept. Sign in again."));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<QString> ImpersonationService::stop()
{
    const std::optional<ImpersonationBadge> badge = Impersonation::active();
    net::Response r;
    try {
        const net::Headers headers = co_await AuthService::getAuthHeaders();
        r = co_await net::post(ApiConfig::api(kImpersonateStopPath), headers, QByteArray("{}"));
    } catch (const AppError &e) {
        // No answer at all: the session stays for another try.
        const bool transient = e.kind() != ErrorKind::Other || e.status() == 0;
        throw ImpersonationStopError(e.message(), e.status(), !transient, e.kind());
    }
    if (!r.isSuccess()) {
        const bool transient = r.status >= 500 || r.status == 429 || r.status == 408;
        throw ImpersonationStopError(impersonationErrorFrom(r), r.status, !transient);
    }
    SessionAnswer answer;
    try {
        answer = readSessionAnswer(r.body);
    } catch (const AppError &e) {
        throw ImpersonationStopError(e.message(), r.status, true);
    }
    if (!badge || badge->rootUsername.isEmpty() ||
        answer.login.username.trimmed().compare(badge->rootUsername.trimmed(),
                                                Qt::CaseInsensitive) != 0)
        throw ImpersonationStopError(
            QStringLiteral("The server did not return your own account. Sign in again."), r.status,
            true);
    const QString portal = answer.portal;
    co_await applySession(std::move(answer));
    co_await TokenStorage::clearImpersonation();
    co_return portal;
}

QCoro::Task<> ImpersonationService::endForSignOut()
{
    if (!Impersonation::active())
        co_return;
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    if (!token || token->isEmpty())
        co_return;
    co_await endOnServer(*token);
}

QString ImpersonationService::homeFor(const QString &portal)
{
    const QString p = portal.toUpper();
    if (p == u"CRM")
        return auth_routes::crmHome();
    if (p == u"HRMS")
        return auth_routes::hrmsHome();
    return auth_routes::lmsHome();
}
