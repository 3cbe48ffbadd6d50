#pragma once

// Deleting a template from a list screen through its send guard: a time-out reloads the list,
// and a template no longer listed counts as deleted.

#include "core/app_error.h"
#include "core/send/send_guard.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace template_delete {

inline QString cleanedError(const std::exception &e)
{
    QString text = QString::fromUtf8(e.what());
    text.remove(QStringLiteral("Exception: "));
    return text.trimmed();
}

template <class Service>
QCoro::Task<send::Outcome> removeStep(qint64 id)
{
    QCoro::Task<send::Outcome> deleting = send::outcomeOf(Service::remove(id), cleanedError);
    co_return co_await std::move(deleting);
}

template <class Service>
QCoro::Task<send::CheckResult> stillListed(qint64 id)
{
    try {
        auto fetching = Service::fetch();
        const auto list = co_await std::move(fetching);
        for (const auto &t : list) {
            if (t.id == id)
                co_return send::CheckResult::notFound();
        }
        co_return send::CheckResult::found();
    } catch (const std::exception &e) {
        co_return send::CheckResult::unknown(cleanedError(e));
    }
}

// The guard's outcome of deleting template id.
template <class Service>
QCoro::Task<send::Outcome> run(send::SendGuard *guard, qint64 id)
{
    send::SendStep step = [id](QString) { return removeStep<Service>(id); };
    send::CheckStep check = [id]() { return stillListed<Service>(id); };
    QCoro::Task<send::Outcome> sending =
        guard->run(QByteArray("delete ") + QByteArray::number(id), step, check);
    co_return co_await std::move(sending);
}

// The one message of a refused or failed delete.
inline QString failureText(const send::Outcome &outcome)
{
    const QString m = outcome.message.trimmed();
    return m.startsWith(QStringLiteral("Delete failed")) ? m : QStringLiteral("Delete failed: ") + m;
}

} // namespace template_delete
