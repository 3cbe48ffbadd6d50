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

// Saves bytes into Downloads under fileName, replacing a file of that name. Throws AppError
// with the saver's message ("Could not save the file" when it gives none) on failure.
QCoro::Task<platform::FileSaver::SaveResult> saveToDownloads(QString fileName, QByteArray bytes);

// A generated document handed to the user: saved into Downloads under the plain form of
// fileName (replacing a file of that name, or beside it under a free name with KeepBoth),
// opened through the document opener (allowed types only; whether it opened is not checked)
// and, while context still exists, told by the notice "Downloaded: <path>". Returns the path
// written; a failure to write throws AppError.
QCoro::Task<QString> saveDownloadAndOpen(
    QWidget *context, QString fileName, QByteArray bytes,
    platform::FileSaver::IfExists ifExists = platform::FileSaver::IfExists::Replace);

} // namespace export_files
