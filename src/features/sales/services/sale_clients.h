#pragma once

// The clients a sale can be made to, found by the server for a search text.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace sale_clients {

inline constexpr int kSearchDelayMs = 400;
inline constexpr int kMinSearch = 2;

// The clients matching text: an empty list below two characters (no request); a failed search
// throws AppError with its text.
QCoro::Task<QList<QJsonObject>> search(QString text);

// "name (client_code)".
QString chosenText(const QJsonObject &client);

} // namespace sale_clients
