#include "platform/desktop_sharing.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace platform {
namespace {

Sharing::Result failed(const QString &error)
{
    Sharing::Result r;
    r.error = error;
    return r;
}

} // namespace

QCoro::Task<Sharing::Result> DesktopSharing::shareText(QString text, QString)
{
    if (text.isEmpty())
        co_return failed(QStringLiteral("There is nothing to share."));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        co_return failed(QStringLiteral("The clipboard is not available."));
    clipboard->setText(text);
    Result r;
    r.ok = true;
    r.method = Method::CopiedToClipboard;
    co_return r;
}

QCoro::Task<Sharing::Result> DesktopSharing::shareFiles(QStringList paths, QString)
{
    QStringList folders;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            co_return failed(
                QStringLiteral("The file to share was not found: %1").arg(info.fileName()));
        const QString folder = info.absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    if (folders.isEmpty())
        co_return failed(QStringLiteral("There is nothing to share."));
    for (const QString &folder : folders) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            co_return failed(QStringLiteral("Could not open the folder %1.")
                                 .arg(QDir::toNativeSeparators(folder)));
    }
    Result r;
    r.ok = true;
    r.method = Method::OpenedFolder;
    co_return r;
}

} // namespace platform
