#pragma once

// The document status of a business associate: "FULLY_COMPLETE" or "PARTIALLY_COMPLETE".

#include <QColor>
#include <QString>

class BaDocumentStatus
{
public:
    BaDocumentStatus() = delete;

    // Dark green for complete, dark orange for partial, grey for anything else.
    static QColor color(const QString &code);
    // "Fully Complete", "Partially Complete", else "Not recorded".
    static QString label(const QString &code);
};
