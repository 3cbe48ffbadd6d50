#pragma once

#include "platform/platform_export.h"

#include <QUrl>

namespace platform {

// Opening addresses in other applications: web pages, e-mail, phone calls and files the
// application wrote. Anything else is refused.
class NORVANE_PLATFORM_EXPORT UrlLauncher
{
public:
    virtual ~UrlLauncher();

    // Whether url is allowed and could be handed to the system.
    virtual bool canOpen(const QUrl &url) const = 0;
    // Hands url to the system; false when refused or when the system could not open it.
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace platform
