/*
 * Shows a calendar dialog and gives the chosen date to the awaiting caller, or nothing when it is
 * cancelled. pickDate fills the dialog from top to bottom with the helpers: help text, calendar,
 * then the buttons, whose accept and reject decide the answer.
 */
#include "features/attendance/widgets/attendance_pickers.h"

#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace attendance_pickers {

namespace {

QDate clampDate(const QDate &date, const QDate &first, const QDate &last)
{
    // An invalid day opens on the last allowed one. The comparison below expects first not to lie
    // after last.
    if (!date.isValid())
        return last;
    return date < first ? first : (date > last ? last : date);
}

QCalendarWidget *boundedCalendar(const QDate &initial, const QDate &first, const QDate &last)
{
    auto *calendar = new QCalendarWidget;
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(clampDate(initial, first, last));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(Qt::Monday);
    return calendar;
}

// column is an output: it receives the dialog's own layout, which the caller goes on filling below
// the help text.
QDialog *pickerDialog(QWidget *context, const QString &helpText, QVBoxLayout *&column)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("attendancePicker"));
    column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(10);
    column->addWidget(hr_look::label(helpText, 13, hr_look::slate, 600));
    return dialog;
}

void addActions(QDialog *dialog, QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("pickerOk"));
    workforce_ui::wfPrimaryButton(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
}

} // namespace

// The dates and the text come by value, so the coroutine does not depend on the caller's variables
// once it is suspended.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last,
                                           QString helpText)
{
    QVBoxLayout *column = nullptr;
    QPointer<QDialog> dialog = pickerDialog(context, helpText, column);
    auto *calendar = boundedCalendar(initial, first, last);
    calendar->setObjectName(QStringLiteral("pickerCalendar"));
    column->addWidget(calendar);
    addActions(dialog, column);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    std::optional<QDate> picked;
    // The calendar is a child of the dialog and is deleted with it, so its date is read only once
    // the QPointer shows that the dialog still exists. If it is gone, picked stays empty, just as
    // on Cancel.
    if (dialog) {
        if (answer == QDialog::Accepted)
            picked = calendar->selectedDate();
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace attendance_pickers
