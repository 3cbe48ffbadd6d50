/*
 * Keeps one photo address in step between the server, the session store and the controls that show
 * it. Uploading and removing first wait for the server to accept, then go through set, which
 * stores before it publishes through setUrl. A refusal throws before set is reached, so the stored
 * and the published address stay unchanged.
 */
#include "core/utils/profile_photo_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/upload_files.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The "error" of a JSON answer, else "Upload failed (<status>)" (also for removals).
QString errorFrom(const net::Response &response)
{
    const QStringList keys{QStringLiteral("error")};
    return net::errorText(response, QStringLiteral("Upload failed (%1)").arg(response.status),
                          keys);
}

// Every upload gives a new address, so image caches load the new photo.
QString cacheBusted(const QString &address)
{
    // An address that already has a query is extended with "&": "a.jpg" gets "?v=" and the current
    // milliseconds, "a.jpg?s=2" gets "&v=" and the same.
    return address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("v=") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

AccountPhoto &AccountPhoto::instance()
{
    // Allocated once and not deleted, so the object stays valid while other static objects are
    // destroyed at exit.
    static AccountPhoto *photo = new AccountPhoto;
    return *photo;
}

std::optional<QString> AccountPhoto::url()
{
    return instance().m_url;
}

void AccountPhoto::setUrl(std::optional<QString> url)
{
    AccountPhoto &self = instance();
    // Publishing the same address again emits nothing. None and an empty text count as different
    // values here.
    if (self.m_url == url)
        return;
    // Assigned before the signal, so a slot that calls url() already reads the new address.
    self.m_url = std::move(url);
    emit self.urlChanged();
}

QString AccountPhoto::endpoint()
{
    return ApiConfig::baseUrl() + QStringLiteral("/api/auth/profile-photo/");
}

QCoro::Task<> AccountPhoto::load()
{
    setUrl(co_await TokenStorage::getProfilePhoto());
}

QCoro::Task<> AccountPhoto::set(std::optional<QString> url)
{
    // Stored first: if storing throws, nothing is published. The address is moved only afterwards
    // because both steps need it.
    co_await TokenStorage::setProfilePhoto(url);
    setUrl(std::move(url));
}

QCoro::Task<std::optional<platform::FileSelector::PickedFile>> AccountPhoto::pick()
{
    platform::FileSelector::Options options;
    options.extensions = upload_file_utils::imageExtensions();
    std::optional<platform::FileSelector::PickedFile> file =
        co_await platform::fileSelector().pickFile(options);
    // A file without a path counts as cancelled, since upload reads the photo from its path.
    if (!file || file->path.isEmpty())
        co_return std::nullopt;
    co_return file;
}

QCoro::Task<QString> AccountPhoto::upload(platform::FileSelector::PickedFile file)
{
    const net::Headers session = co_await AuthService::getAuthHeaders();
    MultipartRequest request("POST", QUrl(endpoint()));
    // Only the Authorization header is taken from the session headers; when there is none, the
    // request goes out without it.
    const auto auth = session.constFind(QStringLiteral("Authorization"));
    if (auth != session.cend())
        request.headers().insert(auth.key(), auth.value());
    request.addFile(MultipartFile::fromPath(QStringLiteral("photo"), file.path, file.name));

    const net::Response response = co_await request.send();
    if (!response.isSuccess())
        throw AppError(errorFrom(response), response.status);

    const QJsonObject body = json::parseObject(response.body);
    // Trimmed, so an address of nothing but spaces counts as missing and is refused below.
    const QString photo = json::text(body, QStringLiteral("profile_photo")).trimmed();
    // An answer without the new photo is not a success: the stored photo stays as it was.
    if (photo.isEmpty())
        throw AppError(QStringLiteral("Upload failed: the server did not return the new photo."),
                       response.status);
    // The version is added before storing, so a later load publishes the same address and image
    // caches can keep using their copy.
    const QString published = cacheBusted(photo);
    co_await set(published);
    co_return published;
}

QCoro::Task<> AccountPhoto::remove()
{
    const net::Headers session = co_await AuthService::getAuthHeaders();
    const net::Response response = co_await net::del(endpoint(), session);
    if (!response.isSuccess())
        throw AppError(errorFrom(response), response.status);
    // Reached only after the server confirmed the removal; a failed request leaves the photo
    // shown.
    co_await set(std::nullopt);
}
