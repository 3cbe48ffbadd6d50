#pragma once

// The date-range picker of the approvals inbox: a first and a last day between 1 January three
// years back and today (India calendar), the current range preselected.

#include <QDate>
#include <QDialog>
#include <QPair>
#include <optional>
#include <qcoro/qcorotask.h>

class QDateEdit;
class QPushButton;

class InboxDateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    InboxDateRangeDialog(const std::optional<QPair<QDate, QDate>> &current, const QDate &today,
                         QWidget *parent = nullptr);

    // Shows the dialog over parent's window; none when it was cancelled.
    static QCoro::Task<std::optional<QPair<QDate, QDate>>>
    pick(QWidget *parent, std::optional<QPair<QDate, QDate>> current);

    QPair<QDate, QDate> range() const;
    QDateEdit *firstField() const { return m_first; }
    QDateEdit *lastField() const { return m_last; }

private:
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
    QPushButton *m_apply = nullptr;
};
