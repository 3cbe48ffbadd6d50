/*
 * Derives a file's extension, maps it to an icon and colour, and opens a record's document by
 * resolving its path to a media URL and handing that to the shared opener.
 */
#include "features/hrms_client/widgets/hrms_document_ui.h"

#include "core/api_config.h"
#include "core/utils/media_auth.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QJsonValue>
#include <QPointer>
#include <QWidget>

namespace hrms_document_ui {

QString hrmsFileExtension(const QString &pathOrUrl)
{
    // The query goes first, so a slash or dot inside it cannot be taken for part of the name:
    // "/a.b/Report.PDF?v=1.2" gives "Report.PDF", then "pdf".
    const QString path = pathOrUrl.section(QLatin1Char('?'), 0, 0);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts: "x.tar.gz" gives "gz", and a trailing dot gives an empty string.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

FileLook hrmsFileLook(const QString &ext, bool hasFile)
{
    using namespace hr_look;
    if (!hasFile)
        return {QStringLiteral("link_off"), color(slate)};
    if (ext == QLatin1String("pdf"))
        return {QStringLiteral("picture_as_pdf"), color(docPdf)};
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx"))
        return {QStringLiteral("description"), color(docWord)};
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
        ext == QLatin1String("png") || ext == QLatin1String("webp"))
        return {QStringLiteral("image"), color(docImage)};
    return {QStringLiteral("insert_drive_file"), color(brandBlue)};
}

QCoro::Task<> openHrmsDocument(QWidget *context, QJsonObject record)
{
    // The context may be destroyed while the opener is awaited; the QPointer then turns null
    // instead of dangling.
    QPointer<QWidget> guard(context);
    const QString document = person_name::text(record.value(QStringLiteral("document")));
    if (document.isEmpty()) {
        workforce_ui::wfSnack(context, QStringLiteral("No document attached"), true);
        co_return;
    }
    // The opener keeps the token on the backend's origin and opens only allowed types.
    co_await media_auth::openRemoteDocument(guard, ApiConfig::mediaUrl(document));
}

} // namespace hrms_document_ui
