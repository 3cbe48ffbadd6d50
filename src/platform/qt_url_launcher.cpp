#include "platform/qt_url_launcher.h"

#include "platform/file_rules.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

QtUrlLauncher::QtUrlLauncher(std::function<QStringList()> ownFolders)
    : m_ownFolders(std::move(ownFolders))
{}

bool QtUrlLauncher::canOpen(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    if (scheme == QLatin1String("tel")) {
        static const QRegularExpression kNumber(QStringLiteral("^\\+?[0-9]+$"));
        return kNumber.match(url.path()).hasMatch();
    }
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile() || !url.host().isEmpty())
            return false;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isFile() || files::isExecutable(path))
            return false;
        return m_ownFolders && files::isInside(path, m_ownFolders());
    }
    return false;
}

bool QtUrlLauncher::openUrl(const QUrl &url)
{
    if (!canOpen(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
