#pragma once

// The body of the salary calculation: the cards and notes that explain the server's figures
// for one employee and one period, in their fixed order.

#include <QList>

#include <functional>

class QWidget;

namespace salary_calc {
struct SalaryCalcState;
}

struct SalaryCalcCardActions
{
    std::function<void()> adjustDays;  // the loss-of-pay adjustment; none: no button
    std::function<void()> openPayslip; // the month's payslip
};

QList<QWidget *> salaryCalcCards(const salary_calc::SalaryCalcState &state,
                                 const SalaryCalcCardActions &actions);
