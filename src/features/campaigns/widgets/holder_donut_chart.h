#pragma once

// The holder breakdown as a donut: one section a holder, sized by its lead count, in its
// colour, with a thin gap between sections and no labels.

#include "features/campaigns/models/campaign_panel_figures.h"

#include <QList>
#include <QWidget>

class HolderDonutChart : public QWidget
{
    Q_OBJECT
public:
    explicit HolderDonutChart(QWidget *parent = nullptr);

    void setHolders(QList<campaign_figures::HolderShare> holders);
    const QList<campaign_figures::HolderShare> &holders() const { return m_holders; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<campaign_figures::HolderShare> m_holders;
};
