#pragma once

// The load of a list controller: one at a time, a load asked for while one runs is run once
// after it (so an approval's reload is never lost), and the fetch's failure is kept as text.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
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

namespace queued_load {

// The rows a fetch answered, or the text of its failure.
struct Fetched
{
    std::optional<QList<QVariantMap>> rows;
    QString failure;
};
QCoro::Task<Fetched> fetchRows(std::function<QCoro::Task<QList<QVariantMap>>()> ask);

} // namespace queued_load
