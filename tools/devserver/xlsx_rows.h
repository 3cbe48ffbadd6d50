#pragma once

// Reads the cell texts of a workbook's first sheet (.xlsx: shared and inline strings, numbers,
// formulas by their cached value), so the backend can take in a sheet the application uploads.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace norvane::devserver::xlsx {

struct Row
{
    int number = 0;     // the sheet's row number, from 1
    QStringList cells;  // by column, from A; a missing cell is ""
};

// The non-empty rows of the first sheet, in order; nullopt (and error) when bytes is no
// readable .xlsx workbook.
std::optional<QList<Row>> firstSheetRows(const QByteArray &bytes, QString *error);

} // namespace norvane::devserver::xlsx
