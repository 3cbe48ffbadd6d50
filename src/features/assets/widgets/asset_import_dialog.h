#pragma once

// Registers or assigns assets from a spreadsheet: downloads the server's sheet, uploads the
// filled one and shows the server's report. Cannot be closed while an upload runs; answers
// true when any upload registered or assigned at least one asset.

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace asset_import {

QCoro::Task<bool> showAssetImportDialog(QWidget *parent);

// From this content width the two mode tiles stand side by side.
inline constexpr int kModesSideBySide = 480;

// "3 KB": bytes / 1024, up to the next whole number.
QString sizeText(qint64 bytes);
// The title of a skipped row: name and tag joined by " · ", or "(no name)".
QString skippedTitle(const QJsonObject &row);
// The ok note when nothing was skipped.
QString doneText(bool assign, const QJsonObject &result);

} // namespace asset_import
