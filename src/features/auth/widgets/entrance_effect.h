#pragma once

#include <QGraphicsEffect>
#include <QPoint>

class QWidget;

// Lets a widget fade in while it slides from an offset to its place, without touching the
// layout. The effect removes itself when the entrance has run.
class EntranceEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    // Starts the entrance of widget after delayMs; the widget is drawn invisible until then.
    static void play(QWidget *widget, int delayMs, int durationMs, QPoint offset);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    QRectF boundingRectFor(const QRectF &rect) const override;
    void draw(QPainter *painter) override;

private:
    explicit EntranceEffect(QPoint offset, QObject *parent = nullptr);

    QPoint m_offset;
    qreal m_progress = 0.0;
};
