#pragma once

#include "platform/sharing.h"

#include <QList>

namespace norvane::test {

// Records what is shared; answers like the desktop layer (text copied, files' folder opened)
// unless failure is set.
class FakeSharing : public platform::Sharing
{
public:
    struct Share
    {
        QString text;
        QString subject;
        QStringList paths;
    };

    QString failure; // when set, sharing fails with this error
    QList<Share> texts;
    QList<Share> files;

    QCoro::Task<Result> shareText(QString text, QString subject = {}) override;
    QCoro::Task<Result> shareFiles(QStringList paths, QString text = {}) override;
};

} // namespace norvane::test
