#pragma once

// A fetch's answer or the text of its failure, so a screen's load awaits it outside any try
// block: the one copy of the catch every load would otherwise repeat.

#include "core/app_error.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

template <class T>
struct Fetched
{
    std::optional<T> value;
    QString failure;
};

template <class T>
QCoro::Task<Fetched<T>> fetched(std::function<QCoro::Task<T>()> ask)
{
    Fetched<T> out;
    try {
        QCoro::Task<T> asking = ask();
        T answer = co_await std::move(asking);
        out.value = std::move(answer);
    } catch (const AppError &e) {
        out.failure = e.message();
    } catch (const std::exception &e) {
        out.failure = QString::fromUtf8(e.what());
    }
    co_return out;
}
