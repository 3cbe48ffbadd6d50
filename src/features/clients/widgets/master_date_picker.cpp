/*
 * Runs a calendar dialog as a coroutine and gives back the chosen day, or nothing when the dialog
 * is cancelled or destroyed while open.
 */
#include "features/clients/widgets/master_date_picker.h"

#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace master_date_picker {

QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate initial, QDate first, QDate last)
{
    // The dialog is a child of context, so it can be deleted with context during the co_await; the
    // QPointer then reads null.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("masterDatePicker"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Select date"));
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("masterDateCalendar"));
    // Set before the selection, because QCalendarWidget moves a date outside its range to the
    // nearest end.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    frame.content->addWidget(calendar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("masterDateOk"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    const int result = co_await recovery_dialogs::run(dialog);
    std::optional<QDate> picked;
    // The calendar belongs to the dialog, so it is read only while the dialog still exists.
    if (dialog) {
        if (result == QDialog::Accepted)
            picked = calendar->selectedDate();
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace master_date_picker
