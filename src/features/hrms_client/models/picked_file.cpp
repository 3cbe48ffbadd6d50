/*
 * Describes a chosen file by its extension and size, both worked out from the stored name and byte
 * count on each call.
 */
#include "features/hrms_client/models/picked_file.h"

#include <QStringList>

QString PickedFile::extension() const
{
    // "report.tar.PDF" gives "pdf"; "notes." gives an empty text, which details() leaves out.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

QString PickedFile::details() const
{
    QStringList parts;
    const QString ext = extension();
    if (!ext.isEmpty())
        parts << ext.toUpper();
    parts << picked_file::sizeText(size);
    return parts.join(QStringLiteral(" · "));
}

namespace picked_file {

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) / 1024, 'f', 0));
    // 1572864 bytes divided by 1048576 gives "1.5 MB".
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / 1048576, 'f', 1));
}

} // namespace picked_file
