/*
 * Turns a document completeness code into a colour and a label; matching is exact and
 * case-sensitive, and any other code, even an empty one, gives grey and "Not recorded".
 */
#include "features/clients/models/ba_document_status.h"

QColor BaDocumentStatus::color(const QString &code)
{
    if (code == QLatin1String("FULLY_COMPLETE"))
        return QColor::fromRgba(0xFF388E3C);
    if (code == QLatin1String("PARTIALLY_COMPLETE"))
        return QColor::fromRgba(0xFFEF6C00);
    return QColor::fromRgba(0xFF757575);
}

QString BaDocumentStatus::label(const QString &code)
{
    if (code == QLatin1String("FULLY_COMPLETE"))
        return QStringLiteral("Fully Complete");
    if (code == QLatin1String("PARTIALLY_COMPLETE"))
        return QStringLiteral("Partially Complete");
    return QStringLiteral("Not recorded");
}
