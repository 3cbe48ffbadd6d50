#pragma once

// The cells of a deal register written to a workbook: text as text, money from paise and rates
// at two places (up to six when they carry more), percentages as given, whole counts and
// dates as dd-mm-yyyy.

#include "core/export/xl_sheet.h"

#include <QString>

namespace register_cells {

inline const QString amountFormat = QStringLiteral("0.00####");
inline const QString percentFormat = QStringLiteral("0.######");
inline const QString wholeFormat = QStringLiteral("0");
inline const QString dateFormat = QStringLiteral("dd-mm-yyyy");

XlCell text(const QString &value);
XlCell amount(qint64 paise);
XlCell rate(double value);
XlCell percent(double value);

} // namespace register_cells
