#pragma once

// The entrance of a list's rows after a load: each row slides up from 30 px below its place
// while it fades in, row r (its position in the view, the first is 0) over 300 ms + 50 ms × r,
// so that the rows arrive one after another. The view's delegate asks frame() for the row it
// draws; the entrance repaints the view until the rows in sight have arrived.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QTimer;

class PurchaseRowEntrance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRiseMs = 300;
    static constexpr int kStaggerMs = 50;
    static constexpr int kRisePx = 30;

    // Where a row is drawn: offset pixels below its place, at that opacity.
    struct Frame
    {
        qreal offset = 0;
        qreal opacity = 1;
        bool operator==(const Frame &) const = default;
    };

    // Row row's frame elapsedMs after the entrance began.
    static Frame frameAt(int row, qint64 elapsedMs);
    // How long row row takes to arrive.
    static int durationOf(int row) { return kRiseMs + kStaggerMs * qMax(0, row); }

    explicit PurchaseRowEntrance(QAbstractItemView *view);

    // Starts the entrance again from its first frame.
    void start();
    bool isRunning() const { return m_running; }
    // The row's frame now; a settled row (or no entrance running) is at its place, opaque.
    Frame frame(int row) const;

    // Milliseconds since start(); tests give a clock of their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    qint64 elapsed() const;
    void tick();

    QPointer<QAbstractItemView> m_view;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_started;
    std::function<qint64()> m_clock;
    bool m_running = false;
};
