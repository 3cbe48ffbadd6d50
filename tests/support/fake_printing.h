#pragma once

#include "platform/printing.h"

#include <QList>

namespace norvane::test {

// Records documents sent to print, preview and share. Printing and preview answer with
// printResult / previewResult; sharing saves through the registered FileSaver (the fake's
// save dialog), as the desktop printing does.
class FakePrinting : public platform::Printing
{
public:
    struct Document
    {
        QByteArray pdf;
        QString name; // job name, preview title or file name
    };

    Result printResult = done();
    Result previewResult = done();

    QList<Document> printed;
    QList<Document> previewed;
    QList<Document> shared;

    static Result done();

    QCoro::Task<Result> printPdf(QByteArray pdf, QString jobName) override;
    QCoro::Task<Result> previewPdf(QByteArray pdf, QString title) override;
    QCoro::Task<platform::FileSaver::SaveResult> sharePdf(QByteArray pdf,
                                                          QString fileName) override;
};

} // namespace norvane::test
