/*
 * Carries an export from a build function to a file in Downloads. Content held in memory goes
 * through buildOffThread and then saveToDownloads or saveDownloadAndOpen; a large file goes
 * through writeOffThread, whose returned path is passed on to moveToDownloads. Worker errors and
 * failed saves alike reach the awaiting caller as exceptions.
 */
#include "core/export/export_files.h"

#include "core/app_error.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <qcoro/qcorofuture.h>

namespace export_files {

QCoro::Task<QByteArray> buildOffThread(std::function<QByteArray()> build)
{
    // The error travels inside the result as an exception_ptr, so the caller catches the original
    // type, such as AppError. Left to escape the worker function, it would arrive wrapped by
    // QtConcurrent as a QUnhandledException.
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

namespace {

QCoro::Task<platform::FileSaver::SaveResult>
saveInto(QString fileName, QByteArray bytes, platform::FileSaver::IfExists ifExists)
{
    platform::FileSaver::SaveResult saved =
        co_await platform::fileSaver().saveToDownloads(fileName, bytes, ifExists);
    if (!saved.ok)
        throw AppError(saved.error.isEmpty() ? QStringLiteral("Could not save the file")
                                             : saved.error);
    co_return saved;
}

} // namespace

QCoro::Task<platform::FileSaver::SaveResult> saveToDownloads(QString fileName, QByteArray bytes)
{
    co_return co_await saveInto(fileName, bytes, platform::FileSaver::IfExists::KeepBoth);
}

QString finishedFilePath(const QString &extension)
{
    const QString folder = platform::fileSaver().temporaryFolder();
    // The empty case needs its own test, because an empty path given to QDir means the current
    // directory.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw AppError(QStringLiteral("Could not save the file"));
    // A random name keeps exports that run at the same time apart. The extension comes without its
    // dot: "xlsx" gives 32 hex digits followed by ".xlsx".
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('.') +
                                 extension);
}

QCoro::Task<QString> writeOffThread(QString extension, std::function<void(QString)> write)
{
    // Chosen before the worker starts, so a missing temporary folder fails before any work is
    // done.
    const QString finished = finishedFilePath(extension);
    // Wraps write as a build function to reuse the error passing of buildOffThread; the empty
    // bytes it returns are ignored.
    std::function<QByteArray()> build = [write = std::move(write), finished] {
        try {
            write(finished);
        } catch (...) {
            // The caller never learns the path when write throws, so a partly written file has to
            // be removed here.
            QFile::remove(finished);
            throw;
        }
        return QByteArray();
    };
    auto building = buildOffThread(std::move(build));
    co_await std::move(building);
    co_return finished;
}

QCoro::Task<platform::FileSaver::SaveResult> moveToDownloads(QString fileName, QString finishedPath)
{
    platform::FileSaver::SaveResult saved = co_await platform::fileSaver().moveToDownloads(
        fileName, finishedPath, platform::FileSaver::IfExists::KeepBoth);
    if (!saved.ok)
        throw AppError(saved.error.isEmpty() ? QStringLiteral("Could not save the file")
                                             : saved.error);
    co_return saved;
}

QCoro::Task<QString> saveDownloadAndOpen(QWidget *context, QString fileName, QByteArray bytes,
                                         platform::FileSaver::IfExists ifExists)
{
    // Guards against the calling screen being closed while the save is awaited.
    const QPointer<QWidget> screen(context);
    const platform::FileSaver::SaveResult saved =
        co_await saveInto(platform::plainFileName(fileName), bytes, ifExists);
    document_opener::openSavedDocument(saved.path);
    if (screen)
        SnackBar::show(screen, QStringLiteral("Downloaded: ") + saved.path);
    co_return saved.path;
}

} // namespace export_files
