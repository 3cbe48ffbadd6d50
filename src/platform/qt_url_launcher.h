#pragma once

#include "platform/url_launcher.h"

#include <QStringList>
#include <functional>

namespace platform {

// Hands allowed addresses to QDesktopServices: http and https with a host, mailto, tel made
// of digits (with an optional leading "+"), and file addresses of existing files inside the
// application's own folders that are not programs or scripts.
class NORVANE_PLATFORM_EXPORT QtUrlLauncher : public UrlLauncher
{
public:
    // ownFolders gives the folders whose files may be opened (asked at each check).
    explicit QtUrlLauncher(std::function<QStringList()> ownFolders = {});

    bool canOpen(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;

private:
    std::function<QStringList()> m_ownFolders;
};

} // namespace platform
