/*
 * Saves bytes held in memory, or a file already finished elsewhere, to the downloads folder, a
 * private temporary folder or a place the user picks. Apart from a path chosen in the dialog, file
 * names are cleaned by plainFileName first; writeInto and moveInto then either replace the target
 * or claim a free name by creating it. Downloads run one after another on a worker thread, while
 * dialog and temporary saves write on the calling thread. Failed file operations come back as a
 * SaveResult with an error text.
 */
#include "platform/qt_file_saver.h"

#include "platform/file_rules.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace platform {
namespace {

// File systems hold names of up to 255 bytes (UTF-8 on Linux); a saved name keeps room for a
// " (12)" of uniqueFilePath and the ".XXXXXX" of the temporary file it is written through.
constexpr int kMaxNameBytes = 255 - 16;

// Windows reserves these names whatever extension follows, so only the part before the first dot
// counts: "nul.tar.gz" gives NUL and is reserved.
bool isReservedDeviceName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList kNames{QStringLiteral("CON"), QStringLiteral("PRN"),
                                    QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (kNames.contains(base))
        return true;
    // "com1.txt" gives COM1 and matches; COM10 is too long and COM0 has a digit out of range.
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
}

// name cut to kMaxNameBytes of UTF-8 at a whole character (a letter with its marks), keeping a
// short extension.
QString shortened(const QString &name)
{
    // The limit is 239 bytes, not characters, so a name in a non-Latin script reaches it with
    // fewer letters.
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must not come first, or all of ".profile" would count as extension. A tail of more
    // than 16 characters, dot included, is treated as part of the stem and may be cut.
    const QString ext = (dot > 0 && name.size() - dot <= 16) ? name.mid(dot) : QString();
    const QString stem = ext.isEmpty() ? name : name.left(dot);
    // For 300 ASCII letters and ".pdf" this is 239 - 4 = 235, so 235 letters are kept. The limit
    // on the extension keeps room well above zero.
    const int room = kMaxNameBytes - int(ext.toUtf8().size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0;
    int bytes = 0;
    // end counts UTF-16 units and bytes counts UTF-8, both up to the last character that fitted.
    // With room for 235 bytes and a stem of two-byte letters, 117 letters take 234; the next would
    // make 236 and ends the loop.
    while (true) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        const int more = int(QStringView(stem).mid(end, next - end).toUtf8().size());
        if (bytes + more > room)
            break;
        bytes += more;
        end = next;
    }
    return stem.left(end) + ext;
}

FileSaver::SaveResult failed(const QString &error)
{
    FileSaver::SaveResult r;
    r.error = error;
    return r;
}

FileSaver::SaveResult written(const QString &path)
{
    FileSaver::SaveResult r;
    r.ok = true;
    r.path = path;
    return r;
}

// Writes the whole file or nothing: a temporary file renamed over the target.
FileSaver::SaveResult replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Comparing sizes catches a short write. Unless commit succeeds, the temporary file is dropped
    // and an existing target keeps its old contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return failed(QStringLiteral("Could not save %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return written(path);
}

// Puts the finished file at path, a name already ours (an empty claim or a file to replace):
// renamed over it on the same volume, else copied a block at a time through a temporary file
// renamed over it. The finished file stays where it was on failure.
bool placeFile(const QString &finished, const QString &path, QString &error)
{
    // The error_code overload reports failure without throwing. Any failed rename, not only one
    // across volumes, leads to the copy below.
    std::error_code renaming;
    std::filesystem::rename(std::filesystem::path(finished.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), renaming);
    if (!renaming)
        return true;
    QFile in(finished);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        // When in fails to open, out is never tried, so an open in means that the error belongs to
        // out.
        error = in.isOpen() ? out.errorString() : in.errorString();
        return false;
    }
    // Blocks of 1 MiB bound the memory used: a file of 2.5 MiB is read as 1, 1 and 0.5 MiB, and
    // then a read of 0 ends the loop.
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), kBlock);
        if (n < 0 || (n > 0 && out.write(block.constData(), n) != n)) {
            error = n < 0 ? in.errorString() : out.errorString();
            // Discards the partial copy, so whatever is at path stays as it was.
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    // Only here does the copy take the target's name. The source still exists afterwards; moveInto
    // deletes it.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

// Creates missing parent folders too. An empty result tells the caller that the folder cannot be
// used.
QString ensureFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return QDir::cleanPath(folder);
}

} // namespace

// Reduces any text to a single file name without folders. The fallback is returned as given,
// without passing through these steps.
QString plainFileName(const QString &name, const QString &fallback)
{
    QString s = name;
    // Both separators count on every system, so "a/b\c.txt" becomes "c.txt". A name ending in a
    // separator leaves nothing and gets the fallback.
    const qsizetype cut =
        std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        s = s.mid(cut + 1);

    static const QString kRefused = QStringLiteral("<>:\"|?*");
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue; // control characters and invisible direction marks
        out += kRefused.contains(c) ? QLatin1Char('_') : c;
    }
    // Trimming comes after the invisible characters are dropped, as they could otherwise shield a
    // space or dot at either end. Leading dots go too: " .report?.pdf. " ends up as "report_.pdf".
    const auto trimmable = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && trimmable(out.at(begin)))
        ++begin;
    while (end > begin && trimmable(out.at(end - 1)))
        --end;
    out = out.mid(begin, end - begin);

    if (out.isEmpty())
        return fallback;
    // The underscore is added before shortening so that it counts towards the byte limit.
    if (isReservedDeviceName(out))
        out.prepend(QLatin1Char('_'));
    return shortened(out);
}

// Only looks for a free name and does not reserve it. Another process may take the name before the
// caller does, so callers have to create the file with NewOnly.
QString uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(fileName);
    // Only the last suffix is split off: "data.tar.gz" becomes "data.tar (1).gz", then "data.tar
    // (2).gz".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    for (int i = 1;; ++i) {
        const QString name = suffix.isEmpty()
                                 ? QStringLiteral("%1 (%2)").arg(base).arg(i)
                                 : QStringLiteral("%1 (%2).%3").arg(base).arg(i).arg(suffix);
        candidate = dir.filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QtFileSaver::QtFileSaver(QWidget *dialogParent, Folders folders)
    : m_dialogParent(dialogParent), m_folders(std::move(folders))
{}

QtFileSaver::~QtFileSaver() = default;

// A configured folder wins over the system's, and documents serve when neither gives a path. The
// folder is not created here; ensureFolder does that on saving.
QString QtFileSaver::downloadsFolder() const
{
    const QString downloads =
        !m_folders.downloads.isEmpty()
            ? m_folders.downloads
            : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? documentsFolder() : QDir::cleanPath(downloads);
}

QString QtFileSaver::documentsFolder() const
{
    QString documents = !m_folders.documents.isEmpty()
                            ? m_folders.documents
                            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents folder the application's own data folder is used. If that is empty too,
    // the result is empty and ensureFolder refuses it.
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(documents);
}

QString QtFileSaver::temporaryFolder() const
{
    // Created on first use and then shared by later calls. A failed attempt is kept as well, so
    // the result stays empty instead of being tried again.
    if (!m_temporary) {
        const QString parent =
            !m_folders.temporaryParent.isEmpty() ? m_folders.temporaryParent : QDir::tempPath();
        // The application name becomes part of a path, so it is cleaned like any file name.
        QString app = plainFileName(QCoreApplication::applicationName(), QStringLiteral("norvane"));
        app.replace(QLatin1Char(' '), QLatin1Char('_'));
        // A fresh folder readable by this user only, removed when the application ends.
        m_temporary =
            std::make_unique<QTemporaryDir>(QDir(parent).filePath(app + QStringLiteral("-XXXXXX")));
    }
    return m_temporary->isValid() ? QDir::cleanPath(m_temporary->path()) : QString();
}

// Uses no member state, which lets saveToDownloads run it on the worker thread.
QtFileSaver::SaveResult QtFileSaver::writeInto(const QString &folder, const QString &fileName,
                                               const QByteArray &bytes, IfExists ifExists)
{
    const QString dir = ensureFolder(folder);
    if (dir.isEmpty())
        return failed(QStringLiteral("The folder %1 is not available.")
                          .arg(QDir::toNativeSeparators(folder)));
    const QString name = plainFileName(fileName);
    if (ifExists == IfExists::Replace)
        return replaceFile(QDir(dir).filePath(name), bytes);

    // NewOnly never overwrites a file that appeared after the name was chosen.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is searched afresh on each attempt, since the previous one was taken between
        // the check and the open.
        const QString path = uniqueFilePath(dir, name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means that the name was lost to someone else, so another is tried.
            // Any other reason, such as missing write permission, would fail again and ends the
            // save.
            if (QFileInfo::exists(path))
                continue;
            return failed(QStringLiteral("Could not save %1: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        // The flush brings out write errors, such as a full disk, while the partial file can still
        // be removed and the failure reported.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            // The text is copied first because closing and removing the file can reset it.
            const QString error = file.errorString();
            file.close();
            file.remove();
            return failed(
                QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
        }
        file.close();
        return written(path);
    }
    return failed(QStringLiteral("Could not find a free name for %1.").arg(name));
}

// Takes over finishedPath: the caller must not count on that file afterwards, even when the result
// is a failure.
QtFileSaver::SaveResult QtFileSaver::moveInto(const QString &folder, const QString &fileName,
                                              const QString &finishedPath, IfExists ifExists)
{
    // The finished file never outlives the move, whatever its end.
    const auto cleanUp = qScopeGuard([finishedPath] { QFile::remove(finishedPath); });
    // Checked before any name is claimed, so a missing source leaves no empty file behind.
    if (!QFileInfo(finishedPath).isFile())
        return failed(QStringLiteral("The file to save is missing."));
    const QString dir = ensureFolder(folder);
    if (dir.isEmpty())
        return failed(QStringLiteral("The folder %1 is not available.")
                          .arg(QDir::toNativeSeparators(folder)));
    const QString name = plainFileName(fileName);
    QString error;
    if (ifExists == IfExists::Replace) {
        const QString path = QDir(dir).filePath(name);
        // After a rename the guard finds nothing to remove; after a block copy it deletes the
        // source.
        if (!placeFile(finishedPath, path, error))
            return failed(
                QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
        return written(path);
    }
    // The free name is claimed by creating it, so a file that appeared meanwhile is never
    // replaced; the finished file then takes the claim's place.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = uniqueFilePath(dir, name);
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return failed(QStringLiteral("Could not save %1: %2")
                              .arg(QDir::toNativeSeparators(path), claim.errorString()));
        }
        // Closed before the move because Windows does not let an open file be replaced this way.
        claim.close();
        if (!placeFile(finishedPath, path, error)) {
            // Removes the empty claim, which would otherwise look like a saved file and use up the
            // name.
            QFile::remove(path);
            return failed(
                QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
        }
        return written(path);
    }
    return failed(QStringLiteral("Could not find a free name for %1.").arg(name));
}

QCoro::Task<FileSaver::SaveResult>
QtFileSaver::saveWithDialog(QString suggestedName, QByteArray bytes, QStringList extensions)
{
    // The dialog can be destroyed along with its parent while the coroutine is suspended; QPointer
    // then turns null, and the checks after the wait rely on that.
    QPointer<QFileDialog> dialog = new QFileDialog(m_dialogParent, QStringLiteral("Save as"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(files::nameFilters(extensions));
    // The first extension is added when the user types a name without one.
    if (!extensions.isEmpty())
        dialog->setDefaultSuffix(extensions.constFirst());
    dialog->setDirectory(downloadsFolder());
    dialog->selectFile(plainFileName(suggestedName));
    // Returns at once, unlike exec(), so the event loop keeps running while the coroutine waits
    // for finished.
    dialog->open();

    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    const QStringList chosen = dialog ? dialog->selectedFiles() : QStringList();
    // Deleted later, not at once, because the coroutine may be resuming from the dialog's own
    // signal.
    if (dialog)
        dialog->deleteLater();
    if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.constFirst().isEmpty()) {
        SaveResult cancelled;
        cancelled.cancelled = true;
        co_return cancelled;
    }
    // The user picked the place and confirmed any overwrite in the dialog.
    co_return replaceFile(chosen.constFirst(), bytes);
}

namespace {

// The one thread that writes downloads: a large file is written without holding up the UI
// thread, and saves still run one after another (a free name is taken before the next looks).
QThreadPool &downloadWriter()
{
    struct Writer : QThreadPool
    {
        Writer() { setMaxThreadCount(1); }
    };
    static Writer pool;
    return pool;
}

} // namespace

QCoro::Task<FileSaver::SaveResult> QtFileSaver::saveToDownloads(QString fileName, QByteArray bytes,
                                                                IfExists ifExists)
{
    // Read before the work is queued, so the worker gets a plain string and never touches this
    // object.
    const QString folder = downloadsFolder();
    // A QPromise cannot be copied. Sharing it keeps the task copyable and the promise alive until
    // the worker has finished.
    auto promise = std::make_shared<QPromise<SaveResult>>();
    QFuture<SaveResult> writing = promise->future();
    promise->start();
    downloadWriter().start([promise, folder, fileName, bytes, ifExists] {
        promise->addResult(writeInto(folder, fileName, bytes, ifExists));
        // Finishing completes the future and lets the coroutine continue, so the result has to be
        // added first.
        promise->finish();
    });
    const SaveResult saved = co_await writing;
    co_return saved;
}

QCoro::Task<FileSaver::SaveResult>
QtFileSaver::moveToDownloads(QString fileName, QString finishedPath, IfExists ifExists)
{
    const QString folder = downloadsFolder();
    auto promise = std::make_shared<QPromise<SaveResult>>();
    QFuture<SaveResult> moving = promise->future();
    promise->start();
    // Queued on the same single thread as saveToDownloads, so the two kinds of save do not compete
    // for a free name.
    downloadWriter().start([promise, folder, fileName, finishedPath, ifExists] {
        promise->addResult(moveInto(folder, fileName, finishedPath, ifExists));
        promise->finish();
    });
    const SaveResult saved = co_await moving;
    co_return saved;
}

// Replaces an earlier temporary file of the same name, so a path returned before may now show the
// new contents.
QCoro::Task<FileSaver::SaveResult> QtFileSaver::saveToTemporary(QString fileName, QByteArray bytes)
{
    const QString folder = temporaryFolder();
    if (folder.isEmpty())
        co_return failed(QStringLiteral("The temporary folder is not available."));
    co_return writeInto(folder, fileName, bytes, IfExists::Replace);
}

// Gives code without a QtFileSaver object the same move, including the removal of the finished
// file.
FileSaver::SaveResult moveFileInto(const QString &folder, const QString &fileName,
                                   const QString &finishedPath, FileSaver::IfExists ifExists)
{
    return QtFileSaver::moveInto(folder, fileName, finishedPath, ifExists);
}

QCoro::Task<FileSaver::SaveResult> QtFileSaver::moveToTemporary(QString fileName,
                                                                QString finishedPath)
{
    const QString folder = temporaryFolder();
    if (folder.isEmpty()) {
        // moveInto is not reached on this path, so its clean-up has to be done here.
        QFile::remove(finishedPath);
        co_return failed(QStringLiteral("The temporary folder is not available."));
    }
    co_return moveInto(folder, fileName, finishedPath, IfExists::Replace);
}

// Folders, missing files and whatever files::isExecutable reports are refused as Failed before the
// desktop is asked; NoApplication means that the desktop itself declined.
FileSaver::OpenResult QtFileSaver::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || files::isExecutable(path))
        return OpenResult::Failed;
    // The absolute path is needed because a file URL carries no working directory to resolve a
    // relative one against.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
               ? OpenResult::Opened
               : OpenResult::NoApplication;
}

} // namespace platform
