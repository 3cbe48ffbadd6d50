#include "features/leave/widgets/leave_request_sheet.h"

#include "core/async.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/leave/widgets/leave_sheet_parts.h"
#include "features/leave/widgets/workforce_send.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LeaveRequestSheet::LeaveRequestSheet(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    m_holidays = new LeaveHolidayYears(this);
    connect(m_holidays, &LeaveHolidayYears::loaded, this, [this] { refresh(); });
}

bool LeaveRequestSheet::isSubmitting() const
{
    return m_send->isBusy();
}

QSet<int> LeaveRequestSheet::holidayYears() const
{
    return m_holidays->years();
}

void LeaveRequestSheet::addSubmitRow(QVBoxLayout *column, const QString &errorName)
{
    m_errorLine = leave_sheet::note(errorName, leave_sheet::Tone::Red);
    column->addWidget(m_errorLine);
    m_submit = leave_sheet::submitButton();
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    column->addWidget(m_submit);
    auto *foot = leave_sheet::note(QStringLiteral("approverFoot"), leave_sheet::Tone::Plain);
    foot->setText(QStringLiteral("Goes to your approver for review."));
    foot->setAlignment(Qt::AlignHCenter);
    foot->show();
    column->addWidget(foot);
}

void LeaveRequestSheet::guardSends(const QString &what, send::SendGuard::Notifier onText)
{
    m_send = workforce_send::makeGuard(this, what, QStringLiteral("sent"));
    m_send->addControl(m_submit);
    m_send->setShowsErrors(false);
    m_send->setNotifier(std::move(onText));
    m_leave = new LeaveGuard(this);
}

QCoro::Task<bool> LeaveRequestSheet::loadDaysOff()
{
    QPointer<LeaveRequestSheet> self(this);
    co_await ensureHolidays();
    if (!self)
        co_return false;
    co_await loadWeekOff();
    co_return bool(self);
}

QCoro::Task<> LeaveRequestSheet::loadWeekOff()
{
    QPointer<LeaveRequestSheet> self(this);
    m_weekOffLoading = true;
    refresh();
    QCoro::Task<leave_sheet::WeekOff> weekOffRequest = leave_sheet::fetchWeekOffDay();
    const leave_sheet::WeekOff weekOff = co_await weekOffRequest;
    if (!self)
        co_return;
    m_weekOffLoading = false;
    // A failed profile keeps the day last read; the sheet tells the failure with Retry.
    if (weekOff.failure.isEmpty())
        m_weekOffDay = weekOff.day;
    m_weekOffFailure = weekOff.failure;
    refresh();
}

QCoro::Task<bool> LeaveRequestSheet::sendRequest(QJsonObject body, send::SendStep step,
                                                 send::CheckStep check)
{
    QPointer<LeaveRequestSheet> self(this);
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, check);
    refresh();
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return false;
    if (!outcome.ok()) {
        if (!outcome.message.isEmpty())
            m_error = outcome.message;
        refresh();
        co_return false;
    }
    co_return true;
}

void LeaveRequestSheet::finishSent()
{
    m_leave->markClean();
    refresh();
    emit submitted();
    if (SheetHost *host = SheetHost::of(this))
        host->done(true);
}
