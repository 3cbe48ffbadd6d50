#include "features/recovery_tracking/widgets/status_update_date_dialog.h"

#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

StatusUpdateDateDialog::StatusUpdateDateDialog(const QString &title, QDate first, QDate last,
                                               QDate initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("statusDateDialog"));
    setWindowTitle(title);
    const auto frame = recovery_dialogs::buildFrame(this, title);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("statusDateCalendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setGridVisible(false);
    frame.content->addWidget(m_calendar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("statusDateCancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("statusDateOk"));
    ok->setDefault(true);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate StatusUpdateDateDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

QCoro::Task<std::optional<QDate>> StatusUpdateDateDialog::pick(QWidget *context, QString title,
                                                               QDate first, QDate last,
                                                               QDate initial)
{
    auto *dialog = new StatusUpdateDateDialog(title, first, last, initial, context);
    // The dialog may be gone once the run ends: the day is taken when it is accepted.
    auto picked = std::make_shared<QDate>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, picked] { *picked = dialog->selectedDate(); });
    QPointer<StatusUpdateDateDialog> guard(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    if (guard)
        guard->deleteLater();
    const QDate day = *picked;
    if (code != QDialog::Accepted || !day.isValid() || day < first || day > last)
        co_return std::nullopt;
    co_return day;
}
