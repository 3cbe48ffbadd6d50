/*
 * Draws a decorated band in layers, back to front, where each helper gets the painter, the size
 * and the decor and keeps no state. Counts and positions come from the width and height, and the
 * scatter of the confetti from rnd(), so equal input paints the same picture on every repaint.
 * paint() is the entry point and checks the size and the confetti colours before the helpers run,
 * because they divide by the width and by the number of colours.
 */
#include "features/hrms/widgets/party_banner_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace party_banner {

namespace {

// Takes the opacity in percent, 0 to 100, and replaces any alpha the colour already had.
QColor at(const QColor &color, qreal percent)
{
    QColor c = color;
    c.setAlphaF(percent / 100.0);
    return c;
}

void wash(QPainter &p, const QSizeF &size, const Decor &d)
{
    // Fewer than three colours leave the band without a wash, as the stops below index three of
    // them.
    if (d.washes.size() < 3)
        return;
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, at(d.washes[0], 55));
    g.setColorAt(0.48, at(d.washes[1], 50));
    g.setColorAt(1, at(d.washes[2], 55));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
}

void bunting(QPainter &p, const QSizeF &size, const Decor &d)
{
    const qreal w = size.width();
    const int n = sagCount(w);
    // The height of the string at x: the absolute sine gives n equal sags between 2 and 9 pixels
    // from the top, touching 2 at both ends of the band.
    auto y = [&](qreal x) { return 2 + 7 * std::abs(std::sin(M_PI * n * x / w)); };
    QPolygonF line;
    for (int i = 0; i <= 120; ++i) {
        const qreal x = w * i / 120.0;
        line << QPointF(x, y(x));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(at(d.accent, 30), 1.1));
    p.drawPolyline(line);
    p.setPen(Qt::NoPen);
    const int m = flagCount(w);
    for (int j = 0; j < m; ++j) {
        // Flags stand in the middle of m equal slots, so none is cut by an edge. The height
        // repeats the formula of the string with x / w = t, which keeps each flag hanging on the
        // line; change both together.
        const qreal t = (j + 0.5) / m;
        const qreal cx = t * w;
        const qreal cy = 2 + 7 * std::abs(std::sin(M_PI * n * t));
        p.setBrush(at(d.confetti[j % d.confetti.size()], 42));
        p.drawPolygon(QPolygonF{{cx - 5.5, cy}, {cx + 5.5, cy}, {cx, cy + 11}});
    }
}

void balloons(QPainter &p, const QSizeF &size, const Decor &d)
{
    const QList<Balloon> list = balloonsFor(size);
    for (int i = 0; i < list.size(); ++i) {
        const Balloon &b = list[i];
        const qreal r = b.radius;
        // Odd steps through the confetti colours: with five colours the four balloons take 1, 3, 0
        // and 2.
        const QColor c = d.confetti[(2 * i + 1) % d.confetti.size()];
        p.save();
        // From here the origin is the balloon's centre and all lengths are multiples of its
        // radius, so the string, knot and highlight turn and scale with it.
        p.translate(b.x, b.y);
        p.rotate(qRadiansToDegrees(b.turn));
        QPainterPath string(QPointF(0, 1.25 * r));
        string.quadTo(0.55 * r, 1.9 * r, 0, 2.5 * r);
        string.quadTo(-0.5 * r, 3.1 * r, 0.25 * r, 3.5 * r);
        QPen pen(at(d.accent, 28), 1.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(string);
        p.setPen(Qt::NoPen);
        p.setBrush(at(c, 55));
        p.drawEllipse(QPointF(0, 0), r, 1.2 * r);
        p.setBrush(at(c, 60));
        p.drawPolygon(QPolygonF{{-0.22 * r, 1.2 * r}, {0.22 * r, 1.2 * r}, {0, 0.95 * r}});
        p.setBrush(at(Qt::white, 42));
        p.drawEllipse(QPointF(-0.34 * r, -0.5 * r), 0.25 * r, 0.4 * r);
        p.restore();
    }
}

void confetti(QPainter &p, const QSizeF &size, const Decor &d)
{
    const qreal w = size.width(), h = size.height();
    const int count = confettiCount(w);
    const int colours = int(d.confetti.size());
    for (int i = 0; i < count; ++i) {
        double r[7];
        // One number per property: 0 and 1 place the piece, 2 picks the colour, 3 the size, 4 the
        // opacity, 5 the turn and 6 the shape. Reusing a channel would tie two properties
        // together.
        for (int k = 0; k < 7; ++k)
            r[k] = rnd(i, k, d.seed);
        // Each piece stays within the middle 76% of its own slot, which spreads the pieces evenly
        // and keeps their centres apart. With a width of 1000 there are 23 slots of about 43.5
        // pixels.
        const qreal x = (w / count) * (i + 0.12 + 0.76 * r[0]);
        const qreal y = h * (0.05 + 0.9 * r[1]);
        QColor c = d.confetti[int(std::floor(r[2] * colours)) % colours];
        c.setAlphaF(0.34 + 0.42 * r[4]);
        const qreal s = 3.4 + 5.2 * r[3];
        p.save();
        p.translate(x, y);
        // Turns by at most a quarter circle either way.
        p.rotate(qRadiansToDegrees((r[5] - 0.5) * M_PI));
        switch (int(std::floor(3 * r[6]))) {
        case 0:
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(-0.75 * s, -0.33 * s, 1.5 * s, 0.66 * s), 0.33 * s, 0.33 * s);
            break;
        case 1: {
            QPainterPath curl(QPointF(-s, 0));
            curl.quadTo(-0.2 * s, -0.85 * s, 0.4 * s, -0.1 * s);
            curl.quadTo(0.95 * s, 0.5 * s, 1.35 * s, -0.2 * s);
            QPen pen(c, 1.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(curl);
            break;
        }
        default:
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(0, 0), 0.4 * s, 0.4 * s);
        }
        p.restore();
    }
}

void glow(QPainter &p, const QSizeF &size)
{
    const qreal diameter = 0.95 * size.height();
    // The scale below divides by the diameter.
    if (diameter <= 0)
        return;
    const qreal g = qMin(0.66 * size.width(), 360.0);
    p.save();
    p.translate(size.width() / 2, size.height() / 2);
    // A round gradient is stretched sideways into an ellipse: at 1000 by 100 the circle of 95
    // becomes 360 wide, the cap, and stays 95 high.
    p.scale(g / diameter, 1);
    QRadialGradient gradient(QPointF(0, 0), diameter / 2);
    gradient.setColorAt(0, at(Qt::white, 72));
    gradient.setColorAt(0.2, at(Qt::white, 72));
    gradient.setColorAt(1, at(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
    p.restore();
}

} // namespace

double rnd(int i, int k, int seed)
{
    // Keeps only the fraction of a large sine product, so neighbouring indexes give unrelated
    // values without any stored state. The floor makes negative products land in the same range.
    const double v = std::sin(12.9898 * i + 4.1387 * k + 31.7 * seed) * 43758.5453;
    return v - std::floor(v);
}

int roundAway(double x)
{
    return int(std::round(x));
}

int sagCount(qreal width)
{
    // About one sag per 210 pixels, at least one: a width of 1000 gives 4.76, so 5.
    return qMax(roundAway(width / 210), 1);
}

int flagCount(qreal width)
{
    return qMax(roundAway(width / 52), 5);
}

int confettiCount(qreal width)
{
    return qMax(roundAway(width / 44), 11);
}

QList<Balloon> balloonsFor(const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    // The outer balloons keep 8.5% of the width from the edges, held between 30 and 92 pixels: 85
    // at a width of 1000, 30 at 300.
    const qreal a = qBound(30.0, 0.085 * w, 92.0);
    QList<Balloon> list{{a, 0.46 * h, 14, 0.2}, {w - a, 0.42 * h, 12.5, -0.17}};
    // Only a band wider than 760 gets the two inner balloons.
    if (w > 760)
        list << Balloon{0.26 * w, 0.38 * h, 10.5, -0.14} << Balloon{0.74 * w, 0.47 * h, 11.5, 0.16};
    return list;
}

void paint(QPainter &painter, const QSizeF &size, const Decor &decor)
{
    if (size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    wash(painter, size, decor);
    // The helpers inside take colours modulo the size of this list, so an empty list must skip
    // them; the wash and the glow are still painted.
    if (!decor.confetti.isEmpty()) {
        if (decor.bunting)
            bunting(painter, size, decor);
        if (decor.balloons)
            balloons(painter, size, decor);
        confetti(painter, size, decor);
    }
    // Last, so that it fades the decoration behind the middle of the band.
    glow(painter, size);
    painter.restore();
}

} // namespace party_banner
