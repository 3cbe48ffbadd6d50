#pragma once

// The load of a list controller: one at a time, a load asked for while one runs is run once
// after it (so an approval's reload is never lost).

#include <functional>
#include <qcoro/qcorotask.h>

class QObject;

class QueuedLoad
{
public:
    // Runs step now, or, while one runs, once more after it (asks meanwhile fold into one).
    // Stops when owner (who holds this) goes away.
    QCoro::Task<> run(QObject *owner, std::function<QCoro::Task<>()> step);

private:
    bool m_running = false;
    bool m_again = false;
};
