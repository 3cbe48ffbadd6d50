#pragma once

// "Payroll month": a year with arrows over the twelve month tiles, of which only the months
// between two bounds (inclusive, year and month only) can be chosen. Answers with the first day
// of the chosen month, or nothing when cancelled or dismissed.

#include <QDate>
#include <QDialog>
#include <QList>

#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class PayrollMonthPickerDialog : public QDialog
{
    Q_OBJECT
public:
    PayrollMonthPickerDialog(QDate selected, QDate first, QDate last, QWidget *parent = nullptr);

    // True when month (only its year and month count) lies within first..last.
    static bool isPickable(QDate month, QDate first, QDate last);

    int shownYear() const { return m_year; }
    bool canGoBack() const;
    bool canGoForward() const;
    std::optional<QDate> chosen() const { return m_chosen; }

    // Shows the dialog over context and waits for the answer.
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, QDate selected, QDate first,
                                                 QDate last);

private:
    void refresh();
    void tapMonth(int month);

    QDate m_selected;
    QDate m_first;
    QDate m_last;
    int m_year;
    std::optional<QDate> m_chosen;
    QLabel *m_yearLabel = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QList<QPushButton *> m_tiles;
};
