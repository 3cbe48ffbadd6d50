#pragma once

// Picking a range of calendar days on a month calendar: the first click sets the start, the
// second the end (a day before the start starts again), "Save" confirms, "Cancel" or Escape
// dismisses.

#include <QDate>
#include <QDialog>
#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

class LeadDateRangePicker : public QDialog
{
    Q_OBJECT
public:
    // Days outside first..last cannot be picked; initial ends preselect a range when both are
    // valid.
    LeadDateRangePicker(const QDate &first, const QDate &last, const QDate &initialFrom,
                        const QDate &initialTo, QWidget *parent = nullptr);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QCalendarWidget *calendar() const { return m_calendar; }
    // A click on day, as the calendar reports it.
    void pickDay(const QDate &day);

    // Shows the picker over context's window; the picked range, or none when dismissed.
    static QCoro::Task<std::optional<std::pair<QDate, QDate>>>
    pick(QWidget *context, QDate first, QDate last, QDate initialFrom = {}, QDate initialTo = {});

private:
    void refresh();

    QDate m_from;
    QDate m_to;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_range = nullptr;
    QPushButton *m_save = nullptr;
};
