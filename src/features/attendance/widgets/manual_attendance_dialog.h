#pragma once

// HR enters an employee's day by hand (a device that cannot capture a location): employee,
// date, clock-in, optional clock-out, optional status, a reason and remarks. The server signs
// the entry with the entering user's name.

#include <QDate>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QTime>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LeaveGuard;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SearchableDropdown;

// hrms_attendance_edit (or a super user): may enter days by hand and override statuses.
QCoro::Task<bool> canEnterAttendanceManually();

// Opens the form over context with the employee choices and the employee picked (or none);
// true only when a day was entered.
QCoro::Task<bool> showManualAttendanceDialog(QWidget *context, QList<QJsonObject> employees,
                                             std::optional<qint64> employeeId);

class ManualAttendanceDialog : public QDialog
{
    Q_OBJECT
public:
    ManualAttendanceDialog(const QList<QJsonObject> &employees, std::optional<qint64> employeeId,
                           QWidget *parent = nullptr);

    // The first failing check of an entry, or an empty text.
    static QString validate(std::optional<qint64> employeeId, const QString &reason,
                            const QTime &clockIn, const std::optional<QTime> &clockOut);
    // The local date-time of time on date, ISO without a zone: 2025-03-04T09:30:00.000.
    static QString stamp(const QDate &date, const QTime &time);
    // The date picker's bounds: 1 January two years back .. today.
    static QDate firstPickable(const QDate &today);

    std::optional<qint64> employeeId() const { return m_employeeId; }
    QDate date() const { return m_date; }
    QTime clockIn() const { return m_clockIn; }
    std::optional<QTime> clockOut() const { return m_clockOut; }
    QString error() const { return m_error; }
    bool isSaving() const;
    LeaveGuard *leaveGuard() const { return m_leave; }
    // Cancel, Escape and the backdrop: asks first when something was typed or picked.
    void reject() override;

    void setDate(const QDate &date);
    void setClockIn(const QTime &time);
    void setClockOut(const std::optional<QTime> &time);

private:
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime(bool clockOut);
    QCoro::Task<> save();
    void setError(const QString &error);
    void showSaving();
    void refreshFields();

    std::optional<qint64> m_employeeId;
    QDate m_date;
    QTime m_clockIn{9, 30};
    std::optional<QTime> m_clockOut = QTime(18, 30);
    QString m_chosenStatus;
    QString m_error;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    SearchableDropdown *m_employee = nullptr;
    SearchableDropdown *m_status = nullptr;
    QPushButton *m_dateField = nullptr;
    QPushButton *m_inField = nullptr;
    QPushButton *m_outField = nullptr;
    QToolButton *m_clearOut = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QLineEdit *m_remarks = nullptr;
    QLabel *m_errorBox = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
};
