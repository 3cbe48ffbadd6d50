#pragma once

// Large answers parsed on the thread pool, so that the UI thread keeps drawing meanwhile.

#include <QByteArray>
#include <QJsonValue>
#include <functional>
#include <qcoro/qcorotask.h>

namespace json {

// json::parse of body, run on the thread pool; resumes on the calling thread. Throws the same
// AppError as json::parse for a body that is not JSON.
QCoro::Task<QJsonValue> parseInBackground(QByteArray body);

// read() run on the thread pool; resumes on the calling thread. An AppError it throws is thrown
// here as it was. read must only touch what it holds.
QCoro::Task<QJsonValue> readInBackground(std::function<QJsonValue()> read);

} // namespace json
