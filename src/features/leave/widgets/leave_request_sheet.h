#pragma once

// What the apply-leave and short-leave sheets share: the holidays and the weekly off they
// count days with, the error line, "Submit request" with the approver line under it, and the
// guarded send that closes the sheet's host with true once the request went through.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LeaveHolidayYears;
class QLabel;
class QPushButton;
class QVBoxLayout;

class LeaveRequestSheet : public QWidget
{
    Q_OBJECT
public:
    bool isSubmitting() const;
    LeaveGuard *leaveGuard() const { return m_leave; }
    // Years whose holidays have loaded.
    QSet<int> holidayYears() const;

    // Checks and sends; on success emits submitted() and closes the sheet holding it with true.
    virtual QCoro::Task<> submit() = 0;

signals:
    void loaded();
    void submitted();

protected:
    LeaveRequestSheet(const QString &objectName, QWidget *parent);

    virtual void refresh() = 0;
    // Loads the holidays of the years the sheet's dates need.
    virtual QCoro::Task<> ensureHolidays() = 0;

    // Adds the error line (named errorName), the submit button and the approver line.
    void addSubmitRow(QVBoxLayout *column, const QString &errorName);
    // Guards the submit button's sends of what; the guard's texts go to onText. Creates the
    // leave guard too.
    void guardSends(const QString &what, send::SendGuard::Notifier onText);
    // The holidays, then the weekly off (each failure kept for the sheet to tell); false once
    // the sheet is gone.
    QCoro::Task<bool> loadDaysOff();
    // The weekly off alone, as its Retry asks.
    QCoro::Task<> loadWeekOff();
    // Sends body through the guard; on a failure its message (when any) is the error. True
    // when the request went through and the sheet is still there.
    QCoro::Task<bool> sendRequest(QJsonObject body, send::SendStep step, send::CheckStep check);
    // After a sent request: clean, refreshed, submitted() and the host closed with true.
    void finishSent();

    LeaveHolidayYears *m_holidays = nullptr;
    std::optional<int> m_weekOffDay;
    QString m_weekOffFailure; // why the weekly off could not be read
    bool m_weekOffLoading = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QString m_error;
    QLabel *m_errorLine = nullptr;
    QPushButton *m_submit = nullptr;
};
