#pragma once

// Where the ledger's and the account statement's files go: the user's documents folder. A file
// already there is never replaced: a taken name gets " (1)", " (2)", ... before its extension.
// A failure to write or to open the file is told to the user.

#include <QByteArray>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace book_files {

// Writes bytes under the plain form of fileName in the documents folder (a free name when it
// is taken) and returns the path. Throws AppError when nothing could be written.
QString saveToDocuments(const QString &fileName, const QByteArray &bytes);

// saveToDocuments, then opens the file with the system's default application. A failure to
// write, or to open, shows a red snack bar over context. Returns the path written (empty when
// nothing was).
QString saveAndOpen(QWidget *context, const QString &fileName, const QByteArray &bytes);

// Builds the file's bytes off the UI thread, then saveAndOpen. A failure to build shows
// buildFailure. Returns the path written, empty when nothing was.
QCoro::Task<QString> buildSaveAndOpen(QWidget *context, QString fileName,
                                      std::function<QByteArray()> build, QString buildFailure);

// Moves the finished file at finishedPath (never read into memory) into the documents folder
// as saveToDocuments names it and returns the path. The finished file is gone afterwards.
// Throws AppError when it cannot be placed there.
QString moveToDocuments(const QString &fileName, const QString &finishedPath);

// buildSaveAndOpen for a file written straight to disk: write(path) off the UI thread, then
// moved into the documents folder and opened. Returns the path written, empty when nothing was.
QCoro::Task<QString> writeSaveAndOpen(QWidget *context, QString fileName,
                                      std::function<void(QString)> write, QString buildFailure);

// The snack bar of a failed export.
void reportFailure(QWidget *context, const QString &text);

} // namespace book_files
