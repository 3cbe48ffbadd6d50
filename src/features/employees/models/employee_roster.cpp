/*
 * Splits an answer into object rows and a count of the rest, then derives facts and suggestions
 * from those same rows, so one index means the same person in all three lists. The aside form runs
 * this on the background pool, after an optional hook.
 */
#include "features/employees/models/employee_roster.h"

#include "core/register/parallel.h"

#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

namespace employee_rules {

namespace {

QMutex &hookLock()
{
    static QMutex lock;
    return lock;
}

std::function<void(const QJsonArray &)> &hook()
{
    static std::function<void(const QJsonArray &)> h;
    return h;
}

} // namespace

RosterRead readRoster(const QJsonArray &answer, QDate today)
{
    RosterRead out;
    out.rows.reserve(answer.size());
    for (const QJsonValue &v : answer) {
        if (v.isObject())
            out.rows << v.toObject();
        else
            ++out.skipped;
    }
    out.facts = factsOf(out.rows, today);
    out.suggestions = suggestionsFor(out.rows);
    return out;
}

QFuture<std::shared_ptr<RosterRead>> readRosterAside(QJsonArray answer, QDate today)
{
    return QtConcurrent::run(register_core::backgroundPool(), [answer = std::move(answer), today] {
        register_core::enterBackgroundThread();
        std::function<void(const QJsonArray &)> held;
        {
            // The hook is copied under the lock and called after its release, so a hook that
            // blocks does not also block the setter or other reads.
            QMutexLocker locked(&hookLock());
            held = hook();
        }
        if (held)
            held(answer);
        return std::make_shared<RosterRead>(readRoster(answer, today));
    });
}

void setRosterReadHookForTesting(std::function<void(const QJsonArray &)> h)
{
    QMutexLocker locked(&hookLock());
    hook() = std::move(h);
}

} // namespace employee_rules
