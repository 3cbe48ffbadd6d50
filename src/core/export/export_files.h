#pragma once

// Steps the exports share: building a file's bytes off the UI thread and saving them into the
// Downloads folder.

#include "platform/file_saver.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace export_files {

// Runs build on a worker thread; an error thrown there is thrown again here.
QCoro::Task<QByteArray> buildOffThread(std::function<QByteArray()> build);

// Saves bytes into Downloads under fileName; a file of that name already there is kept and the
// new one takes a free name beside it ("name (1).ext"). Throws AppError with the saver's
// message ("Could not save the file" when it gives none) on failure.
QCoro::Task<platform::FileSaver::SaveResult> saveToDownloads(QString fileName, QByteArray bytes);

// A fresh path in the saver's private temporary folder for a large file written to disk as it
// is made, before moveToDownloads hands it over. AppError when there is no such folder.
QString finishedFilePath(const QString &extension);

// Runs write(path) on a worker thread with a fresh finishedFilePath(extension), so that a large
// file goes straight to disk and is never held in memory; returns that path. When write throws,
// its file is removed and the error thrown again here.
QCoro::Task<QString> writeOffThread(QString extension, std::function<void(QString)> write);

// Moves a finished file into Downloads under fileName as saveToDownloads names it, never
// reading it into memory; the finished file is gone afterwards. Throws as saveToDownloads.
QCoro::Task<platform::FileSaver::SaveResult> moveToDownloads(QString fileName,
                                                             QString finishedPath);

// A generated document handed to the user: saved into Downloads under the plain form of
// fileName (by default beside a file of that name under a free name, as saveToDownloads
// does), opened through the document opener (allowed types only; whether it opened is not
// checked) and, while context still exists, told by the notice "Downloaded: <path>". Returns
// the path written; a failure to write throws AppError.
QCoro::Task<QString> saveDownloadAndOpen(
    QWidget *context, QString fileName, QByteArray bytes,
    platform::FileSaver::IfExists ifExists = platform::FileSaver::IfExists::KeepBoth);

} // namespace export_files
