#pragma once

#include "platform/file_saver.h"

#include <QList>
#include <QTemporaryDir>

namespace norvane::test {

// Saves into folders under a temporary directory and records every call. The save dialog
// answers with dialogFolder()/<suggested name>, or is cancelled when cancelDialog is set.
class FakeFileSaver : public platform::FileSaver
{
public:
    struct Save
    {
        enum class Kind { Dialog, Downloads, Temporary };
        Kind kind = Kind::Downloads;
        QString fileName; // the name asked for
        QByteArray bytes; // the file's bytes (read from the finished file of a move)
        bool moved = false;     // handed over as a finished file (moveToDownloads, moveToTemporary)
        QStringList extensions; // dialog only
        IfExists ifExists = IfExists::KeepBoth;
        SaveResult result;
    };

    FakeFileSaver();

    // Scripted answers.
    bool cancelDialog = false;
    QString failure; // when set, every save fails with this error
    OpenResult openResult = OpenResult::Opened;

    // Recorded calls.
    QList<Save> saves;
    QStringList openedFiles;

    QString dialogFolder() const;

    QString downloadsFolder() const override;
    QString documentsFolder() const override;
    QString temporaryFolder() const override;
    QCoro::Task<SaveResult> saveWithDialog(QString suggestedName, QByteArray bytes,
                                           QStringList extensions = {}) override;
    QCoro::Task<SaveResult> saveToDownloads(QString fileName, QByteArray bytes,
                                            IfExists ifExists = IfExists::KeepBoth) override;
    QCoro::Task<SaveResult> moveToDownloads(QString fileName, QString finishedPath,
                                            IfExists ifExists = IfExists::KeepBoth) override;
    QCoro::Task<SaveResult> saveToTemporary(QString fileName, QByteArray bytes) override;
    QCoro::Task<SaveResult> moveToTemporary(QString fileName, QString finishedPath) override;
    OpenResult openFile(const QString &path) override;

private:
    SaveResult record(Save save, const QString &folder);
    // A finished file moved into folder, its bytes read for the record first.
    SaveResult recordMove(Save save, const QString &folder, const QString &finishedPath);

    QTemporaryDir m_root;
};

} // namespace norvane::test
