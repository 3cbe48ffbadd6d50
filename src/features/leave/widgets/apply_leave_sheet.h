#pragma once

// The apply-leave sheet: the employee picks a leave type, a day portion and dates and gives a
// reason; before sending, the sheet counts the leave days as the server will (weekly offs and
// holidays are free) and explains which days will be paid and which unpaid (the five-day
// limit of annual leave, the own balance, a type's paid cap and the pool that funds it).
// Requests that can only fail are refused; the rest go to the server, which splits the days.

#include "features/leave/widgets/leave_request_sheet.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SearchableDropdown;

class ApplyLeaveSheet : public LeaveRequestSheet
{
    Q_OBJECT
public:
    explicit ApplyLeaveSheet(QWidget *parent = nullptr);

    // Loads the types, the own balances, this year's holidays and the weekly off, one after
    // another; each failure is silent. Emits loaded() at the end.
    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }

    // What a date pick applies (the pickers call these after the employee chose).
    void pickFrom(const QDate &date);
    void pickTo(const QDate &date);
    void setDayPortion(const QString &portion);
    void selectType(qint64 id);

    // The leave days of the chosen range; none until both dates are set.
    std::optional<double> leaveDays() const;

    QCoro::Task<> submit() override;

private:
    struct Figures;
    Figures figures() const;
    QJsonObject selectedType() const;
    std::optional<double> ownBalanceOf(qint64 typeId) const;
    QCoro::Task<> ensureHolidays() override;
    QCoro::Task<> choose(bool start);
    void refresh() override;
    void setError(const QString &error);

    QJsonArray m_types;
    QJsonArray m_balances;
    bool m_loading = true;
    std::optional<qint64> m_typeId;
    QDate m_from;
    QDate m_to;
    QString m_portion = QStringLiteral("FULL");

    QLabel *m_daysChip = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_noTypes = nullptr;
    class ErrorRetryBlock *m_failure = nullptr;
    class ErrorRetryBlock *m_holidaysFailure = nullptr;
    class ErrorRetryBlock *m_weekOffFailureLine = nullptr;
    QString m_loadError; // the last load's failure, empty when it loaded
    QWidget *m_form = nullptr;
    SearchableDropdown *m_type = nullptr;
    QLabel *m_perEventNote = nullptr;
    QLabel *m_unpaidPanel = nullptr;
    QLabel *m_poolNote = nullptr;
    QLabel *m_capPanel = nullptr;
    QWidget *m_portionRow = nullptr;
    QButtonGroup *m_portions = nullptr;
    QLabel *m_fromLabel = nullptr;
    QPushButton *m_fromField = nullptr;
    QWidget *m_toBox = nullptr;
    QPushButton *m_toField = nullptr;
    QLabel *m_skippedLine = nullptr;
    QLabel *m_limitLine = nullptr;
    QLabel *m_partUnpaidPanel = nullptr;
    QLabel *m_backdatedNote = nullptr;
    QPlainTextEdit *m_reason = nullptr;
};

namespace apply_leave_sheet {

// Opens the sheet over context's window; true when a request was sent and the sheet closed
// itself, false when it was dismissed.
QCoro::Task<bool> showApplyLeaveSheet(QWidget *context);

} // namespace apply_leave_sheet
