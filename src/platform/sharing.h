#pragma once

#include "platform/platform_export.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace platform {

// Handing text or files to other applications.
class NORVANE_PLATFORM_EXPORT Sharing
{
public:
    enum class Method {
        None,
        CopiedToClipboard, // the text is on the clipboard, ready to paste
        OpenedFolder,      // the folder holding the files is open in the file manager
    };

    struct Result
    {
        bool ok = false;
        Method method = Method::None;
        QString error;
    };

    virtual ~Sharing();

    virtual QCoro::Task<Result> shareText(QString text, QString subject = {}) = 0;
    virtual QCoro::Task<Result> shareFiles(QStringList paths, QString text = {}) = 0;
};

} // namespace platform
