#pragma once

// Asks for a date range between two bounds (both inclusive): a start and an end date, the end
// never before the start. Answers with the range, or nothing when dismissed.

#include "features/payroll/models/salary_calc_state.h"

#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>

class QDateEdit;
class QPushButton;

class SalaryRangeDialog : public QDialog
{
    Q_OBJECT
public:
    // initial is clamped into first..last.
    SalaryRangeDialog(QDate first, QDate last, salary_calc::DateRange initial,
                      const QString &helpText, const QString &confirmText,
                      QWidget *parent = nullptr);

    salary_calc::DateRange range() const;

    static QCoro::Task<std::optional<salary_calc::DateRange>>
    ask(QWidget *context, QDate first, QDate last, salary_calc::DateRange initial);

private:
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};
