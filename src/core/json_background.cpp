#include "core/json_background.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace json {

QCoro::Task<QJsonValue> parseInBackground(QByteArray body)
{
    struct Parsed
    {
        QJsonValue value;
        std::optional<QString> failure;
    };
    std::function<Parsed()> work = [body = std::move(body)] {
        Parsed parsed;
        try {
            parsed.value = parse(body);
        } catch (const AppError &e) {
            parsed.failure = e.message();
        }
        return parsed;
    };
    QFuture<Parsed> parsing = QtConcurrent::run(std::move(work));
    Parsed parsed = co_await parsing;
    if (parsed.failure)
        throw AppError(*parsed.failure);
    co_return std::move(parsed.value);
}

} // namespace json
