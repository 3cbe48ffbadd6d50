#include "features/recovery_tracking/widgets/tracking_date_dialog.h"

#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TrackingDateDialog::TrackingDateDialog(const QString &title, QDate first, QDate last,
                                               QDate initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("trackingDateDialog"));
    setWindowTitle(title);
    const auto frame = recovery_dialogs::buildFrame(this, title);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("trackingDateCalendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setGridVisible(false);
    frame.content->addWidget(m_calendar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("trackingDateCancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("trackingDateOk"));
    ok->setDefault(true);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate TrackingDateDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

QCoro::Task<std::optional<QDate>> TrackingDateDialog::pick(QWidget *context, QString title,
                                                               QDate first, QDate last,
                                                               QDate initial)
{
    auto *dialog = new TrackingDateDialog(title, first, last, initial, context);
    // The dialog may be gone once the run ends: the day is taken when it is accepted.
    auto picked = std::make_shared<QDate>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, picked] { *picked = dialog->selectedDate(); });
    QPointer<TrackingDateDialog> guard(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    if (guard)
        guard->deleteLater();
    const QDate day = *picked;
    if (code != QDialog::Accepted || !day.isValid() || day < first || day > last)
        co_return std::nullopt;
    co_return day;
}
