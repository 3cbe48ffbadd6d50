#include "platform/qt_url_launcher.h"

#include "platform/file_rules.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

QtUrlLauncher::QtUrlLauncher(std::function<QStringList()> ownFolders,
                             std::function<bool()> noMailProgram)
    : m_ownFolders(std::move(ownFolders)), m_noMailProgram(std::move(noMailProgram))
{}

bool QtUrlLauncher::systemHasNoMailProgram()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    // In a sandbox the desktop portal chooses the program.
    if (qEnvironmentVariableIsSet("FLATPAK_ID") || qEnvironmentVariableIsSet("SNAP"))
        return false;
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/mailto")});
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           process.readAllStandardOutput().trimmed().isEmpty();
#else
    return false;
#endif
}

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
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 &&
        m_noMailProgram && m_noMailProgram())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
