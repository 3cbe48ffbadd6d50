/*
 * Records the text or files shared and derives the answer from failure alone.
 */
#include "support/fake_sharing.h"

namespace norvane::test {
namespace {

// An empty failure means success with the given method; otherwise the method is None and failure
// becomes the error. The share is recorded in both cases.
platform::Sharing::Result answer(const QString &failure, platform::Sharing::Method method)
{
    platform::Sharing::Result r;
    r.ok = failure.isEmpty();
    r.method = r.ok ? method : platform::Sharing::Method::None;
    r.error = failure;
    return r;
}

} // namespace

QCoro::Task<FakeSharing::Result> FakeSharing::shareText(QString text, QString subject)
{
    texts << Share{text, subject, {}};
    co_return answer(failure, Method::CopiedToClipboard);
}

QCoro::Task<FakeSharing::Result> FakeSharing::shareFiles(QStringList paths, QString text)
{
    files << Share{text, {}, paths};
    co_return answer(failure, Method::OpenedFolder);
}

} // namespace norvane::test
