/*
 * Repeats step while new asks keep arriving during its run, and leaves by the self check, touching
 * no member, once the owner has gone.
 */
#include "features/approval_queues/models/queued_load.h"

#include <QObject>
#include <QPointer>

QCoro::Task<> QueuedLoad::run(QObject *owner, std::function<QCoro::Task<>()> step)
{
    if (m_running) {
        m_again = true;
        co_return;
    }
    QPointer<QObject> self(owner);
    m_running = true;
    do {
        m_again = false;
        QCoro::Task<> once = step();
        co_await std::move(once);
        if (!self)
            co_return;
    } while (m_again);
    m_running = false;
}
