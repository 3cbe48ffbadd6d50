#include "core/widgets/date_pick_dialog.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_run.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DatePickDialog::DatePickDialog(const QDate &initial, const QDate &first, const QDate &last,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datePickDialog"));
    setWindowTitle(QStringLiteral("Select date"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(std::clamp(initial.isValid() ? initial : first, first, last));
    m_calendar->setGridVisible(false);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty(theme::variantProperty, theme::variantText);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
}

void DatePickDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A new locale (the dialog moved under a window of another locale) may start the week on
    // another day: the calendar lays its days out again but leaves its highlight on the old
    // cell, a day off the selected date. Putting the date back moves the highlight onto it.
    if (event->type() == QEvent::LocaleChange && m_calendar)
        m_calendar->setSelectedDate(m_calendar->selectedDate());
}

QDate DatePickDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

namespace date_pick {

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first,
                                           QDate last)
{
    QPointer<QWidget> guard(context);
    QPointer<DatePickDialog> dialog = new DatePickDialog(initial, first, last, context);
    auto running = dialog_run::run(dialog, context);
    const int result = co_await std::move(running);
    std::optional<QDate> picked;
    if (dialog) {
        if (result == QDialog::Accepted && guard)
            picked = dialog->selectedDate();
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace date_pick
