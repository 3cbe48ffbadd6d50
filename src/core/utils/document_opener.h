#pragma once

// The one way a document fetched from the server is opened: saved under a plain, sanitised file
// name in the application's private temporary folder, and handed to the system only when its
// type is a document or an image (never a program or script).

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace document_opener {

// pdf, images, office documents, csv and txt (lower-case extension without the dot).
bool isAllowedType(const QString &extension);

// The name the document is saved under: name reduced to a plain file name ("document" when
// nothing is left); a name without an extension takes the one of contentType when that type
// is allowed. Empty when the resulting type is not allowed.
QString safeFileName(const QString &name, const QString &contentType = {});

enum class Result {
    Opened,      // saved and handed to the system
    Refused,     // not an allowed type; nothing was written
    WriteFailed, // the file could not be written
    NotOpened,   // saved, but the system could not open it (no application for the type)
};

// Saves bytes as safeFileName(name, contentType) in the private temporary folder (replacing a
// file of that name) and opens it with the system's default application.
QCoro::Task<Result> openDocument(QString name, QByteArray bytes, QString contentType = {});

// Opens a document the application has already written (a download saved into the Downloads
// folder, say) with the system's default application, only when its type is allowed; nothing
// else is handed to the system. Never WriteFailed.
Result openSavedDocument(const QString &path);

} // namespace document_opener
