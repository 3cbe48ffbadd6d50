/*
 * Lets the user pick one day from a calendar limited by a date range and an optional rule. pickDay
 * builds the dialog, waits for it and returns the day, or nothing when there is none to return.
 * Inside the dialog, chosen is the single test of a day: refresh uses it to enable OK, and pickDay
 * reads the result through it.
 */
#include "features/attendance/widgets/attendance_date_dialogs.h"

#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// The row and its buttons have no parent yet; adding the row to the dialog's layout hands them
// over. ok must not be null.
QHBoxLayout *dialogActions(QDialog *dialog, QPushButton **ok)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("dateCancel"));
    workforce_ui::wfSecondaryButton(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    *ok = new QPushButton(QStringLiteral("OK"));
    (*ok)->setObjectName(QStringLiteral("dateOk"));
    workforce_ui::wfPrimaryButton(*ok);
    QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(*ok);
    return row;
}

} // namespace

namespace attendance_dates {

QDate clampInto(const QDate &date, const QDate &first, const QDate &last)
{
    // For 3 to 10 March, the 1st becomes the 3rd, the 12th becomes the 10th and an invalid date
    // becomes the 3rd. An invalid bound does not limit, so an invalid date without a first day
    // stays invalid.
    QDate d = date;
    if (first.isValid() && (!d.isValid() || d < first))
        d = first;
    if (last.isValid() && d.isValid() && d > last)
        d = last;
    return d;
}

} // namespace attendance_dates

AttendanceDayDialog::AttendanceDayDialog(const QDate &initial, const QDate &first,
                                         const QDate &last, const QString &helpText,
                                         Allowed allowed, QWidget *parent)
    : QDialog(parent), m_allowed(std::move(allowed))
{
    setObjectName(QStringLiteral("attendanceDayDialog"));
    auto *col = new QVBoxLayout(this);
    QLabel *help = hr_look::label(helpText, 13, hr_look::slate, theme::weightMedium);
    help->setObjectName(QStringLiteral("dateHelp"));
    col->addWidget(help);
    m_calendar = new QCalendarWidget;
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A last day before the first shrinks the range to the first day alone.
    const QDate lastDay = last.isValid() && first.isValid() && last < first ? first : last;
    if (first.isValid())
        m_calendar->setMinimumDate(first);
    if (lastDay.isValid())
        m_calendar->setMaximumDate(lastDay);
    // The rule is not consulted here, so the dialog can open on a forbidden day with OK disabled.
    const QDate opening = attendance_dates::clampInto(initial, first, lastDay);
    if (opening.isValid())
        m_calendar->setSelectedDate(opening);
    // Days that cannot be picked are greyed out.
    if (m_allowed && first.isValid() && lastDay.isValid()) {
        // Grey days can still be clicked; chosen rejects them. The loop needs both bounds to end,
        // so an open range shows no grey.
        QTextCharFormat off;
        off.setForeground(hr_look::color(hr_look::muted));
        for (QDate d = first; d <= lastDay; d = d.addDays(1))
            if (!m_allowed(d))
                m_calendar->setDateTextFormat(d, off);
    }
    col->addWidget(m_calendar);
    col->addLayout(dialogActions(this, &m_ok));
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { refresh(); });
    // The opening day was selected before the signal was connected, so OK gets its first state
    // here, after dialogActions has set m_ok.
    refresh();
}

QDate AttendanceDayDialog::chosen() const
{
    const QDate d = m_calendar->selectedDate();
    // An empty rule allows every day.
    return !m_allowed || m_allowed(d) ? d : QDate();
}

void AttendanceDayDialog::refresh()
{
    m_ok->setEnabled(chosen().isValid());
}

namespace attendance_dates {

QCoro::Task<std::optional<QDate>> pickDay(QWidget *context, QDate initial, QDate first, QDate last,
                                          QString helpText, AttendanceDayDialog::Allowed allowed)
{
    QPointer<AttendanceDayDialog> dialog =
        new AttendanceDayDialog(initial, first, last, helpText, std::move(allowed), context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    // The dialog is a child of context and may be destroyed with it during the wait; the QPointer
    // is then null.
    if (!dialog)
        co_return std::nullopt;
    const QDate picked = dialog->chosen();
    dialog->deleteLater();
    if (answer != QDialog::Accepted || !picked.isValid())
        co_return std::nullopt;
    co_return picked;
}

} // namespace attendance_dates
