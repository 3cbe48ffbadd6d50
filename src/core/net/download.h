#pragma once

// Fetching a file's bytes from the backend through the network layer (its time limits and its
// 401 rule).

#include "core/net/net.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace net {

// GET url with headers: the body of a 2xx answer. Any other answer throws AppError with the
// status and the backend's message (net::errorText), else fallback, else
// "Request failed (<status>)".
QCoro::Task<QByteArray> downloadBytes(QString url, Headers headers, QString fallback = {});

} // namespace net
