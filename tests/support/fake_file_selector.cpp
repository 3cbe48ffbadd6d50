/*
 * Answers file and folder pickers from scripted values without showing a dialog. Both file pickers
 * record their options, then pass the scripted files through withData(), which loads contents when
 * the caller asked for them.
 */
#include "support/fake_file_selector.h"

#include "platform/qt_file_selector.h"

#include <QFile>

namespace norvane::test {

FakeFileSelector::PickedFile FakeFileSelector::fileAt(const QString &path)
{
    return platform::QtFileSelector::describe(path, false);
}

// Fills in a copy, so nextFiles never gains the data and the next pick reads the disk again. Data
// scripted by the test is kept, and a file that cannot be opened is returned with empty data.
FakeFileSelector::PickedFile FakeFileSelector::withData(PickedFile file, bool readData) const
{
    if (readData && file.data.isEmpty() && !file.path.isEmpty()) {
        QFile f(file.path);
        if (f.open(QIODevice::ReadOnly))
            file.data = f.readAll();
    }
    return file;
}

QCoro::Task<std::optional<FakeFileSelector::PickedFile>> FakeFileSelector::pickFile(Options options)
{
    requests << options;
    if (nextFiles.isEmpty())
        co_return std::nullopt;
    co_return withData(nextFiles.constFirst(), options.readData);
}

QCoro::Task<QList<FakeFileSelector::PickedFile>> FakeFileSelector::pickFiles(Options options)
{
    requests << options;
    QList<PickedFile> files;
    for (const PickedFile &file : std::as_const(nextFiles))
        files << withData(file, options.readData);
    co_return files;
}

QCoro::Task<QString> FakeFileSelector::pickDirectory(QString title)
{
    directoryRequests << title;
    co_return nextDirectory;
}

} // namespace norvane::test
