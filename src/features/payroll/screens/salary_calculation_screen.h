#pragma once

// One employee's salary, worked out by the server from attendance, for a payroll month or any
// date range: the period bar, the figures as cards, and the figures as a printable salary slip.
// It writes nothing.

#include "features/payroll/models/salary_calc_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QBoxLayout;
class QVBoxLayout;

class SalaryCalculationScreen : public QWidget
{
    Q_OBJECT
public:
    SalaryCalculationScreen(qint64 employeeId, int month, int year, QString name,
                            QWidget *parent = nullptr);

    const salary_calc::SalaryCalcState &state() const { return m_state; }
    bool isLoading() const { return m_state.loading; }
    LoadedStateView *loadState() const { return m_view; }
    // Whether the unpaid days may be corrected (the payroll edit right).
    bool mayAdjust() const { return m_mayAdjust; }

    QCoro::Task<> load();
    // Open the pickers; a dismissed picker changes nothing.
    QCoro::Task<> pickMonth();
    QCoro::Task<> pickRange();
    // What the pickers' answers do.
    void chooseMonth(QDate month);
    void chooseRange(salary_calc::DateRange range);
    void backToMonth();
    void openSlip();
    QCoro::Task<> openLopAdjust();
    void openPayslip();

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *periodBar();
    QWidget *body();
    QWidget *slipBar();
    void applyMargins();

    LiveState *m_live = nullptr;
    LoadedStateView *m_view = nullptr;
    QWidget *m_cards = nullptr; // the figures, inside m_view
    salary_calc::SalaryCalcState m_state;
    bool m_rightsRead = false;
    bool m_mayAdjust = false;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    QBoxLayout *m_stripRow = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
};
