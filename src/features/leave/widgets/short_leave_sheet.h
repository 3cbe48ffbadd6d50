#pragma once

// The short-leave sheet: arrive late or leave early by 15 minutes to 2 hours on one working
// day, for an emergency, without touching any leave balance.

#include <QDate>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LeaveHolidayYears;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace send {
class SendGuard;
}

class ShortLeaveSheet : public QWidget
{
    Q_OBJECT
public:
    // The lengths offered, in minutes.
    static const QList<int> &lengths();

    explicit ShortLeaveSheet(QWidget *parent = nullptr);

    // Loads this year's holidays, then the weekly off; each failure is silent. The form works
    // meanwhile. Emits loaded() at the end.
    QCoro::Task<> load();
    bool isSubmitting() const;
    LeaveGuard *leaveGuard() const { return m_leave; }

    // What a date pick applies; the holidays of a new year are loaded.
    void pickDate(const QDate &date);
    void setKind(const QString &kind);
    // Only one of lengths() is taken.
    void setMinutes(int minutes);
    int minutes() const { return m_minutes; }
    QSet<int> holidayYears() const;

    // Checks and sends; on success emits submitted() and closes the sheet holding it with true.
    QCoro::Task<> submit();

signals:
    void loaded();
    void submitted();

private:
    bool isDayOff() const;
    QCoro::Task<> ensureHolidays();
    QCoro::Task<> choose();
    void refresh();

    QString m_kind = QStringLiteral("LATE_ARRIVAL");
    int m_minutes = 60;
    QDate m_date;
    LeaveHolidayYears *m_holidays = nullptr;
    std::optional<int> m_weekOffDay;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QString m_error;

    QButtonGroup *m_kinds = nullptr;
    QButtonGroup *m_lengths = nullptr;
    QPushButton *m_dateField = nullptr;
    QLabel *m_dayOffLine = nullptr;
    QLabel *m_lengthCaption = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QLabel *m_errorLine = nullptr;
    QPushButton *m_submit = nullptr;
};

namespace apply_short_leave_sheet {

// Opens the sheet over context's window; true when a request was sent and the sheet closed
// itself, false when it was dismissed.
QCoro::Task<bool> showApplyShortLeaveSheet(QWidget *context);

} // namespace apply_short_leave_sheet
