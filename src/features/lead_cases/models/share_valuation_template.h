#pragma once

// The share valuation sheet the user downloads, fills and uploads to a recovery case: one
// workbook of our own.

#include <QString>

namespace share_valuation_template {

// Writes the workbook straight to the file at path. Throws AppError when it cannot be written.
void writeFile(const QString &path);

} // namespace share_valuation_template
