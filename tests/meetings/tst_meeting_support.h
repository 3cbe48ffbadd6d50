#pragma once

// Shared pieces of the meeting screen tests: a meeting as the server sends it, and running a
// task in the background while the test drives the dialogs it opens.

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace meeting_test {

// A valid meeting object; the fields given replace the defaults.
inline QJsonObject meetingJson(const QJsonObject &overrides = {})
{
    const QDateTime soon = date_utils::nowIst().addSecs(60);
    QJsonObject o{{"id", 41},
                  {"client", 5},
                  {"client_name", "Asha Rao"},
                  {"title", "Portfolio review"},
                  {"meeting_type", "ONLINE"},
                  {"meeting_link", "https://meet.example.com/abc"},
                  {"scheduled_datetime", soon.toString(Qt::ISODate)},
                  {"status", "SCHEDULED"},
                  {"can_manage", true},
                  {"created_by_name", "Ravi"},
                  {"created_at", "2026-01-10T09:00:00Z"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Runs a task to its end without blocking the test; result() is set when it has finished.
template <typename T> class Background
{
public:
    explicit Background(QCoro::Task<T> task) : m_state(std::make_shared<std::optional<T>>())
    {
        m_runner = run(std::move(task), m_state);
    }
    bool done() const { return m_state->has_value(); }
    T result() const { return **m_state; }

private:
    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> state)
    {
        T value = co_await task;
        *state = value;
    }
    std::shared_ptr<std::optional<T>> m_state;
    QCoro::Task<> m_runner;
};

} // namespace meeting_test
