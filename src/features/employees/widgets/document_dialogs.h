#pragma once

// The vault's shared routines (picking a document within the size and kind limits, opening a
// stored file, downloading documents as one zip) and its two small dialogs: a new document
// (type, a name for a free-named one, the file) and a correction request (reason and the
// replacement file). The dialogs send nothing; the board sends what they return.

#include "features/employees/models/document_vault.h"
#include "platform/file_selector.h"

#include <QList>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace document_actions {

// One file of pdf, jpg, jpeg, png, webp, doc or docx of at most 10 MB; a larger one is refused
// with "That file is larger than 10 MB." (shown while context lives). None when cancelled.
QCoro::Task<std::optional<platform::PickedFile>> pickDocument(QWidget *context);
// Opens a stored file through the authorised opener; "No file attached" when there is none.
QCoro::Task<> openFile(QWidget *context, QString storedFile);
// Downloads the documents (and employees' files) as one zip into Downloads under the server's
// name reduced to a bare, safe name, never replacing a file. Reports its own outcome.
QCoro::Task<> downloadZip(QWidget *context, QList<qint64> employeeIds, QList<qint64> ids);

} // namespace document_actions

struct NewDocument
{
    QString type;
    QString title;
    platform::PickedFile file;
};

struct DocumentCorrectionRequest
{
    platform::PickedFile file;
    QString reason;
};

namespace document_dialogs {

// choices: the types still offered, in order; preset: the type chosen beforehand (none shows
// the "Document" choice).
QCoro::Task<std::optional<NewDocument>> askNewDocument(QWidget *context,
                                                       document_vault::Labels choices,
                                                       QString subtitle, QString preset = {});
QCoro::Task<std::optional<DocumentCorrectionRequest>> askCorrection(QWidget *context,
                                                                    QString documentLabel);

} // namespace document_dialogs
