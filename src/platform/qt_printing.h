#pragma once

#include "platform/printing.h"

#include <QPointer>

class QWidget;

namespace platform {

// Printing through QPrintDialog (pages drawn from QPdfDocument), preview in a QPdfView
// dialog; sharing a PDF saves it with the save dialog of the registered FileSaver.
class NORVANE_PLATFORM_EXPORT QtPrinting : public Printing
{
public:
    explicit QtPrinting(QWidget *dialogParent = nullptr);

    QCoro::Task<Result> printPdf(QByteArray pdf, QString jobName) override;
    QCoro::Task<Result> previewPdf(QByteArray pdf, QString title) override;
    QCoro::Task<FileSaver::SaveResult> sharePdf(QByteArray pdf, QString fileName) override;

private:
    QPointer<QWidget> m_dialogParent;
};

} // namespace platform
