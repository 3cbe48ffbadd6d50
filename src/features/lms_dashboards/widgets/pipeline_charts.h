/*
 * Declares three widgets: a chart of four figures, a single horizontal bar, and a column of three
 * such bars that share one maximum. The first two hold their target figures beside the animated
 * state, and their public getters report the targets.
 */
#pragma once

// The two pipeline charts of the LMS dashboards: the four-bar lead-status chart and the
// open/won/lost funnel of animated bars.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

class LmsPipelineChart : public QWidget
{
    Q_OBJECT
public:
    LmsPipelineChart(double newLeads, double prospects, double won, double lost, int height,
                     QWidget *parent = nullptr);

    void setValues(double newLeads, double prospects, double won, double lost);
    // The figures last set, not the heights drawn during an animation.
    QList<double> values() const { return m_target; }
    double top() const;
    // The bar under a point, -1 when none.
    int barAt(const QPoint &pos) const;
    // "New\n12" of bar i.
    QString tooltipText(int bar) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF plotRect() const;
    QRectF barRect(int i) const;

    QList<double> m_from;
    QList<double> m_target;
    // Share of the way from m_from to m_target, 0 to 1; at 1 the bars rest on the target.
    double m_progress = 1;
    QVariantAnimation *m_anim = nullptr;
};

class LmsFunnelBar : public QWidget
{
    Q_OBJECT
public:
    LmsFunnelBar(const QString &label, qint64 value, qint64 max, const QColor &color,
                 QWidget *parent = nullptr);
    void setFigures(qint64 value, qint64 max);
    double fraction() const;
    qint64 value() const { return m_value; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void animateTo(double fraction);

    QString m_label;
    qint64 m_value = 0;
    qint64 m_max = 0;
    QColor m_color;
    // The fill drawn now, as a fraction of the track; fraction() is where it is heading.
    double m_shown = 0;
    // Set by the first showEvent; until then setFigures starts no animation.
    bool m_started = false;
    QVariantAnimation *m_anim = nullptr;
};

class LmsPipelineFunnel : public QWidget
{
    Q_OBJECT
public:
    LmsPipelineFunnel(qint64 open, qint64 won, qint64 lost, QWidget *parent = nullptr);
    QList<LmsFunnelBar *> bars() const { return m_bars; }
    qint64 maximum() const { return m_max; }

private:
    // The bars are children of this widget and are deleted with it; the list only refers to them.
    QList<LmsFunnelBar *> m_bars;
    qint64 m_max = 1;
};
