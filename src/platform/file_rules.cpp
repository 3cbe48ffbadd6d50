#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>

namespace platform::files {

bool isExecutable(const QString &path)
{
    static const QStringList kTypes{
        QStringLiteral("exe"),  QStringLiteral("com"),     QStringLiteral("bat"),
        QStringLiteral("cmd"),  QStringLiteral("msi"),     QStringLiteral("msp"),
        QStringLiteral("scr"),  QStringLiteral("pif"),     QStringLiteral("cpl"),
        QStringLiteral("dll"),  QStringLiteral("ps1"),     QStringLiteral("psm1"),
        QStringLiteral("vbs"),  QStringLiteral("vbe"),     QStringLiteral("js"),
        QStringLiteral("jse"),  QStringLiteral("wsf"),     QStringLiteral("wsh"),
        QStringLiteral("hta"),  QStringLiteral("lnk"),     QStringLiteral("url"),
        QStringLiteral("reg"),  QStringLiteral("jar"),     QStringLiteral("sh"),
        QStringLiteral("bash"), QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("app"),  QStringLiteral("command"), QStringLiteral("run"),
        QStringLiteral("bin"),  QStringLiteral("py"),      QStringLiteral("pl"),
    };
    const QFileInfo info(path);
    if (kTypes.contains(info.suffix().toLower()))
        return true;
#ifndef Q_OS_WIN
    if (info.isFile() && info.isExecutable())
        return true;
#endif
    return false;
}

bool isInside(const QString &path, const QStringList &folders)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
#ifdef Q_OS_WIN
        const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
        const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
        if (target.startsWith(prefix, cs) && target.size() > prefix.size())
            return true;
    }
    return false;
}

QStringList nameFilters(const QStringList &extensions)
{
    QStringList filters;
    QStringList all;
    for (QString ext : extensions) {
        ext = ext.trimmed().toLower();
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        if (ext.isEmpty())
            continue;
        const QString pattern = QStringLiteral("*.") + ext;
        all << pattern;
        filters << QStringLiteral("%1 files (%2)").arg(ext.toUpper(), pattern);
    }
    if (filters.size() > 1)
        filters.prepend(QStringLiteral("Allowed files (%1)").arg(all.join(QLatin1Char(' '))));
    if (filters.isEmpty())
        filters << QStringLiteral("All files (*)");
    return filters;
}

} // namespace platform::files
