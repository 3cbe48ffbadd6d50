#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace platform {

// Writing files: the user's Downloads folder, a save dialog, the application's private
// temporary folder, and opening a file with the system's default application.
// Coroutines take their arguments by value, so that they outlive the caller's temporaries.
class NORVANE_PLATFORM_EXPORT FileSaver
{
public:
    struct SaveResult
    {
        bool ok = false;
        bool cancelled = false; // the user closed the save dialog; nothing was written
        QString path;           // the file written, when ok
        QString error;          // why it failed, otherwise
    };

    // What happens when a file of the same name is already there.
    enum class IfExists {
        KeepBoth, // the new file gets a free name: "report (1).xlsx", "report (2).xlsx", ...
        Replace,  // the old file is replaced
    };

    enum class OpenResult {
        Opened,
        NoApplication, // the system has no application for it
        Failed,        // missing file or another failure
    };

    virtual ~FileSaver();

    // The Downloads folder; the documents folder when the system reports none.
    virtual QString downloadsFolder() const = 0;
    virtual QString documentsFolder() const = 0;
    // A folder private to this run of the application (created on first use, removed at exit).
    virtual QString temporaryFolder() const = 0;

    // Asks the user where to save, starting with suggestedName (reduced to a plain file name);
    // extensions ("xlsx", "pdf") limit the choice, empty allows any type.
    virtual QCoro::Task<SaveResult> saveWithDialog(QString suggestedName, QByteArray bytes,
                                                   QStringList extensions = {}) = 0;
    // Writes into downloadsFolder() under plainFileName(fileName).
    virtual QCoro::Task<SaveResult> saveToDownloads(QString fileName, QByteArray bytes,
                                                    IfExists ifExists = IfExists::KeepBoth) = 0;
    // Moves a finished file (a large export written to disk as it was made) into
    // downloadsFolder() under plainFileName(fileName), as saveToDownloads names it, without
    // reading it into memory. The finished file is gone afterwards, whether or not it moved.
    virtual QCoro::Task<SaveResult> moveToDownloads(QString fileName, QString finishedPath,
                                                    IfExists ifExists = IfExists::KeepBoth) = 0;
    // Writes into temporaryFolder() under plainFileName(fileName), replacing a file of that name.
    virtual QCoro::Task<SaveResult> saveToTemporary(QString fileName, QByteArray bytes) = 0;
    // Moves a finished file into temporaryFolder() under plainFileName(fileName), replacing a
    // file of that name, without reading it into memory; the finished file is gone afterwards.
    virtual QCoro::Task<SaveResult> moveToTemporary(QString fileName, QString finishedPath) = 0;

    // Opens the file with the system's default application.
    virtual OpenResult openFile(const QString &path) = 0;
};

// The name reduced to a plain, safe file name: the part after the last "/" or "\", without
// control characters, with characters that file systems refuse (<>:"|?*) replaced by "_",
// without leading or trailing blanks and dots, not a reserved device name, at most 180
// characters. fallback when nothing is left.
NORVANE_PLATFORM_EXPORT QString plainFileName(const QString &name,
                                              const QString &fallback = QStringLiteral("download"));

// Moves the finished file at finishedPath into folder under plainFileName(fileName) as the
// savers name it (a free name taken as it lands for KeepBoth), renamed or else copied a block
// at a time, never read into memory; the finished file is gone afterwards.
NORVANE_PLATFORM_EXPORT FileSaver::SaveResult moveFileInto(const QString &folder,
                                                           const QString &fileName,
                                                           const QString &finishedPath,
                                                           FileSaver::IfExists ifExists);

// A path in folder for fileName that does not exist yet: fileName itself, else
// "name (1).ext", "name (2).ext", ...
NORVANE_PLATFORM_EXPORT QString uniqueFilePath(const QString &folder, const QString &fileName);

} // namespace platform
