#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace platform {

struct PickedFile
{
    QString name;     // display name
    QString path;     // local path; empty when the file could not be read
    qint64 size = -1; // bytes, -1 when unknown
    QByteArray data;  // the contents, only when asked for with readData
};

struct PickOptions
{
    QString title;
    QStringList extensions; // "pdf", "jpg", ...; empty allows any type
    bool readData = false;  // also read each picked file into memory
};

// The system's file picker.
class NORVANE_PLATFORM_EXPORT FileSelector
{
public:
    using PickedFile = platform::PickedFile;
    using Options = PickOptions;

    virtual ~FileSelector();

    // One file; nullopt when cancelled.
    virtual QCoro::Task<std::optional<PickedFile>> pickFile(Options options = {}) = 0;
    // Several files; empty when cancelled.
    virtual QCoro::Task<QList<PickedFile>> pickFiles(Options options = {}) = 0;
    // A folder; empty when cancelled.
    virtual QCoro::Task<QString> pickDirectory(QString title = {}) = 0;
};

} // namespace platform
