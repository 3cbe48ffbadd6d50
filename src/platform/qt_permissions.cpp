/*
 * Answers permission questions from fixed rules, without prompting the user, and opens the
 * system's privacy settings on Windows and macOS. No state is kept, so request has nothing to wait
 * for and returns what check returns.
 */
#include "platform/qt_permissions.h"

#include "platform/qt_location.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

Permissions::Status QtPermissions::check(Permission permission)
{
    switch (permission) {
    case Permission::Location:
        return QtLocation::hasSource() ? Status::Granted : Status::Restricted;
    case Permission::Microphone:
    case Permission::Camera:
    case Permission::Storage:
        return Status::Granted;
    }
    // Reached only by a value that no case names, which is thus refused.
    return Status::Restricted;
}

QCoro::Task<Permissions::Status> QtPermissions::request(Permission permission)
{
    co_return check(permission);
}

bool QtPermissions::openAppSettings()
{
#if defined(Q_OS_WIN)
    return QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:privacy")));
#elif defined(Q_OS_MACOS)
    return QDesktopServices::openUrl(
        QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy")));
#else
    return false;
#endif
}

} // namespace platform
