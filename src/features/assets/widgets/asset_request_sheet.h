#pragma once

// An employee's request about an asset (ask for one, return one, report one broken), sent to
// HR; and the card that shows one request. The sheet cannot be dismissed while it sends.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace asset_request {

QCoro::Task<bool> showAssetRequestSheet(QWidget *parent, QString kind, QList<QJsonObject> held,
                                        std::optional<qint64> assetId = {});

// The note under a request's card; null when there is none.
QWidget *decisionNote(const QJsonObject &request);

// One request: with the employee for HR's queue, and the queue's action row when given.
QWidget *requestCard(const QJsonObject &request, bool showEmployee, QWidget *actions = nullptr);

} // namespace asset_request
