#pragma once

// The cards of the payroll run's two views: a payslip of the month (status, gross, net, loss of
// pay; a tick box or a lock while drafts are picked) and an employee of the payroll preview
// (what a run would pay, or why nothing).

#include <QJsonObject>

#include <functional>

class QWidget;

namespace payroll_run_cards {

struct PayslipCardOptions
{
    bool selectMode = false;
    bool ticked = false;
    std::function<void()> onTap;
    std::function<void()> onLongPress; // only given for a draft outside select mode
    std::function<void()> onToggle;    // the tick box of a draft in select mode
};

QWidget *payslipCard(const QJsonObject &payslip, const PayslipCardOptions &options);
// prorated: the preview's figures are what has been earned so far.
QWidget *employeeCard(const QJsonObject &row, bool prorated, std::function<void()> onTap);
// "LOP 1.5 days" in red, or null when the row has no loss of pay.
QWidget *lopChip(const QJsonObject &row);

} // namespace payroll_run_cards
