#pragma once

// Rules for local files shared by the plug-ins (not exported).

#include <QString>
#include <QStringList>

namespace platform::files {

// Programs, scripts and shortcuts: never handed to the system to open.
bool isExecutable(const QString &path);

// Whether path lies inside one of folders (after resolving links); a folder itself is not.
bool isInside(const QString &path, const QStringList &folders);

// "Excel workbook (*.xlsx)" style name filters for a file dialog; "All files (*)" when empty.
QStringList nameFilters(const QStringList &extensions);

} // namespace platform::files
