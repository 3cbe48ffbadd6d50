#pragma once

// What the benchmarks measure with: the process's memory, the longest stall of the event
// loop, running the loop until something is done, and a table of measures against their aims.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <sys/resource.h>
#include <time.h>

namespace bench {

// The offscreen platform unless one is asked for.
inline void offscreenUnlessSet()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

inline double worst(const QList<double> &v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 when unknown.
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

inline double mib(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// The longest gap between ticks of a 1 ms timer while the event loop runs.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap so far; the next one is measured from here.
    double mark()
    {
        tick();
        return double(std::exchange(m_longest, 0)) / 1e6;
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until done() or the time limit.
inline void runUntil(const std::function<bool()> &done, int limitMs = 300000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Time of one change on the UI thread: the change itself (model and proxy, with the views'
// immediate handling), then the view's layout and paint that follow on the event loop.
// Also counts the page faults of the process meanwhile (each costs about 20 us in the
// virtual machine these figures were taken on, far more than on a desktop), and the UI
// thread's own CPU time, which a busy machine's other work leaves out of it.
struct Timing
{
    double change = 0;
    double view = 0;
    double cpu = 0;
    long faults = 0;
    double total() const { return change + view; }
};

// The CPU time the calling thread has used, in ms.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

template <typename F> Timing timed(F change)
{
    const long faults = pageFaults();
    const double cpu = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    change();
    Timing t;
    t.change = clock.nsecsElapsed() / 1e6;
    clock.restart();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    t.view = clock.nsecsElapsed() / 1e6;
    t.cpu = threadCpuMs() - cpu;
    t.faults = pageFaults() - faults;
    return t;
}

// The same as one figure: the change with its layout and paint, in ms.
template <typename F> double timedMs(F change)
{
    return timed(std::move(change)).total();
}

inline QString split(const Timing &t)
{
    return QStringLiteral("change %1 + view %2 (UI thread's CPU %3); %4 page faults")
        .arg(t.change, 0, 'f', 1)
        .arg(t.view, 0, 'f', 1)
        .arg(t.cpu, 0, 'f', 1)
        .arg(t.faults);
}

// The longest gap between ticks of the event loop while nothing else runs: the floor of
// every stall measured after it.
inline double idleGap()
{
    Heartbeat heartbeat;
    double longest = 0;
    for (int r = 0; r < 3; ++r) {
        heartbeat.start();
        runUntil([] { return false; }, 1000);
        longest = std::max(longest, heartbeat.stop());
    }
    return longest;
}

// One line of a benchmark's table: what was measured, its median and its worst, in ms.
inline void printFigure(const char *what, const QList<double> &values, int width = 34)
{
    std::printf("  %-*s %9.1f %9.1f\n", width, what, median(values), worst(values));
}

// The process's peak memory, the table's last line.
inline void printPeakMemory()
{
    std::printf("  peak memory %.0f MiB\n", statusKiB("VmHWM:") / 1024.0);
}

// Each measure over the rounds: its median and its worst.
class Results
{
public:
    void add(const QString &what, double aim, double ms, const QString &note = {})
    {
        auto it = std::find_if(m_rows.begin(), m_rows.end(),
                               [&](const Measure &m) { return m.what == what; });
        if (it == m_rows.end()) {
            m_rows.append(Measure{what, aim, {}, {}});
            it = m_rows.end() - 1;
        }
        it->values << ms;
        it->note = note;
    }

    void print() const
    {
        std::printf("%-42s %8s %8s %5s\n", "measure (ms)", "median", "worst", "aim");
        for (const Measure &m : m_rows) {
            QList<double> sorted = m.values;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted.at(sorted.size() / 2);
            std::printf("%-42s %8.1f %8.1f %5.0f  %-4s %s\n", qPrintable(m.what), median,
                        sorted.last(), m.aim, median <= m.aim ? "ok" : "OVER", qPrintable(m.note));
        }
    }

    // The worst value of the measures whose names start with prefix.
    double worst(const QString &prefix) const
    {
        double w = 0;
        for (const Measure &m : m_rows) {
            if (m.what.startsWith(prefix))
                w = std::max(w, *std::max_element(m.values.begin(), m.values.end()));
        }
        return w;
    }

private:
    struct Measure
    {
        QString what;
        double aim;
        QList<double> values;
        QString note;
    };
    QList<Measure> m_rows;
};

} // namespace bench
