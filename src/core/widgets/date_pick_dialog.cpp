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

    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(date_pick::buttons(this));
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
