#pragma once

// Attached documents of HRMS records: a file's extension, its icon and colour, and opening it
// through the application's one document opener.

#include <QColor>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace hrms_document_ui {

struct FileLook
{
    QString icon; // Material icon name
    QColor color;
};

// The lower-case extension of the last path segment (before any "?"); empty without a ".".
QString hrmsFileExtension(const QString &pathOrUrl);
// The icon and colour of an extension (already lower case); a broken link without a file.
FileLook hrmsFileLook(const QString &extension, bool hasFile = true);
// Opens record["document"] through the authorised document opener; an empty value shows
// "No document attached". Failures are reported over context by the opener.
QCoro::Task<> openHrmsDocument(QWidget *context, QJsonObject record);

} // namespace hrms_document_ui
