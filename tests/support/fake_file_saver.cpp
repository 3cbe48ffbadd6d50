/*
 * Carries out saves on real files in folders under one temporary directory, so a test can check
 * the written file as well as the call. The saving methods fill a Save and pass it to record()
 * when they hold bytes, or to recordMove() when they hold the path of a finished file. Both let a
 * scripted failure win, otherwise leave the file work to QtFileSaver, and then append the Save
 * with its outcome to saves.
 */
#include "support/fake_file_saver.h"

#include "platform/qt_file_saver.h"

#include <QDir>
#include <QFile>

namespace norvane::test {

FakeFileSaver::FakeFileSaver()
{
    // These names must match the literals in the folder accessors below, which return paths
    // without creating anything.
    for (const char *sub : {"downloads", "documents", "temporary", "dialog"})
        QDir(m_root.path()).mkpath(QLatin1String(sub));
}

QString FakeFileSaver::dialogFolder() const
{
    return m_root.filePath(QStringLiteral("dialog"));
}
QString FakeFileSaver::downloadsFolder() const
{
    return m_root.filePath(QStringLiteral("downloads"));
}
QString FakeFileSaver::documentsFolder() const
{
    return m_root.filePath(QStringLiteral("documents"));
}
QString FakeFileSaver::temporaryFolder() const
{
    return m_root.filePath(QStringLiteral("temporary"));
}

// Works on its own copy of save, so the result is filled in before the copy is appended and failed
// or cancelled saves are recorded too. With both failure and cancelDialog set, a dialog save
// reports the error and is not marked cancelled.
FakeFileSaver::SaveResult FakeFileSaver::record(Save save, const QString &folder)
{
    if (!failure.isEmpty()) {
        save.result.error = failure;
    } else if (save.kind == Save::Kind::Dialog && cancelDialog) {
        save.result.cancelled = true;
    } else {
        // Dialog and temporary saves overwrite. Their recorded ifExists still shows the KeepBoth
        // default, because the mode used is not written back.
        const IfExists mode =
            save.kind == Save::Kind::Downloads ? save.ifExists : IfExists::Replace;
        save.result = platform::QtFileSaver::writeInto(folder, save.fileName, save.bytes, mode);
    }
    saves << save;
    return save.result;
}

QCoro::Task<FakeFileSaver::SaveResult>
FakeFileSaver::saveWithDialog(QString suggestedName, QByteArray bytes, QStringList extensions)
{
    Save save;
    save.kind = Save::Kind::Dialog;
    save.fileName = suggestedName;
    save.bytes = bytes;
    save.extensions = extensions;
    co_return record(save, dialogFolder());
}

QCoro::Task<FakeFileSaver::SaveResult>
FakeFileSaver::saveToDownloads(QString fileName, QByteArray bytes, IfExists ifExists)
{
    Save save;
    save.kind = Save::Kind::Downloads;
    save.fileName = fileName;
    save.bytes = bytes;
    save.ifExists = ifExists;
    co_return record(save, downloadsFolder());
}

FakeFileSaver::SaveResult FakeFileSaver::recordMove(Save save, const QString &folder,
                                                    const QString &finishedPath)
{
    save.moved = true;
    QFile finished(finishedPath);
    // The bytes have to be read before the file is moved or removed; if it cannot be opened, they
    // stay empty in the record.
    if (finished.open(QIODevice::ReadOnly))
        save.bytes = finished.readAll();
    // Closed first, since Windows does not remove or rename a file that is still open.
    finished.close();
    if (!failure.isEmpty()) {
        // A scripted failure still consumes the finished file, so the caller finds nothing left at
        // finishedPath.
        QFile::remove(finishedPath);
        save.result.error = failure;
    } else {
        save.result =
            platform::QtFileSaver::moveInto(folder, save.fileName, finishedPath, save.ifExists);
    }
    saves << save;
    return save.result;
}

QCoro::Task<FakeFileSaver::SaveResult>
FakeFileSaver::moveToDownloads(QString fileName, QString finishedPath, IfExists ifExists)
{
    Save save;
    save.kind = Save::Kind::Downloads;
    save.fileName = fileName;
    save.ifExists = ifExists;
    co_return recordMove(save, downloadsFolder(), finishedPath);
}

QCoro::Task<FakeFileSaver::SaveResult> FakeFileSaver::saveToTemporary(QString fileName,
                                                                      QByteArray bytes)
{
    Save save;
    save.kind = Save::Kind::Temporary;
    save.fileName = fileName;
    save.bytes = bytes;
    co_return record(save, temporaryFolder());
}

QCoro::Task<FakeFileSaver::SaveResult> FakeFileSaver::moveToTemporary(QString fileName,
                                                                      QString finishedPath)
{
    Save save;
    save.kind = Save::Kind::Temporary;
    save.fileName = fileName;
    // Needed because recordMove() passes ifExists on as it stands, and the default would be
    // KeepBoth.
    save.ifExists = IfExists::Replace;
    co_return recordMove(save, temporaryFolder(), finishedPath);
}

FakeFileSaver::OpenResult FakeFileSaver::openFile(const QString &path)
{
    openedFiles << path;
    return openResult;
}

} // namespace norvane::test
