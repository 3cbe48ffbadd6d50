#include "core/json_background.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace json {

QCoro::Task<QJsonValue> readInBackground(std::function<QJsonValue()> read)
{
    struct Read
    {
        QJsonValue value;
        std::optional<AppError> failure;
    };
    std::function<Read()> work = [read = std::move(read)] {
        Read out;
        try {
            out.value = read();
        } catch (const AppError &e) {
            out.failure = e;
        }
        return out;
    };
    QFuture<Read> reading = QtConcurrent::run(std::move(work));
    Read out = co_await reading;
    if (out.failure)
        throw *out.failure;
    co_return std::move(out.value);
}

QCoro::Task<QJsonValue> parseInBackground(QByteArray body)
{
    std::function<QJsonValue()> read = [body = std::move(body)] { return parse(body); };
    co_return co_await readInBackground(std::move(read));
}

} // namespace json
