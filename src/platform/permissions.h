#pragma once

#include "platform/platform_export.h"

#include <qcoro/qcorotask.h>

namespace platform {

// Access rights the system grants to the application.
class NORVANE_PLATFORM_EXPORT Permissions
{
public:
    enum class Permission { Location, Microphone, Camera, Storage };

    enum class Status {
        Granted,
        Denied,            // refused; asking again may help
        PermanentlyDenied, // refused for good; only the system settings can change it
        Restricted,        // not available on this device
    };

    virtual ~Permissions();

    virtual Status check(Permission permission) = 0;
    // Asks the user where the system asks; answers with the status afterwards.
    virtual QCoro::Task<Status> request(Permission permission) = 0;
    // Opens the application's page of the system settings; true when it opened.
    virtual bool openAppSettings() = 0;
};

} // namespace platform
