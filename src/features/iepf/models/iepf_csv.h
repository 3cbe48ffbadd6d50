#pragma once

// The desk's CSV files and the check of the server's workbook.

#include "features/iepf/models/iepf_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace iepf_csv {

// One field: text that a spreadsheet would read as a formula (starting with =, +, -, @, a
// tab or a carriage return) gets a leading apostrophe; a field holding a comma, a quote, a
// carriage return or a line feed is quoted with its quotes doubled.
QString field(const QString &text, bool neutralise = true);
// Rows joined by CRLF (none after the last), UTF-8 without a byte-order mark.
QByteArray write(const QList<QStringList> &rows);

// The page file. A root user's: a header row of the first record's keys, then each record's
// values in its own key order (a null as the word null). Anyone else's: the visible columns'
// headers, then each record's cells.
QList<QStringList> pageRows(const QList<IepfRecord> &records, bool root);
// The selected rows' cells in column order, no header row.
QList<QStringList> selectedRows(const QList<IepfRecord> &records, bool root);

// Whether bytes are an Excel workbook (an xlsx package): a zip holding
// "[Content_Types].xml" and an "xl/" part.
bool isWorkbook(const QByteArray &bytes);

} // namespace iepf_csv
