#pragma once

// Which files may be uploaded, picking one document with clear refusals, tests on stored
// paths and addresses by their extension, and opening a file the user has just picked.

#include "platform/file_selector.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The result of picking a document: path when the pick succeeded, error when the file was
// refused, neither when the user cancelled.
struct PickedDocument
{
    std::optional<QString> path;
    std::optional<QString> error;

    bool cancelled() const { return !path && !error; }
};

namespace upload_file_utils {

// "pdf", "jpg", "jpeg", "png", "webp".
const QStringList &allowedUploadExtensions();
// "PDF, JPG, JPEG, PNG, WEBP", as shown to users.
QString allowedUploadLabel();
// The largest file an upload takes, and how it is written for users ("20 MB").
inline constexpr qint64 kMaxUploadBytes = 20LL * 1024 * 1024;
QString maxUploadLabel();
// Why a file of this name and size (bytes, -1 when unknown) cannot be uploaded: its type is
// not allowed (executables never are) or it is larger than kMaxUploadBytes. Nothing when it
// can. The text names the file and the allowed types and size.
std::optional<QString> uploadRefusal(const QString &fileName, qint64 size);

// "jpg", "jpeg", "png", "webp", "gif", "bmp".
const QStringList &imageExtensions();

// What follows the last "/" or "\" of a path (all of it when there is neither).
QString lastPathPart(const QString &path);
// The file name of a path or address: query and fragment dropped, then lastPathPart.
QString fileNameOf(const QString &pathOrUrl);
// The lower-cased extension of a path, file name or address (query and fragment ignored, the
// last "/" or "\" ends the folders); empty when the name has none.
QString extensionOf(const QString &pathOrUrl);
bool isPdfUrl(const QString &pathOrUrl);
bool isImageUrl(const QString &pathOrUrl);
// Starts with "/media" or "http": already on the server, nothing to upload.
bool isStoredServerFile(const QString &value);
// Non-empty, and either stored on the server or named with an allowed upload extension.
bool isValidUploadFile(const QString &value);

// Lets the user pick one document and checks its type.
QCoro::Task<PickedDocument> pickDocument();

} // namespace upload_file_utils

namespace picked_file_viewer {

// Opens a picked file (before upload) with the system's default application; on failure a
// snack bar over context says why, naming the file, only while context still exists.
QCoro::Task<> viewPickedFile(QWidget *context, platform::FileSelector::PickedFile file);

} // namespace picked_file_viewer
