#pragma once

#include "platform/permissions.h"

#include <QHash>
#include <QList>

namespace norvane::test {

// Scripted permission answers: check() gives status (Granted when not set); request() moves a
// permission to afterRequest when set there, then answers like check().
class FakePermissions : public platform::Permissions
{
public:
    QHash<Permission, Status> status;
    QHash<Permission, Status> afterRequest;
    bool appSettingsOpen = true;

    QList<Permission> checked;
    QList<Permission> requested;
    int appSettingsRequests = 0;

    Status check(Permission permission) override;
    QCoro::Task<Status> request(Permission permission) override;
    bool openAppSettings() override;
};

} // namespace norvane::test
