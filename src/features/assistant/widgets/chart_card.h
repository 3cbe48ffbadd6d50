#pragma once

// A chart an answer carries, drawn: bars (the default), a line, or a ring of slices, with a
// legend where it helps.

#include "core/services/assistant_service.h"

#include <QWidget>

class QVariantAnimation;

class ChartCard : public QWidget
{
    Q_OBJECT
public:
    explicit ChartCard(const AiChart &chart, QWidget *parent = nullptr);

    // Whether a chart draws anything: it needs labels and series.
    static bool draws(const AiChart &chart);
    // 12 for a whole number, else one decimal (12.5; 0.333 gives 0.3).
    static QString num(double value);
    // An axis label: cut to 8 characters and "…" when longer than 9.
    static QString axisLabel(const QString &label);
    static QColor palette(int index);
    // The value ticks of the left axis, from 0 up to a round top above the largest value.
    static QList<double> ticks(double largest);
    // "pie", "line" or "bar".
    static QString plotKind(const AiChart &chart);
    // The legend's entries: labels for a pie, series names from two series on.
    static QStringList legend(const AiChart &chart);

private:
    AiChart m_chart;
};
