#pragma once

#include "platform/file_saver.h"

#include <QPointer>
#include <memory>

class QTemporaryDir;
class QWidget;

namespace platform {

// Saving files on the desktop: QStandardPaths folders, QFileDialog and QDesktopServices.
class NORVANE_PLATFORM_EXPORT QtFileSaver : public FileSaver
{
public:
    // Folders to use instead of the system's (tests); empty members use the system's.
    struct Folders
    {
        QString downloads;
        QString documents;
        QString temporaryParent; // the private temporary folder is made inside it
    };

    explicit QtFileSaver(QWidget *dialogParent = nullptr, Folders folders = {});
    ~QtFileSaver() override;

    QString downloadsFolder() const override;
    QString documentsFolder() const override;
    QString temporaryFolder() const override;

    QCoro::Task<SaveResult> saveWithDialog(QString suggestedName, QByteArray bytes,
                                           QStringList extensions = {}) override;
    // Written on a thread of its own, one save after another; resumes on the calling thread.
    QCoro::Task<SaveResult> saveToDownloads(QString fileName, QByteArray bytes,
                                            IfExists ifExists = IfExists::KeepBoth) override;
    // Moved on the thread that writes downloads.
    QCoro::Task<SaveResult> moveToDownloads(QString fileName, QString finishedPath,
                                            IfExists ifExists = IfExists::KeepBoth) override;
    QCoro::Task<SaveResult> saveToTemporary(QString fileName, QByteArray bytes) override;
    QCoro::Task<SaveResult> moveToTemporary(QString fileName, QString finishedPath) override;
    OpenResult openFile(const QString &path) override;

    // Writes bytes into folder under plainFileName(fileName) (used by the fakes too).
    static SaveResult writeInto(const QString &folder, const QString &fileName,
                                const QByteArray &bytes, IfExists ifExists);
    // Moves the finished file into folder under plainFileName(fileName): renamed where it is on
    // the same volume, else copied a block at a time; the finished file is removed either way.
    static SaveResult moveInto(const QString &folder, const QString &fileName,
                               const QString &finishedPath, IfExists ifExists);

private:
    QPointer<QWidget> m_dialogParent;
    Folders m_folders;
    mutable std::unique_ptr<QTemporaryDir> m_temporary;
};

} // namespace platform
