#pragma once

// The exit dialogs shared by the employee record and the offboarding desk: recording a
// resignation or termination with its notice, and revising the last working day of an exit.

#include <QDate>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct OffboardDetails
{
    QString status; // "RESIGNED" or "TERMINATED"
    QString reason; // trimmed, never empty
    int noticeDays = 0;
    QDate noticeStart;

    QDate lastWorkingDay() const { return noticeStart.addDays(noticeDays); }
};

namespace offboard_dialog {

// "Notice period must be 0 to 365 days." style refusals; none when the input can be sent.
std::optional<QString> refusal(const QString &reason, const QString &days);
// The last working day text of the form ("--" while the days are not 0 to 365).
QString lastDayText(const QDate &start, const QString &days);

// Completes with the details when confirmed, none when cancelled. initialReason fills the
// reason field as the dialog opens.
QCoro::Task<std::optional<OffboardDetails>> showOffboardDialog(QWidget *context, QString name,
                                                               QString status,
                                                               QString initialReason = {});

} // namespace offboard_dialog

namespace revise_exit_dialog {

// "Last working day is now 7 Mar 2024", with " - N days short of the agreed notice" when short.
QString confirmation(const QDate &day, int shortfall);

// Records the revision on the server itself; the confirmation text, or none when cancelled.
QCoro::Task<std::optional<QString>> showReviseExitDialog(QWidget *context, qint64 employeeId,
                                                         QString name);

} // namespace revise_exit_dialog
