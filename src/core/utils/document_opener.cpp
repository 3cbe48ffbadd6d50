/*
 * Decides by file extension whether a document may be opened, and passes it to the platform's file
 * saver. openDocument settles the name first, then saves, then opens, and stops at the first step
 * that fails with the Result for that step. openSavedDocument skips naming and saving and applies
 * the same type list to a path that already exists.
 */
#include "core/utils/document_opener.h"

#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace document_opener {

namespace {

QString extensionOfName(const QString &name)
{
    // Only the part after the last dot counts: "a.pdf.exe" gives "exe", while "report" and
    // "report." both give empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

bool isAllowedType(const QString &extension)
{
    static const QStringList allowed = {
        QStringLiteral("pdf"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("gif"),
        QStringLiteral("bmp"),  QStringLiteral("doc"),  QStringLiteral("docx"),
        QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("odt"),  QStringLiteral("ods"),
        QStringLiteral("odp"),  QStringLiteral("csv"),  QStringLiteral("txt"),
    };
    return allowed.contains(extension.toLower());
}

QString safeFileName(const QString &name, const QString &contentType)
{
    QString plain = platform::plainFileName(name, QStringLiteral("document"));
    QString ext = extensionOfName(plain);
    // The content type is consulted only when the name has no extension; it never overrides one,
    // so "run.exe" sent as application/pdf is still refused.
    if (ext.isEmpty() && !contentType.isEmpty()) {
        // Parameters are cut off, so "text/plain; charset=utf-8" is looked up as "text/plain". An
        // unknown type has an empty suffix, which the list doesn't contain.
        const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
        const QString suffix = QMimeDatabase().mimeTypeForName(type).preferredSuffix().toLower();
        if (isAllowedType(suffix)) {
            // Avoids a double dot: "report." becomes "report.pdf".
            if (plain.endsWith(QLatin1Char('.')))
                plain.chop(1);
            plain += QLatin1Char('.') + suffix;
            ext = suffix;
        }
    }
    return isAllowedType(ext) ? plain : QString();
}

// The arguments are taken by value so that the coroutine still owns them after it has been
// suspended in the save.
QCoro::Task<Result> openDocument(QString name, QByteArray bytes, QString contentType)
{
    const QString fileName = safeFileName(name, contentType);
    if (fileName.isEmpty())
        co_return Result::Refused;
    platform::FileSaver &saver = platform::fileSaver();
    const platform::FileSaver::SaveResult saved = co_await saver.saveToTemporary(fileName, bytes);
    if (!saved.ok)
        co_return Result::WriteFailed;
    if (saver.openFile(saved.path) != platform::FileSaver::OpenResult::Opened)
        co_return Result::NotOpened;
    co_return Result::Opened;
}

Result openSavedDocument(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.isEmpty() || !isAllowedType(extensionOfName(fileName)))
        return Result::Refused;
    if (platform::fileSaver().openFile(path) != platform::FileSaver::OpenResult::Opened)
        return Result::NotOpened;
    return Result::Opened;
}

} // namespace document_opener
