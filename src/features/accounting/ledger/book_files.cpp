/*
 * Puts finished exports into the documents folder and opens them. Bytes made in memory go through
 * saveToDocuments, a file already on disk through moveToDocuments; both throw, and their callers
 * here turn the AppError into a snack bar and an empty path. The two coroutines await the slow
 * building or writing off the UI thread, then save, report and open. An empty path means nothing
 * was saved, while a file that was saved but would not open still returns its path.
 */
#include "features/accounting/ledger/book_files.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace book_files {

QString saveToDocuments(const QString &fileName, const QByteArray &bytes)
{
    const QString folder = platform::fileSaver().documentsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw AppError(QStringLiteral("The documents folder cannot be used."));
    const QString name = platform::plainFileName(fileName, QStringLiteral("book"));
    // NewOnly: a name taken between the look-up and the write is passed over, never replaced.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The name is looked up afresh on each try, since another program may take it before the
        // open below. The next look-up then sees that file and gives another name; after 20 tries
        // the function gives up.
        const QString path = platform::uniqueFilePath(folder, name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // With no file at the path, the open failed for some other cause, and trying another
            // name would not help.
            if (QFile::exists(path))
                continue;
            throw AppError(QStringLiteral("Could not write ") + name + QStringLiteral(": ") +
                           file.errorString());
        }
        // flush is checked as well because write may only fill QFile's buffer, so a full disk can
        // first show up here. The error text is taken before close and remove can change it, and
        // the partial file is deleted.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString why = file.errorString();
            file.close();
            file.remove();
            throw AppError(QStringLiteral("Could not write ") + name + QStringLiteral(": ") + why);
        }
        file.close();
        return path;
    }
    throw AppError(QStringLiteral("Could not find a free name for ") + name);
}

QString moveToDocuments(const QString &fileName, const QString &finishedPath)
{
    const QString folder = platform::fileSaver().documentsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        QFile::remove(finishedPath);
        throw AppError(QStringLiteral("The documents folder cannot be used."));
    }
    // A free name is claimed as it lands, so a file already there is never replaced.
    const platform::FileSaver::SaveResult moved =
        platform::moveFileInto(folder, platform::plainFileName(fileName, QStringLiteral("book")),
                               finishedPath, platform::FileSaver::IfExists::KeepBoth);
    if (!moved.ok)
        throw AppError(moved.error);
    return moved.path;
}

void reportFailure(QWidget *context, const QString &text)
{
    if (context)
        SnackBar::show(context, text, SnackBar::Kind::Error);
}

namespace {

// Opens the file saved at path; a failure to open is told over context.
QString opened(QWidget *context, const QString &path)
{
    if (document_opener::openSavedDocument(path) != document_opener::Result::Opened)
        reportFailure(context, QStringLiteral("Saved to ") + path +
                                   QStringLiteral(", but it could not be opened."));
    return path;
}

} // namespace

QString saveAndOpen(QWidget *context, const QString &fileName, const QByteArray &bytes)
{
    QString path;
    try {
        path = saveToDocuments(fileName, bytes);
    } catch (const AppError &e) {
        reportFailure(context, e.message());
        return {};
    }
    return opened(context, path);
}

QCoro::Task<QString> buildSaveAndOpen(QWidget *context, QString fileName,
                                      std::function<QByteArray()> build, QString buildFailure)
{
    // The widget can be destroyed while the task is awaited. The QPointer is then null, so the
    // file is still saved and opened but no snack bar is shown.
    const QPointer<QWidget> screen(context);
    QByteArray bytes;
    bool built = false;
    try {
        auto task = export_files::buildOffThread(std::move(build));
        const QByteArray made = co_await std::move(task);
        bytes = made;
        built = true;
    } catch (const std::exception &) {
    }
    if (!built) {
        reportFailure(screen, buildFailure);
        co_return QString();
    }
    co_return saveAndOpen(screen, fileName, bytes);
}

QCoro::Task<QString> writeSaveAndOpen(QWidget *context, QString fileName,
                                      std::function<void(QString)> write, QString buildFailure)
{
    const QPointer<QWidget> screen(context);
    QString finished;
    try {
        auto task = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
        finished = co_await std::move(task);
    } catch (const std::exception &) {
        finished.clear();
    }
    // An empty path stands for a thrown failure as well as for a task that returned none.
    if (finished.isEmpty()) {
        reportFailure(screen, buildFailure);
        co_return QString();
    }
    QString path;
    try {
        path = moveToDocuments(fileName, finished);
    } catch (const AppError &e) {
        reportFailure(screen, e.message());
        co_return QString();
    }
    co_return opened(screen, path);
}

} // namespace book_files
