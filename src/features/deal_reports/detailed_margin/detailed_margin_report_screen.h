#pragma once

// "Detailed Margin Report": one row per delivered sale with the client's rate, stamp duty, TDS,
// the dues, the associate's commission and the deal margin. Its sale total is the buy total
// plus the margin total; its workbook has 39 columns of its own.

#include "features/deal_reports/frame/filtered_report_screen.h"

#include "core/export/xl_sheet.h"

class DetailedMarginReportScreen : public FilteredReportScreen
{
    Q_OBJECT
public:
    explicit DetailedMarginReportScreen(QWidget *parent = nullptr);

    static ReportFrameConfig config();
    static ReportSummary summaryOf(const QList<QJsonObject> &rows);
    static ReportCard card(const QJsonObject &row, FilteredReportScreen *screen);

    // rm_name trimmed, else sales_manager_name.
    static QString salePerson(const QJsonObject &row);
    // due_payment_client + stamp_duty_value.
    static double dueClient(const QJsonObject &row);
    // due_payment_client + stamp_duty_value + tds_value.
    static double grossPayable(const QJsonObject &row);
    // net_receivable when above 0, else 0.
    static double pendingBalance(const QJsonObject &row);

    static QStringList excelHeaders();
    static QList<XlCell> excelRow(const QJsonObject &row);
};
