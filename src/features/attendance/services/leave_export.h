#pragma once

// The leave workbooks, laid out from the leave register answer of the HRMS server (a JSON
// object with "requests", "short_leaves" and "balances" lists): the register workbook (sheets
// "Leave Register" and "Short Leaves") and the balances workbook (a sheet per employee). The
// workbook itself is written and saved by ProExcelExport; its failures reach the caller.

#include "core/export/xl_sheet.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QJsonValue;
class QWidget;

class LeaveExport
{
public:
    LeaveExport() = delete;

    // scope: the chosen employee's user name, none for everybody.
    // File base "leave_register", the scope's slug, the period label's slug.
    static QCoro::Task<> registerWorkbook(QWidget *context, QJsonObject answer,
                                          std::optional<QString> scope, QString periodLabel);
    // File base "leave_balances", the scope's slug, the year label's slug.
    static QCoro::Task<> balances(QWidget *context, QJsonObject answer,
                                  std::optional<QString> scope, QString yearLabel);

    // "Leave Register" from "requests" and "Short Leaves" from "short_leaves" (a key that is
    // absent or no list counts as empty).
    static QList<XlSheet> sheets(const QJsonObject &answer);
    // 19 cells per request.
    static QList<QList<XlCell>> registerRows(const QList<QJsonObject> &requests);
    // 14 cells per short leave.
    static QList<QList<XlCell>> shortLeaveRows(const QList<QJsonObject> &shortLeaves);
    // A sheet per employee, ordered by title; one empty "Leave Balances" sheet for no rows.
    static QList<XlSheet> balanceSheets(const QList<QJsonObject> &balances);

    // prefix, slug of a non-blank scope, slug of the label, joined by "_".
    static QString fileBase(const QString &prefix, const std::optional<QString> &scope,
                            const QString &label);
    // The India calendar day of a time stamp; a plain date ("2025-03-05") is that day itself.
    static QDate istDay(const QJsonValue &value);
};
