// The sign-in calls of AuthService.

#include "core/session/auth_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/machine_id/machine_id.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A text value, or none for null and missing; other values are written as text.
std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return json::text(v);
}

QStringList textList(const QJsonObject &o, const QString &key)
{
    QStringList out;
    for (const QJsonValue &v : json::array(o, key)) {
        if (!v.isNull())
            out << json::text(v);
    }
    return out;
}

// The decoded 426 body; anything but a JSON object counts as an empty object.
QJsonObject lenientObject(const QByteArray &body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

// The machine identifier; none when it cannot be had.
QCoro::Task<std::optional<QString>> machineIdOrNone()
{
    std::optional<QString> id;
    try {
        id = co_await MachineId::resolve();
    } catch (...) {
        id.reset();
    }
    co_return id;
}

QString textOr(const QJsonObject &o, const QString &key, const QString &fallback)
{
    const QString v = json::text(o, key);
    return v.isEmpty() ? fallback : v;
}

} // namespace

QString AuthService::desktopDownloadUrl()
{
    return Preferences::instance().getString(QStringLiteral("desktop_download_url"),
                                             ApiConfig::baseUrl() +
                                                 QStringLiteral("/downloads/norvane-setup.exe"));
}

QString AuthService::mobileDownloadUrl()
{
    return Preferences::instance().getString(QStringLiteral("mobile_download_url"),
                                             ApiConfig::baseUrl() +
                                                 QStringLiteral("/downloads/norvane.apk"));
}

LoginRecord AuthService::loginRecordFrom(const QJsonObject &answer)
{
    const QJsonValue access = answer.value(QStringLiteral("access"));
    const QJsonValue refresh = answer.value(QStringLiteral("refresh"));
    const QJsonValue user = answer.value(QStringLiteral("user"));
    const QJsonValue username = user.toObject().value(QStringLiteral("username"));
    if (!access.isString() || !refresh.isString() || !user.isObject() || !username.isString())
        throw AppError(
            QStringLiteral("The server's sign-in answer was incomplete. Please try again."));

    const QJsonObject u = user.toObject();
    LoginRecord r;
    r.accessToken = access.toString();
    r.refreshToken = refresh.toString();
    r.username = username.toString();
    r.displayName = json::text(u, QStringLiteral("display_name"));
    if (!u.contains(QStringLiteral("display_name")) ||
        u.value(QStringLiteral("display_name")).isNull())
        r.displayName = json::text(u, QStringLiteral("full_name"));
    r.email = optText(u, QStringLiteral("email"));
    r.emailLinked = u.value(QStringLiteral("email_linked")).toBool(false);
    r.profilePhoto = optText(u, QStringLiteral("profile_photo"));
    r.level = optText(u, QStringLiteral("level"));
    r.designation = optText(u, QStringLiteral("designation"));
    r.crmRole = optText(u, QStringLiteral("crm_role"));
    r.lmsRole = optText(u, QStringLiteral("lms_role"));
    r.hrmsRole = optText(u, QStringLiteral("hrms_role"));
    for (const QJsonValue &role : json::array(answer, QStringLiteral("available_roles"))) {
        if (role.isObject())
            r.availableRoles.append(role.toObject());
    }
    r.allowedPortals = textList(u, QStringLiteral("allowed_portals"));
    r.permissions = textList(u, QStringLiteral("permissions"));
    r.isSuperUser = u.value(QStringLiteral("is_superuser")).toBool(false);
    return r;
}

QCoro::Task<QJsonObject> AuthService::login(QString username, QString password, QString portal)
{
    const std::optional<QString> machineId = co_await machineIdOrNone();

    QJsonObject body;
    body.insert(QStringLiteral("username"), username);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("portal"), portal);
    body.insert(QStringLiteral("app_build"), appBuild);
    body.insert(QStringLiteral("device_type"), QStringLiteral("DESKTOP"));
    if (machineId && !machineId->isEmpty())
        body.insert(QStringLiteral("machine_id"), *machineId);

    net::Headers headers;
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/login/")), headers, payload);

    if (r.status == 426) {
        const QJsonObject o = lenientObject(r.body);
        const QString message = textOr(o, QStringLiteral("error"),
                                       QStringLiteral("Please update your app to continue."));
        const QString mobile = textOr(o, QStringLiteral("apk_url"), mobileDownloadUrl());
        const QString desktop = textOr(o, QStringLiteral("win_url"), desktopDownloadUrl());
        throw UpdateRequiredException(message, mobile, desktop);
    }
    if (!r.isSuccess()) {
        co_await TokenStorage::clear();
        throw AppError(errorFrom(r), r.status);
    }

    QJsonObject answer;
    std::optional<LoginRecord> record;
    std::exception_ptr unusable;
    try {
        answer = json::parseObject(r.body);
        if (answer.contains(QStringLiteral("access")))
            record = loginRecordFrom(answer);
    } catch (const AppError &) {
        unusable = std::current_exception();
    }
    if (unusable) {
        // An answer that cannot be used leaves no session behind.
        co_await TokenStorage::clear();
        std::rethrow_exception(unusable);
    }
    if (record) {
        // The controller adds these once it has completed the sign-in.
        record->hrmsRole.reset();
        record->email.reset();
        record->emailLinked = false;
        record->availableRoles.clear();
        co_await TokenStorage::saveLogin(*record);
    }
    co_return answer;
}

QCoro::Task<> AuthService::requestEmailLink(QString email)
{
    const net::Headers headers = co_await getAuthHeaders();
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const net::Response r = co_await net::post(
        ApiConfig::api(QStringLiteral("/auth/email/request/")), headers, payload);
    if (!r.isSuccess())
        throw AppError(errorFrom(r), r.status);
}
