#pragma once

// A file a form holds for upload, and how the file slot describes it.

#include <QString>

struct PickedFile
{
    QString name;
    qint64 size = 0;

    // The text after the last "." lower-cased, or the whole name lower-cased without a ".".
    QString extension() const;
    // "PDF · 12 KB": the extension upper-cased (when not empty) and the size.
    QString details() const;
};

namespace picked_file {
// "N B" below 1024, whole "N KB" below 1,048,576, else "N.N MB".
QString sizeText(qint64 bytes);
} // namespace picked_file
