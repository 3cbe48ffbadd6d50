#pragma once

#include "platform/file_saver.h"
#include "platform/platform_export.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace platform {

// Printing, previewing and handing on PDF documents held in memory.
class NORVANE_PLATFORM_EXPORT Printing
{
public:
    struct Result
    {
        bool ok = false;
        bool cancelled = false; // the user closed the dialog
        QString error;
    };

    virtual ~Printing();

    // Opens the print dialog and prints every page of pdf; jobName names the print job.
    virtual QCoro::Task<Result> printPdf(QByteArray pdf, QString jobName) = 0;
    // Shows pdf in a preview dialog; completes when the dialog is closed.
    virtual QCoro::Task<Result> previewPdf(QByteArray pdf, QString title) = 0;
    // Hands pdf on under fileName; on the desktop the user saves it with the save dialog.
    virtual QCoro::Task<FileSaver::SaveResult> sharePdf(QByteArray pdf, QString fileName) = 0;
};

} // namespace platform
