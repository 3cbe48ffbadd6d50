#pragma once

#include "platform/permissions.h"

namespace platform {

// Permissions on the desktop. Qt 6.4 has no permission API and desktop systems ask (if at
// all) when a device is first used, so: location is granted when a position source exists
// (Restricted otherwise); microphone, camera and storage are granted. A request answers
// like a check.
class NORVANE_PLATFORM_EXPORT QtPermissions : public Permissions
{
public:
    Status check(Permission permission) override;
    QCoro::Task<Status> request(Permission permission) override;
    bool openAppSettings() override;
};

} // namespace platform
