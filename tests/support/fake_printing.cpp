/*
 * Records each document before answering. Print and preview return scripted results, while sharing
 * depends on whichever file saver is registered at that moment.
 */
#include "support/fake_printing.h"

#include "platform/platform.h"

namespace norvane::test {

FakePrinting::Result FakePrinting::done()
{
    Result r;
    r.ok = true;
    return r;
}

QCoro::Task<FakePrinting::Result> FakePrinting::printPdf(QByteArray pdf, QString jobName)
{
    printed << Document{pdf, jobName};
    co_return printResult;
}

QCoro::Task<FakePrinting::Result> FakePrinting::previewPdf(QByteArray pdf, QString title)
{
    previewed << Document{pdf, title};
    co_return previewResult;
}

QCoro::Task<platform::FileSaver::SaveResult> FakePrinting::sharePdf(QByteArray pdf,
                                                                    QString fileName)
{
    // Recorded before the save is awaited, so a cancelled or failed save still appears in shared.
    // With FakeFileSaver registered, it also appears there as a Dialog save with the extension
    // "pdf".
    shared << Document{pdf, fileName};
    const QStringList types(QStringLiteral("pdf"));
    co_return co_await platform::fileSaver().saveWithDialog(fileName, pdf, types);
}

} // namespace norvane::test
