#pragma once

// The one background of the HRMS organisation look: a deep-blue-to-green linear gradient behind
// the workforce header band and the organisation screens' headers. Screens that sweep it
// sideways pass a shift (2 * v - 1 for an animation value v; 0 under reduced motion).

#include <QGradientStops>
#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// The gradient in alignment units of the painted box: (-1, -1) top left, (1, 1) bottom right.
struct AuroraDecoration
{
    QPointF begin; // (shift - 1, -1)
    QPointF end;   // (shift + 1, 1)
    QGradientStops stops;

    // The gradient laid across rect; colours beyond its ends continue the end colours.
    QLinearGradient gradientFor(const QRectF &rect) const;
    bool operator==(const AuroraDecoration &other) const = default;
};

AuroraDecoration orgAurora(qreal shift = 0);

// A box that paints orgAurora(shift) across itself.
class AuroraBand : public QWidget
{
    Q_OBJECT
public:
    explicit AuroraBand(QWidget *parent = nullptr);
    qreal shift() const { return m_shift; }
    void setShift(qreal shift);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_shift = 0;
};
