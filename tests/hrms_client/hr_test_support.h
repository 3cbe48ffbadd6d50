#pragma once

// Shared bits of the HR kit tests: a shown host window and a task runner that lets a test drive
// the dialog a task waits on.

#include <QVBoxLayout>
#include <QWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace hr_test {

// A shown window of size holding widget (when given).
inline std::unique_ptr<QWidget> hostWindow(QWidget *widget = nullptr, QSize size = {800, 600})
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (widget)
        layout->addWidget(widget);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// The outcome of a task started with start(); done once it has finished.
template <typename T> struct Pending
{
    bool done = false;
    std::optional<T> value;
};

template <typename T> QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Pending<T>> into)
{
    T result = co_await task;
    into->value = std::move(result);
    into->done = true;
}

template <typename T> std::shared_ptr<Pending<T>> start(QCoro::Task<T> task)
{
    auto pending = std::make_shared<Pending<T>>();
    QCoro::Task<> runner = collect(std::move(task), pending);
    return pending;
}

} // namespace hr_test
