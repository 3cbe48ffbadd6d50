#pragma once

#include "platform/qt_url_launcher.h"

#include <QList>

namespace norvane::test {

// Applies the real allow-list (local files: the registered FileSaver's folders) and records
// what would have been opened or refused; nothing reaches the system.
class FakeUrlLauncher : public platform::UrlLauncher
{
public:
    FakeUrlLauncher();

    bool openResult = true; // the system's answer for an allowed address
    QList<QUrl> opened;
    QList<QUrl> refused;

    bool canOpen(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;

private:
    platform::QtUrlLauncher m_rules;
};

} // namespace norvane::test
