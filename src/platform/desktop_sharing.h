#pragma once

#include "platform/sharing.h"

namespace platform {

// Sharing on the desktop, which has no share sheet: text goes to the clipboard for the user
// to paste where they want it (a subject has nowhere to go and is dropped); files are shown
// in their folder in the file manager.
class NORVANE_PLATFORM_EXPORT DesktopSharing : public Sharing
{
public:
    QCoro::Task<Result> shareText(QString text, QString subject = {}) override;
    QCoro::Task<Result> shareFiles(QStringList paths, QString text = {}) override;
};

} // namespace platform
