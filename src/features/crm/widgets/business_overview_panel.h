#pragma once

// The business overview of the CRM home: the heading with the pills for pending approvals and
// stamp duty, the metric rows (side by side on a wide content area, stacked below 640) and
// the bar that splits sales against dues, on the indigo-sky-violet gradient.

#include "features/crm/models/crm_home_access.h"

#include <QWidget>
#include <functional>

class BusinessOverviewPanel : public QWidget
{
    Q_OBJECT
public:
    using Open = std::function<void(const crm_home::Target &)>;

    BusinessOverviewPanel(const QList<crm_home::OverviewMetric> &metrics,
                          const QList<crm_home::OverviewPill> &pills, double sales, double due,
                          bool wide, Open open, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The split bar: a white segment of weight share, the rest in 28 % white.
class SalesDueSplitBar : public QWidget
{
    Q_OBJECT
public:
    explicit SalesDueSplitBar(int share, QWidget *parent = nullptr);

    int share() const { return m_share; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_share;
};
