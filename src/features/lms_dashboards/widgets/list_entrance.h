#pragma once

// The staggered entrance of a painted list's cards: from start(), the card in row i fades in
// while rising into place, over baseMs + stepMs * i (the extra at most capMs, when capMs is 0
// or more). The delegate asks begin() before painting a card and end() after it; the view
// is repainted while any card is still moving.

#include <QEasingCurve>
#include <QObject>
#include <QElapsedTimer>

class QAbstractItemView;
class QPainter;
class QTimer;

class ListEntrance : public QObject
{
public:
    struct Timing
    {
        int baseMs = 400;
        int stepMs = 0;
        int capMs = -1; // no cap
        int rise = 20;  // pixels below its place a card starts from
        QEasingCurve::Type easing = QEasingCurve::OutCubic;
    };

    ListEntrance(QAbstractItemView *view, Timing timing);

    void setTiming(Timing timing) { m_timing = timing; }
    // Cards enter from now.
    void start();
    const Timing &timing() const { return m_timing; }
    // Eased progress (0 to 1) of row's card.
    qreal progress(int row) const;
    int durationMs(int row) const;
    bool running() const;

    // Sets painter's opacity and shift for row's card (after saving it); end() restores.
    void begin(QPainter *painter, int row) const;
    static void end(QPainter *painter);

    // Tests that do not wait for the entrance set this to false: every card is then in place.
    static bool s_enabled;

private:
    QAbstractItemView *m_view;
    Timing m_timing;
    QElapsedTimer m_clock;
    QTimer *m_frames = nullptr;
};
