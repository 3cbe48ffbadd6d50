#pragma once

// Where a returned asset goes next: back to stock, to repair (shop, contact, expected return),
// retired or lost, with the condition it came back in and a note. Completes with true when the
// server routed it; the sheet cannot be dismissed while the request runs.

#include <QJsonObject>
#include <qcoro/qcorotask.h>

class QWidget;

namespace asset_route {

QCoro::Task<bool> showAssetRouteSheet(QWidget *parent, QJsonObject asset);

// How long a destination tile takes to change its look; tests may set 0.
extern int tileChangeMs;
// From this width the destinations stand two by two, else in one column.
inline constexpr int kTwoByTwo = 480;

} // namespace asset_route
