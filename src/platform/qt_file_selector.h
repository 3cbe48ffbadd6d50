#pragma once

#include "platform/file_selector.h"

#include <QPointer>

class QWidget;

namespace platform {

// The file picker as a QFileDialog.
class NORVANE_PLATFORM_EXPORT QtFileSelector : public FileSelector
{
public:
    explicit QtFileSelector(QWidget *dialogParent = nullptr);

    QCoro::Task<std::optional<PickedFile>> pickFile(Options options = {}) override;
    QCoro::Task<QList<PickedFile>> pickFiles(Options options = {}) override;
    QCoro::Task<QString> pickDirectory(QString title = {}) override;

    // The picked-file record of path, with its contents when readData (an unreadable file
    // gives an empty path, so that callers report it).
    static PickedFile describe(const QString &path, bool readData);

private:
    QCoro::Task<QStringList> run(Options options, bool several);

    QPointer<QWidget> m_dialogParent;
};

} // namespace platform
