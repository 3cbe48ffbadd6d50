#pragma once

// Where a returned asset goes next: back to stock, to repair (shop, contact, expected return),
// retired or lost, with the condition it came back in and a note. Completes with true when the
// server routed it; the sheet cannot be dismissed while the request runs.

#include <QJsonObject>
#include <qcoro/qcorotask.h>

class QWidget;

namespace asset_route {

QCoro::Task<bool> showAssetRouteSheet(QWidget *parent, QJsonObject asset);

} // namespace asset_route
