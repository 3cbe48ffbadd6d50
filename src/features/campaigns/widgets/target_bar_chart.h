#pragma once

// The targets as bars, spread evenly: each bar in its metric's colour shows how much of the
// target was achieved (0 to 100) over a grey track that always runs to 100, with the metric's
// caption under it. No grid, border or value labels.

#include "features/campaigns/services/target_service.h"

#include <QList>
#include <QWidget>

class TargetBarChart : public QWidget
{
    Q_OBJECT
public:
    explicit TargetBarChart(QWidget *parent = nullptr);

    // In display order.
    void setTargets(QList<LmsTarget> targets);
    const QList<LmsTarget> &targets() const { return m_targets; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<LmsTarget> m_targets;
};
