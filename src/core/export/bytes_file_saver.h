#pragma once

// Where every export that holds its bytes in memory ends: the Downloads folder (the documents
// folder when there is none). The file name must be a bare name: a path, "..", a separator or
// a control character is refused and nothing is written. An existing file is never replaced:
// the new one gets " (1)", " (2)", ... before its extension. The file written is opened only
// when its type is one the document opener allows, and "Downloaded: <path>" is shown while the
// calling screen still exists. Callers ask getBytesFileSaver() and never name the class.

#include <QByteArray>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

class BytesFileSaver
{
public:
    virtual ~BytesFileSaver();

    // The path written; throws AppError when the name is refused or the file cannot be written
    // (then nothing is opened and nothing shown).
    virtual QCoro::Task<QString> save(QWidget *context, QByteArray bytes, QString fileName) = 0;
};

class IOBytesFileSaver : public BytesFileSaver
{
public:
    QCoro::Task<QString> save(QWidget *context, QByteArray bytes, QString fileName) override;

    // Whether name is a bare file name: not blank, no "/" or "\", no ":" (drive or stream),
    // no control character, not "." or "..", no leading or trailing blank or dot.
    static bool isBareFileName(const QString &name);
};

namespace bytes_file_saver_io {
// A new saver for one request.
std::unique_ptr<BytesFileSaver> getBytesFileSaver();
// The same saving, for a screen whose confirmation has words of its own: savedText followed
// by the path in place of "Downloaded: <path>".
QCoro::Task<QString> saveWithMessage(QWidget *context, QByteArray bytes, QString fileName,
                                     QString savedText);
// The same saving for a file already written to finishedPath (a workbook written straight to
// disk): moved into Downloads, never read into memory; the finished file is gone afterwards.
QCoro::Task<QString> saveFinished(QWidget *context, QString finishedPath, QString fileName);
} // namespace bytes_file_saver_io
