/*
 * Checks a file name, has the platform saver put the file into Downloads, then opens the result
 * and confirms it on screen. saveIntoDownloads does this for bytes in memory and saveFinished for
 * a file already on disk. Both end in handOver, which turns a failed save into an AppError before
 * anything is opened or shown.
 */
#include "core/export/bytes_file_saver.h"

#include "core/app_error.h"
#include "core/utils/document_opener.h"
#include "core/widgets/snack_bar.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {

void checkName(const QString &fileName)
{
    if (!IOBytesFileSaver::isBareFileName(fileName))
        throw AppError(QStringLiteral("Could not save \"%1\": not a plain file name.")
                           .arg(fileName.simplified()));
}

QString handOver(const QPointer<QWidget> &screen, const platform::FileSaver::SaveResult &saved,
                 const QString &savedText)
{
    if (!saved.ok)
        throw AppError(saved.error.isEmpty() ? QStringLiteral("Could not save the file")
                                             : saved.error);
    document_opener::openSavedDocument(saved.path);
    // The screen may have closed during the save; the file is opened all the same and just the
    // notice is dropped.
    if (screen)
        SnackBar::show(screen, savedText + saved.path);
    return saved.path;
}

// The parameters are taken by value because a coroutine keeps them in its frame across co_await,
// where references to a caller's temporaries could dangle.
QCoro::Task<QString> saveIntoDownloads(QPointer<QWidget> screen, QByteArray bytes, QString fileName,
                                       QString savedText)
{
    checkName(fileName);
    const platform::FileSaver::SaveResult saved = co_await platform::fileSaver().saveToDownloads(
        fileName, bytes, platform::FileSaver::IfExists::KeepBoth);
    co_return handOver(screen, saved, savedText);
}

} // namespace

BytesFileSaver::~BytesFileSaver() = default;

bool IOBytesFileSaver::isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    }
    // Refuses ".notes", "report." and " a.pdf", while "a.b.pdf" passes. front() and back() need a
    // non-empty name, which the first test ensures.
    const auto edge = [](QChar c) { return c.isSpace() || c == u'.'; };
    return !edge(name.front()) && !edge(name.back());
}

QCoro::Task<QString> IOBytesFileSaver::save(QWidget *context, QByteArray bytes, QString fileName)
{
    // The saver holds no state: the work does not depend on this object staying alive.
    return saveIntoDownloads(QPointer<QWidget>(context), std::move(bytes), std::move(fileName),
                             QStringLiteral("Downloaded: "));
}

namespace bytes_file_saver_io {

std::unique_ptr<BytesFileSaver> getBytesFileSaver()
{
    return std::make_unique<IOBytesFileSaver>();
}

QCoro::Task<QString> saveWithMessage(QWidget *context, QByteArray bytes, QString fileName,
                                     QString savedText)
{
    return saveIntoDownloads(QPointer<QWidget>(context), std::move(bytes), std::move(fileName),
                             std::move(savedText));
}

QCoro::Task<QString> saveFinished(QWidget *context, QString finishedPath, QString fileName)
{
    const QPointer<QWidget> screen(context);
    try {
        checkName(fileName);
    } catch (...) {
        // A refused name still uses up the finished file, so it does not stay behind in its
        // temporary place.
        QFile::remove(finishedPath);
        throw;
    }
    const platform::FileSaver::SaveResult saved = co_await platform::fileSaver().moveToDownloads(
        fileName, finishedPath, platform::FileSaver::IfExists::KeepBoth);
    co_return handOver(screen, saved, QStringLiteral("Downloaded: "));
}

} // namespace bytes_file_saver_io
