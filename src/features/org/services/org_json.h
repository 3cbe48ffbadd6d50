#pragma once

// JSON bodies whose keys go in the order they are given (QJsonObject sorts its keys).

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace org_json {

QByteArray orderedObject(const QList<QPair<QString, QJsonValue>> &entries);

} // namespace org_json
