#pragma once

// The share valuation sheet the user downloads, fills and uploads to a recovery case: one
// workbook of our own, made in memory.

#include <QByteArray>

namespace share_valuation_template {

// The .xlsx bytes. Throws AppError when the workbook cannot be written.
QByteArray bytes();

} // namespace share_valuation_template
