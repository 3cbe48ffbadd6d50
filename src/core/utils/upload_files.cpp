#include "core/utils/upload_files.h"

#include "core/widgets/snack_bar.h"
#include "platform/file_saver.h"
#include "platform/platform.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace upload_file_utils {

namespace {

QString afterLastDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

} // namespace

const QStringList &allowedUploadExtensions()
{
    static const QStringList list = {QStringLiteral("pdf"), QStringLiteral("jpg"),
                                     QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp")};
    return list;
}

QString allowedUploadLabel()
{
    return QStringLiteral("PDF, JPG, JPEG, PNG, WEBP");
}

QString maxUploadLabel()
{
    return QStringLiteral("%1 MB").arg(kMaxUploadBytes / (1024 * 1024));
}

std::optional<QString> uploadRefusal(const QString &fileName, qint64 size)
{
    const QString name = lastPathPart(fileName);
    const QString limits = QStringLiteral("Only %1 files up to %2 can be uploaded.")
                               .arg(allowedUploadLabel(), maxUploadLabel());
    if (!allowedUploadExtensions().contains(afterLastDot(name)) || !name.contains(QLatin1Char('.')))
        return QStringLiteral("\u201c%1\u201d cannot be uploaded. ").arg(name) + limits;
    if (size > kMaxUploadBytes)
        return QStringLiteral("\u201c%1\u201d is larger than %2. ").arg(name, maxUploadLabel()) +
               limits;
    return std::nullopt;
}

const QStringList &imageExtensions()
{
    static const QStringList list = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("png"), QStringLiteral("webp"),
                                     QStringLiteral("gif"), QStringLiteral("bmp")};
    return list;
}

QString lastPathPart(const QString &path)
{
    const qsizetype sep =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return sep < 0 ? path : path.mid(sep + 1);
}

QString fileNameOf(const QString &pathOrUrl)
{
    QString s = pathOrUrl;
    qsizetype cut = s.indexOf(QLatin1Char('?'));
    if (cut >= 0)
        s.truncate(cut);
    cut = s.indexOf(QLatin1Char('#'));
    if (cut >= 0)
        s.truncate(cut);
    return lastPathPart(s);
}

QString extensionOf(const QString &pathOrUrl)
{
    const QString name = fileNameOf(pathOrUrl);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isPdfUrl(const QString &pathOrUrl)
{
    return extensionOf(pathOrUrl) == u"pdf";
}

bool isImageUrl(const QString &pathOrUrl)
{
    return imageExtensions().contains(extensionOf(pathOrUrl));
}

bool isStoredServerFile(const QString &value)
{
    return value.startsWith(QLatin1String("/media")) || value.startsWith(QLatin1String("http"));
}

bool isValidUploadFile(const QString &value)
{
    if (value.isEmpty())
        return false;
    return isStoredServerFile(value) || allowedUploadExtensions().contains(extensionOf(value));
}

QCoro::Task<PickedDocument> pickDocument()
{
    const std::optional<platform::FileSelector::PickedFile> picked =
        co_await platform::fileSelector().pickFile({});
    if (!picked)
        co_return PickedDocument{};
    if (picked->path.isEmpty())
        co_return PickedDocument{
            std::nullopt,
            QStringLiteral(
                "Could not read that file. Try picking it from Files or Downloads instead.")};

    QString ext = afterLastDot(picked->name);
    if (ext.isEmpty())
        ext = extensionOf(picked->name);
    if (ext.isEmpty())
        ext = extensionOf(picked->path);

    if (ext == u"heic" || ext == u"heif")
        co_return PickedDocument{
            std::nullopt,
            QStringLiteral("iPhone HEIC photos are not supported. Share the photo on WhatsApp "
                           "(or save it as JPG) and upload that.")};
    if (!allowedUploadExtensions().contains(ext)) {
        if (ext.isEmpty())
            co_return PickedDocument{std::nullopt,
                                     QStringLiteral("That file has no file type. Allowed: ") +
                                         allowedUploadLabel() + QLatin1Char('.')};
        co_return PickedDocument{std::nullopt,
                                 QStringLiteral("A .") + ext +
                                     QStringLiteral(" file cannot be uploaded. Allowed: ") +
                                     allowedUploadLabel() + QLatin1Char('.')};
    }
    if (extensionOf(picked->path) == ext)
        co_return PickedDocument{picked->path, std::nullopt};

    // The copy that carries the type goes to the application's private temporary folder, never
    // next to the user's own file.
    const QString folder = platform::fileSaver().temporaryFolder();
    if (!folder.isEmpty()) {
        const QString name =
            extensionOf(picked->name) == ext
                ? platform::plainFileName(picked->name)
                : platform::plainFileName(lastPathPart(picked->path)) + QLatin1Char('.') + ext;
        const QString copy = platform::uniqueFilePath(folder, name);
        if (QFile::copy(picked->path, copy))
            co_return PickedDocument{copy, std::nullopt};
    }
    co_return PickedDocument{picked->path, std::nullopt};
}

} // namespace upload_file_utils

namespace picked_file_viewer {

QCoro::Task<> viewPickedFile(QWidget *context, platform::FileSelector::PickedFile file)
{
    QPointer<QWidget> screen(context);
    QString message;
    try {
        switch (platform::fileSaver().openFile(file.path)) {
        case platform::FileSaver::OpenResult::Opened:
            co_return;
        case platform::FileSaver::OpenResult::NoApplication:
            message = QStringLiteral("No app on this device can open %1.").arg(file.name);
            break;
        case platform::FileSaver::OpenResult::Failed:
            message = QStringLiteral("Could not open %1.").arg(file.name);
            break;
        }
    } catch (const std::exception &) {
        message = QStringLiteral("Could not open %1.").arg(file.name);
    }
    if (screen)
        SnackBar::show(screen, message, SnackBar::Kind::Error);
}

} // namespace picked_file_viewer
