#pragma once

// The leave workbooks the attendance register downloads: the leave register (requests and
// short leaves) and the leave balances (a sheet per employee).

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

class LeaveExport
{
public:
    LeaveExport() = delete;

    // File "leave_register", the scope's slug (when not blank), the period label's slug.
    static QCoro::Task<> registerWorkbook(QWidget *context, QJsonObject answer, QString scope,
                                          QString periodLabel);
    // File "leave_balances", the scope's slug, the year text's slug.
    static QCoro::Task<> balances(QWidget *context, QJsonObject answer, QString scope,
                                  QString yearText);
};
