#pragma once

// The day dialog of the attendance screens: one day among allowed days, opened inside its
// first and last date.

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

class AttendanceDayDialog : public QDialog
{
    Q_OBJECT
public:
    using Allowed = std::function<bool(const QDate &)>;

    // first and last bound the calendar (last is raised to first when it lies before it); the
    // opening day is clamped into them.
    AttendanceDayDialog(const QDate &initial, const QDate &first, const QDate &last,
                        const QString &helpText, Allowed allowed, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate chosen() const;
    QPushButton *okButton() const { return m_ok; }

private:
    void refresh();

    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_ok = nullptr;
    Allowed m_allowed;
};

namespace attendance_dates {

// Opening clamped into [first, last]; the date only when bounds allow it.
QDate clampInto(const QDate &date, const QDate &first, const QDate &last);

QCoro::Task<std::optional<QDate>> pickDay(QWidget *context, QDate initial, QDate first, QDate last,
                                          QString helpText, AttendanceDayDialog::Allowed allowed);

} // namespace attendance_dates
