/*
 * Answers openUrl from m_rules and files the address under opened or refused, so a test can read
 * both afterwards.
 */
#include "support/fake_url_launcher.h"

#include "platform/file_saver.h"
#include "platform/platform.h"

#include <stdexcept>

namespace norvane::test {

FakeUrlLauncher::FakeUrlLauncher()
    : m_rules([]() -> QStringList {
          try {
              const platform::FileSaver &saver = platform::fileSaver();
              return {saver.downloadsFolder(), saver.documentsFolder(), saver.temporaryFolder()};
          } catch (const std::logic_error &) {
              // A std::logic_error during the lookup yields an empty folder list instead of
              // escaping.
              return {};
          }
      })
{}

bool FakeUrlLauncher::canOpen(const QUrl &url) const
{
    return m_rules.canOpen(url);
}

bool FakeUrlLauncher::openUrl(const QUrl &url)
{
    if (!canOpen(url)) {
        refused << url;
        return false;
    }
    opened << url;
    // The address is listed as opened even when openResult is false.
    return openResult;
}

} // namespace norvane::test
