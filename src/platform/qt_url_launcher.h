#pragma once

#include "platform/url_launcher.h"

#include <QStringList>
#include <functional>

namespace platform {

// Hands allowed addresses to QDesktopServices: http and https with a host, mailto, tel made
// of digits (with an optional leading "+"), and file addresses of existing files inside the
// application's own folders that are not programs or scripts. A "mailto:" address is not
// handed over when the system names no mail program for it (the opener would fail unseen).
class NORVANE_PLATFORM_EXPORT QtUrlLauncher : public UrlLauncher
{
public:
    // ownFolders gives the folders whose files may be opened (asked at each check);
    // noMailProgram tells whether the system is known to have no program for "mailto:".
    explicit QtUrlLauncher(std::function<QStringList()> ownFolders = {},
                           std::function<bool()> noMailProgram = systemHasNoMailProgram);

    // True only when the system says it has no program for "mailto:" addresses (on Linux and
    // the BSDs outside a sandbox: xdg-mime names none); false when it has one or cannot tell.
    static bool systemHasNoMailProgram();

    bool canOpen(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;

private:
    std::function<QStringList()> m_ownFolders;
    std::function<bool()> m_noMailProgram;
};

} // namespace platform
