/*
 * Answers permission checks and requests from two maps and logs each call.
 */
#include "support/fake_permissions.h"

namespace norvane::test {

FakePermissions::Status FakePermissions::check(Permission permission)
{
    checked << permission;
    return status.value(permission, Status::Granted);
}

QCoro::Task<FakePermissions::Status> FakePermissions::request(Permission permission)
{
    requested << permission;
    // The new answer is stored in status, so later check() calls see it too. Without an entry
    // here, a request changes nothing.
    if (afterRequest.contains(permission))
        status.insert(permission, afterRequest.value(permission));
    co_return status.value(permission, Status::Granted);
}

bool FakePermissions::openAppSettings()
{
    ++appSettingsRequests;
    return appSettingsOpen;
}

} // namespace norvane::test
