#include "features/approval_queues/models/queued_load.h"

#include "core/app_error.h"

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

namespace queued_load {

QCoro::Task<Fetched> fetchRows(std::function<QCoro::Task<QList<QVariantMap>>()> ask)
{
    Fetched out;
    try {
        QCoro::Task<QList<QVariantMap>> asking = ask();
        QList<QVariantMap> answer = co_await std::move(asking);
        out.rows = std::move(answer);
    } catch (const AppError &e) {
        out.failure = e.message();
    } catch (const std::exception &e) {
        out.failure = QString::fromUtf8(e.what());
    }
    co_return out;
}

} // namespace queued_load
