/*
 * Shows file and folder dialogs without blocking the event loop and turns the chosen paths into
 * PickedFile records. pickFile and pickFiles await run, which opens the dialog and returns its
 * paths, and then pass each path to describe; pickDirectory drives a dialog of its own. A
 * cancelled dialog is no error: it gives no value, an empty list or an empty string.
 */
#include "platform/qt_file_selector.h"

#include "platform/file_rules.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

namespace platform {

QtFileSelector::QtFileSelector(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

FileSelector::PickedFile QtFileSelector::describe(const QString &path, bool readData)
{
    PickedFile file;
    const QFileInfo info(path);
    file.name = info.fileName();
    // A missing path or a folder leaves with only its name set.
    if (!info.isFile())
        return file;
    file.path = info.absoluteFilePath();
    file.size = info.size();
    if (readData) {
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly)) {
            // The size and name stay filled in; the empty path alone tells that the contents could
            // not be read.
            file.path.clear();
            return file;
        }
        file.data = f.readAll();
    }
    return file;
}

QCoro::Task<QStringList> QtFileSelector::run(Options options, bool several)
{
    // The parent may delete the dialog while the coroutine is suspended, so it is held by a
    // guarded pointer and tested again after the wait.
    QPointer<QFileDialog> dialog = new QFileDialog(m_dialogParent, options.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(files::nameFilters(options.extensions));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    dialog->open();

    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList chosen;
    if (dialog) {
        if (answer == QDialog::Accepted)
            chosen = dialog->selectedFiles();
        dialog->deleteLater();
    }
    co_return chosen;
}

QCoro::Task<std::optional<FileSelector::PickedFile>> QtFileSelector::pickFile(Options options)
{
    const QStringList chosen = co_await run(options, false);
    // An empty list means cancelled; constFirst() below needs at least one entry.
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return describe(chosen.constFirst(), options.readData);
}

QCoro::Task<QList<FileSelector::PickedFile>> QtFileSelector::pickFiles(Options options)
{
    const QStringList chosen = co_await run(options, true);
    QList<PickedFile> files;
    for (const QString &path : chosen)
        files << describe(path, options.readData);
    co_return files;
}

QCoro::Task<QString> QtFileSelector::pickDirectory(QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(m_dialogParent, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();

    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    QString folder;
    if (dialog) {
        // cleanPath makes one spelling of a folder, so "/home/a/../b/" becomes "/home/b".
        if (answer == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            folder = QDir::cleanPath(dialog->selectedFiles().constFirst());
        dialog->deleteLater();
    }
    co_return folder;
}

} // namespace platform
