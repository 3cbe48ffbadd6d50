#pragma once

// The still, decorated band at the top of a celebration card: a diagonal wash, bunting along
// the top, balloons at the sides, confetti and a white glow in the middle. Everything follows
// from the band's size and the decor: no timer and no random source.

#include <QColor>
#include <QList>
#include <QSizeF>

class QPainter;

namespace party_banner {

struct Decor
{
    QList<QColor> washes;   // exactly three
    QList<QColor> confetti; // at least one
    QColor accent;
    bool balloons = false;
    bool bunting = false;
    int seed = 0;

    bool operator==(const Decor &) const = default;
};

struct Balloon
{
    qreal x, y, radius, turn;
};

// Scatter number of piece i and channel k, in [0, 1).
double rnd(int i, int k, int seed);
// Round half away from zero.
int roundAway(double x);
int sagCount(qreal width);
int flagCount(qreal width);
int confettiCount(qreal width);
QList<Balloon> balloonsFor(const QSizeF &size);

// Paints the band: wash, bunting, balloons, confetti, glow (the flags decide the middle two).
void paint(QPainter &painter, const QSizeF &size, const Decor &decor);

} // namespace party_banner
