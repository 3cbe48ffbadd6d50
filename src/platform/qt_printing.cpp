/*
 * Prints and previews PDFs held in memory, and shares them through the registered file saver.
 * printPdf and previewPdf first await load, which parses the bytes into a LoadedPdf; this has to
 * outlive whatever draws from its document. Each then opens a dialog and suspends until it is
 * finished. Printing goes on to render one page at a time to an image and paint it, and failures
 * are returned as text in the Result.
 */
#include "platform/qt_printing.h"

#include "platform/platform.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace platform {
namespace {

// A PDF held in memory and the document reading it.
struct LoadedPdf
{
    // The order of the members matters: buffer points at bytes and document reads through buffer.
    // Destruction runs in reverse, so the document goes before the data it reads.
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;

    explicit LoadedPdf(QByteArray pdf) : bytes(std::move(pdf)), buffer(&bytes) {}
};

QCoro::Task<bool> load(LoadedPdf &pdf)
{
    if (pdf.bytes.isEmpty() || !pdf.buffer.open(QIODevice::ReadOnly))
        co_return false;
    pdf.document.load(&pdf.buffer);
    // The status is tested before each wait, so a document that is ready when load() returns is
    // not waited for, and a change to some other state is not taken for the end.
    while (pdf.document.status() == QPdfDocument::Status::Loading)
        co_await qCoro(&pdf.document, &QPdfDocument::statusChanged);
    // A document without pages counts as unreadable. The callers rely on this: their page ranges
    // start at 1 and need pages to be at least 1.
    co_return pdf.document.status() == QPdfDocument::Status::Ready &&pdf.document.pageCount() > 0;
}

Printing::Result failed(const QString &error)
{
    Printing::Result r;
    r.error = error;
    return r;
}

const QString kUnreadable = QStringLiteral("The document could not be read.");

} // namespace

QtPrinting::QtPrinting(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

QCoro::Task<Printing::Result> QtPrinting::printPdf(QByteArray pdf, QString jobName)
{
    auto loaded = std::make_unique<LoadedPdf>(std::move(pdf));
    auto loading = load(*loaded);
    if (!co_await std::move(loading))
        co_return failed(kUnreadable);
    QPdfDocument &document = loaded->document;
    const int pages = document.pageCount();

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFromTo(1, pages);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), m_dialogParent);
    dialog->setMinMax(1, pages);
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    // Cancelling is reported by its own flag and sets no error text.
    if (answer != QDialog::Accepted) {
        Result cancelled;
        cancelled.cancelled = true;
        co_return cancelled;
    }

    // The dialog counts pages from 1 and QPdfDocument from 0. Of 10 pages, 3 to 5 gives first 2
    // and last 4; 8 to 20 is cut to 7 and 9; a reversed 5 to 2 prints page 5 alone (4 and 4). A
    // fromPage of 0 means no range was set, and everything is printed.
    int first = 0;
    int last = pages - 1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::clamp(printer->fromPage(), 1, pages) - 1;
        last = std::clamp(printer->toPage() > 0 ? printer->toPage() : pages, first + 1, pages) - 1;
    }

    // Declared after the printer, so that on every way out the painter is destroyed while the
    // printer it paints on still exists.
    QPainter painter;
    if (!painter.begin(printer.get()))
        co_return failed(QStringLiteral("The printer could not be started."));
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first sheet, so a new one is asked for only from the
        // second page on.
        if (page > first && !printer->newPage()) {
            painter.end();
            co_return failed(QStringLiteral("The printer refused the next page."));
        }
        // The page scaled to fit the printable area, keeping its proportions.
        const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
        // The size in points serves only for its proportions. A page of 595 x 842 in an area of
        // 4760 x 7000 pixels grows by 8, the smaller of the two ratios, to 4760 x 6736.
        const QSizeF points = document.pagePointSize(page);
        QSize target = points.toSize();
        if (!points.isEmpty())
            target = points.scaled(QSizeF(area.size()), Qt::KeepAspectRatio).toSize();
        const QImage image = document.render(page, target);
        if (image.isNull()) {
            painter.end();
            co_return failed(QStringLiteral("Page %1 could not be drawn.").arg(page + 1));
        }
        // The painter's origin is the corner of the printable area, not of the paper, so no margin
        // is added here.
        painter.drawImage(QRect(QPoint(0, 0), target), image);
        // Let the window repaint between pages.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    if (!painter.end())
        co_return failed(QStringLiteral("The document could not be printed."));
    Result done;
    done.ok = true;
    co_return done;
}

QCoro::Task<Printing::Result> QtPrinting::previewPdf(QByteArray pdf, QString title)
{
    auto loaded = std::make_unique<LoadedPdf>(std::move(pdf));
    auto loading = load(*loaded);
    if (!co_await std::move(loading))
        co_return failed(kUnreadable);

    QPointer<QDialog> dialog = new QDialog(m_dialogParent);
    dialog->setWindowTitle(title);
    dialog->resize(820, 900);
    auto *layout = new QVBoxLayout(dialog);
    auto *view = new QPdfView(dialog);
    view->setObjectName(QStringLiteral("pdfPreview"));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(&loaded->document);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so pressing it ends the dialog and with it the wait
    // below.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->open();

    co_await qCoro(dialog.data(), &QDialog::finished);
    // The view is a child of the dialog and may be touched only while the dialog exists. The
    // deletion cannot be deferred, because loaded is freed when this coroutine returns.
    if (dialog) {
        view->setDocument(nullptr);
        delete dialog; // before the document it shows
    }
    Result done;
    done.ok = true;
    co_return done;
}

QCoro::Task<FileSaver::SaveResult> QtPrinting::sharePdf(QByteArray pdf, QString fileName)
{
    // Only the lookup is inside the try: fileSaver() throws when it has no saver to give, and that
    // becomes a plain error result.
    FileSaver *saver = nullptr;
    try {
        saver = &fileSaver();
    } catch (const std::logic_error &) {
        FileSaver::SaveResult r;
        r.error = QStringLiteral("Saving files is not available.");
        co_return r;
    }
    const QStringList types(QLatin1String("pdf"));
    co_return co_await saver->saveWithDialog(fileName, std::move(pdf), types);
}

} // namespace platform
