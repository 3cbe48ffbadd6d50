/*
 * Awaits one GET and turns an unsuccessful status into an exception.
 */
#include "core/net/download.h"

#include "core/app_error.h"

namespace net {

// By-value parameters live in the coroutine frame, so they outlast the suspension.
QCoro::Task<QByteArray> downloadBytes(QString url, Headers headers, QString fallback)
{
    const Response response = co_await get(url, headers);
    if (!response.isSuccess())
        throw AppError(errorText(response, fallback), response.status);
    co_return response.body;
}

} // namespace net
