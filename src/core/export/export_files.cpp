#include "core/export/export_files.h"

#include "core/app_error.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "platform/platform.h"

#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <qcoro/qcorofuture.h>

namespace export_files {

QCoro::Task<QByteArray> buildOffThread(std::function<QByteArray()> build)
{
    struct Built
    {
        QByteArray bytes;
        std::exception_ptr error;
    };
    QFuture<Built> running = QtConcurrent::run([build = std::move(build)] {
        Built built;
        try {
            built.bytes = build();
        } catch (...) {
            built.error = std::current_exception();
        }
        return built;
    });
    const Built built = co_await running;
    if (built.error)
        std::rethrow_exception(built.error);
    co_return built.bytes;
}

QCoro::Task<platform::FileSaver::SaveResult> saveToDownloads(QString fileName, QByteArray bytes)
{
    const auto keepBoth = platform::FileSaver::IfExists::KeepBoth;
    platform::FileSaver::SaveResult saved =
        co_await platform::fileSaver().saveToDownloads(fileName, bytes, keepBoth);
    if (!saved.ok)
        throw AppError(saved.error.isEmpty() ? QStringLiteral("Could not save the file")
                                             : saved.error);
    co_return saved;
}

QCoro::Task<QString> saveDownloadAndOpen(QWidget *context, QString fileName, QByteArray bytes)
{
    const QPointer<QWidget> screen(context);
    const platform::FileSaver::SaveResult saved =
        co_await saveToDownloads(platform::plainFileName(fileName), bytes);
    document_opener::openSavedDocument(saved.path);
    if (screen)
        SnackBar::show(screen, QStringLiteral("Downloaded: ") + saved.path);
    co_return saved.path;
}

} // namespace export_files
