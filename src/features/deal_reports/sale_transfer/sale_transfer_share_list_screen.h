#pragma once

// "Sale Transfer Share List": one row per share sale of the transfer list with the buy it was
// matched to, its payments and delivery, and three row actions: the sale's payments, the
// sale's detail page and the client's CML file.

#include "features/deal_reports/frame/filtered_report_screen.h"

class QMenu;

class SaleTransferShareListScreen : public FilteredReportScreen
{
    Q_OBJECT
public:
    explicit SaleTransferShareListScreen(QWidget *parent = nullptr);

    static ReportFrameConfig config();
    static ReportCard card(const QJsonObject &row, FilteredReportScreen *screen);
    // The row's action menu: "Full Payment Details" and "View Sale Details" need a whole id;
    // "View Signed Deal Note" is never offered as a choice.
    static QMenu *actionMenu(FilteredReportScreen *screen, const QJsonObject &row);
    static QCoro::Task<> viewCml(QWidget *screen, QJsonObject row);
};
