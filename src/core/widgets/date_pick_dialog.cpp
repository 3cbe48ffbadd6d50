/*
 * Lets the user pick one day from a calendar and hands it to a coroutine caller. The optional
 * allowed() test is applied in selectedDate(), which returns an invalid date for a refused day;
 * the OK button, activation by double click or Enter, and pickDate() all rely on that one answer.
 * pickDate() creates the dialog, suspends while it runs and reads the day before disposing of it.
 */
#include "core/widgets/date_pick_dialog.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_run.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

DatePickDialog::DatePickDialog(const QDate &initial, const QDate &first, const QDate &last,
                               QWidget *parent)
    : DatePickDialog(initial, first, last, DatePickOptions{}, parent)
{}

DatePickDialog::DatePickDialog(const QDate &initial, const QDate &first, const QDate &lastGiven,
                               const DatePickOptions &options, QWidget *parent)
    : QDialog(parent), m_allowed(options.allowed)
{
    setObjectName(QStringLiteral("datePickDialog"));
    setWindowTitle(options.helpText.isEmpty() ? QStringLiteral("Select date") : options.helpText);
    m_column = new QVBoxLayout(this);
    if (!options.helpText.isEmpty()) {
        auto *help = new QLabel(options.helpText, this);
        help->setObjectName(QStringLiteral("datePickerHelp"));
        help->setWordWrap(true);
        help->setStyleSheet(QStringLiteral("color:#64748B;"));
        m_column->addWidget(help);
    }
    // std::clamp() below needs bounds in order, so a last day before the first collapses the range
    // to that one day.
    const QDate last = lastGiven < first ? first : lastGiven;
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setDateRange(first, last);
    // With a range of 10 to 20 May, an initial 25 May selects the 20th and an invalid one selects
    // the 10th.
    m_calendar->setSelectedDate(std::clamp(initial.isValid() ? initial : first, first, last));
    m_calendar->setGridVisible(false);
    // The validity checks also keep the loop finite: addDays() on an invalid date stays invalid
    // and would never pass last. allowed() is called for each day of the range here, so its cost
    // grows with the range.
    if (m_allowed && first.isValid() && last.isValid()) {
        QTextCharFormat off;
        off.setForeground(QColor(QStringLiteral("#94A3B8")));
        for (QDate d = first; d <= last; d = d.addDays(1))
            if (!m_allowed(d))
                m_calendar->setDateTextFormat(d, off);
    }

    // A double click or Enter picks the day only when it may be picked.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] {
        if (selectedDate().isValid())
            accept();
    });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DatePickDialog::refresh);

    m_column->addWidget(m_calendar);
    m_column->addLayout(date_pick::buttons(this));
    // Found by the object name that date_pick::buttons() sets. The two must match, otherwise m_ok
    // stays null and refresh() no longer controls the button.
    m_ok = findChild<QPushButton *>(QStringLiteral("datePickerOk"));
    // The initial day was selected before the signal was connected, so the button needs this first
    // update.
    refresh();
}

// Inserts directly after the calendar, so the widget added last stands highest: adding A and then
// B gives calendar, B, A, buttons.
void DatePickDialog::addBelowCalendar(QWidget *widget)
{
    m_column->insertWidget(m_column->indexOf(m_calendar) + 1, widget);
}

void DatePickDialog::refresh()
{
    if (m_ok)
        m_ok->setEnabled(selectedDate().isValid());
}

// m_calendar is checked because it is null until the constructor has created it.
void DatePickDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A new locale (the dialog moved under a window of another locale) may start the week on
    // another day: the calendar lays its days out again but leaves its highlight on the old
    // cell, a day off the selected date. Putting the date back moves the highlight onto it.
    if (event->type() == QEvent::LocaleChange && m_calendar)
        m_calendar->setSelectedDate(m_calendar->selectedDate());
}

// A refused day can still be highlighted in the calendar; here it counts as no day.
QDate DatePickDialog::selectedDate() const
{
    const QDate d = m_calendar->selectedDate();
    return !m_allowed || m_allowed(d) ? d : QDate();
}

namespace date_pick {

// The buttons belong to dialog from the start, but the returned row has no parent until the caller
// adds it to a layout. Without ok the row holds just Cancel, and accepting is up to the caller.
QHBoxLayout *buttons(QDialog *dialog, bool ok)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    if (ok) {
        auto *accept = new QPushButton(QStringLiteral("OK"), dialog);
        accept->setObjectName(QStringLiteral("datePickerOk"));
        accept->setDefault(true);
        QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
        row->addWidget(accept);
    }
    return row;
}

// Dates and options are taken by value because the coroutine outlives the call, and references to
// the caller's temporaries would dangle after the first suspension.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last,
                                           DatePickOptions options)
{
    QPointer<QWidget> guard(context);
    QPointer<DatePickDialog> dialog = new DatePickDialog(initial, first, last, options, context);
    auto running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    std::optional<QDate> picked;
    // The dialog is a child of context, so it may have been destroyed during the wait; the
    // QPointer is null then and the result stays empty.
    if (dialog) {
        const QDate day = dialog->selectedDate();
        if (result == QDialog::Accepted && guard && day.isValid())
            picked = day;
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace date_pick
