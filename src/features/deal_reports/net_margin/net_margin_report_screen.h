#pragma once

// "Net Margin Report": one row per sale with its buy and sale figures and the profit or loss
// the server computed. The summary's net figure is the sale total less the buy total over the
// rows in view (not the sum of the rows' profit or loss).

#include "features/deal_reports/frame/filtered_report_screen.h"

class NetMarginReportScreen : public FilteredReportScreen
{
    Q_OBJECT
public:
    explicit NetMarginReportScreen(QWidget *parent = nullptr);

    static ReportFrameConfig config();
    static ReportSummary summaryOf(const QList<QJsonObject> &rows);
    static ReportCard card(const QJsonObject &row, FilteredReportScreen *screen);
};
