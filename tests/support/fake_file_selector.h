#pragma once

#include "platform/file_selector.h"

#include <QList>

namespace norvane::test {

// Answers the pickers with scripted files (empty answers mean "cancelled") and records the
// options asked with. Answers stay until changed.
class FakeFileSelector : public platform::FileSelector
{
public:
    // The record of an existing file (name, path, size), as the real picker gives it.
    static PickedFile fileAt(const QString &path);

    QList<PickedFile> nextFiles; // pickFile answers with the first, pickFiles with all
    QString nextDirectory;

    QList<Options> requests;       // every pickFile / pickFiles call
    QStringList directoryRequests; // the titles of pickDirectory calls

    QCoro::Task<std::optional<PickedFile>> pickFile(Options options = {}) override;
    QCoro::Task<QList<PickedFile>> pickFiles(Options options = {}) override;
    QCoro::Task<QString> pickDirectory(QString title = {}) override;

private:
    PickedFile withData(PickedFile file, bool readData) const;
};

} // namespace norvane::test
