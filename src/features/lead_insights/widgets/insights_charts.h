#pragma once

// The painted pieces of the breakdown cards: a source bar row, the status donut and a legend
// row. Each takes the tap as a whole where it is a filter switch.

#include "features/lead_insights/models/lead_insights.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QWidget>

class QVariantAnimation;

// One source: label, count and share on top, the bar, then won, lost and conversion.
class SourceBarRow : public QWidget
{
    Q_OBJECT
public:
    SourceBarRow(const SourceBreakdown &row, qint64 max, const QColor &color, bool selected,
                 QWidget *parent = nullptr);
    // The fill's fraction of the track once the bar has grown (0 to 1).
    double fillTarget() const { return m_target; }
    QSize sizeHint() const override { return {320, 62}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SourceBreakdown m_row;
    QColor m_color;
    bool m_selected;
    double m_target = 0;
    double m_shown = 0;
};

// One status sector of the donut.
struct DonutSector
{
    QColor color;
    qint64 count = 0;
    bool emphasised = false; // a thicker ring for a chosen status
    QString key;             // the status value, to follow a sector from one answer to the next
    bool operator==(const DonutSector &) const = default;
};

// Sectors clockwise from three o'clock, a gap of 2 between them, the hole with the sum and
// "in these" / "statuses" under it. Touching it does nothing.
class StatusDonut : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHole = 48;
    static constexpr int kRing = 22;
    static constexpr int kRingChosen = 30;
    explicit StatusDonut(QList<DonutSector> sectors, QWidget *parent = nullptr);
    qint64 sum() const;
    QSize sizeHint() const override { return {2 * (kHole + kRingChosen) + 8, 170}; }
    // Moves from the sectors shown before (shares and rings) to these over 150 ms, linear.
    void animateFrom(const QList<DonutSector> &previous);
    // The share (0 to 1) and ring of each key as drawn now: the new sectors in order, then
    // those of the previous answer that are shrinking away.
    struct Shown
    {
        QString key;
        QColor color;
        qreal share = 0;
        qreal ring = kRing;
    };
    QList<Shown> shown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DonutSector> m_sectors;
    QList<Shown> m_from; // empty: nothing to move from
    qreal m_progress = 1;
};

// A legend line: dot, label, bold count, percentage in a 42 wide slot.
class LegendRow : public QWidget
{
    Q_OBJECT
public:
    LegendRow(const QColor &color, const QString &label, qint64 count, qint64 percent,
              bool selected, QWidget *parent = nullptr);
    QString percentText() const;
    QSize sizeHint() const override { return {260, 30}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    QString m_label;
    qint64 m_count;
    qint64 m_percent;
    bool m_selected;
};

// A smooth curve through the points (each bend pulled by smoothness of its neighbours'
// distance) that never leaves the heights of the two points it joins.
QPainterPath trendCurve(const QList<QPointF> &points, qreal smoothness);

// Leads created per bucket as a smooth line with the area under it, converted as a dashed line;
// dashed horizontal grid, whole-number left labels, bottom labels every step and at the last
// point; hovering a bucket shows its figures in a dark box above it.
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeftBand = 32;
    static constexpr int kBottomBand = 28;
    explicit TrendChart(InsightsTrend trend, QWidget *parent = nullptr);
    const InsightsTrend &trend() const { return m_trend; }
    qint64 yMax() const;
    // The x of point i inside the plot.
    qreal xOf(int index) const;
    // The touched point for a pointer x (within 10 along x), or -1.
    int pointNear(qreal x) const;
    // The tooltip's two lines for point i.
    QStringList tooltipLines(int index) const;
    int hovered() const { return m_hover; }
    QSize sizeHint() const override { return {600, 230}; }
    // Moves the lines from the previous answer's values (point by point; a new point from 0)
    // to these over 150 ms, linear.
    void animateFrom(const InsightsTrend &previous);
    // The created and converted values drawn now at point i.
    QPointF shownValues(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF plot() const;
    QPointF at(int index, qreal value) const;
    InsightsTrend m_trend;
    QList<QPointF> m_from; // created, converted per point before; empty: nothing to move from
    qreal m_progress = 1;
    int m_hover = -1;
};
