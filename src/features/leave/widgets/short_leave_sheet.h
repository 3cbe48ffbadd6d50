#pragma once

// The short-leave sheet: arrive late or leave early by 15 minutes to 2 hours on one working
// day, for an emergency, without touching any leave balance.

#include "features/leave/widgets/leave_request_sheet.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ShortLeaveSheet : public LeaveRequestSheet
{
    Q_OBJECT
public:
    // The lengths offered, in minutes.
    static const QList<int> &lengths();

    explicit ShortLeaveSheet(QWidget *parent = nullptr);

    // Loads this year's holidays, then the weekly off. The form works meanwhile; holidays that
    // fail to load show their failure with Retry under the date. Emits loaded() at the end.
    QCoro::Task<> load();

    // What a date pick applies; the holidays of a new year are loaded.
    void pickDate(const QDate &date);
    void setKind(const QString &kind);
    // Only one of lengths() is taken.
    void setMinutes(int minutes);
    int minutes() const { return m_minutes; }

    QCoro::Task<> submit() override;

private:
    bool isDayOff() const;
    QCoro::Task<> ensureHolidays() override;
    QCoro::Task<> choose();
    void refresh() override;

    QString m_kind = QStringLiteral("LATE_ARRIVAL");
    int m_minutes = 60;
    QDate m_date;

    QButtonGroup *m_kinds = nullptr;
    QButtonGroup *m_lengths = nullptr;
    QPushButton *m_dateField = nullptr;
    QLabel *m_dayOffLine = nullptr;
    class ErrorRetryBlock *m_holidaysFailure = nullptr;
    class ErrorRetryBlock *m_weekOffFailureLine = nullptr;
    QLabel *m_lengthCaption = nullptr;
    QPlainTextEdit *m_reason = nullptr;
};

namespace apply_short_leave_sheet {

// Opens the sheet over context's window; true when a request was sent and the sheet closed
// itself, false when it was dismissed.
QCoro::Task<bool> showApplyShortLeaveSheet(QWidget *context);

} // namespace apply_short_leave_sheet
