#pragma once

// Asks about days that were clocked in and never clocked out, one at a time: when did the
// employee leave and why. Each answer goes to HR as a claim.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LeaveGuard;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class MissedCheckoutDialog : public QDialog
{
    Q_OBJECT
public:
    // Close codes: Sent once the claim went out, Later on "Later"; a dismissal rejects.
    enum Outcome { Dismissed = QDialog::Rejected, Sent = 1, Later = 2 };

    explicit MissedCheckoutDialog(const QJsonObject &day, QWidget *parent = nullptr);

    // Fetches the missed days and asks about them; true when at least one claim was sent.
    // A failed fetch answers false and shows nothing.
    static QCoro::Task<bool> promptIfAny(QWidget *context);
    // Asks about days in order, stopping at the first dialog not closed with Sent or when
    // context is no longer shown.
    static QCoro::Task<bool> askAll(QWidget *context, QJsonArray days);

    QDate date() const;
    std::optional<QTime> chosenTime() const { return m_chosen; }
    std::optional<QTime> suggestion() const { return m_suggestion; }
    QString errorText() const;
    bool isSending() const;
    // A dismissal: asks first when a reason was typed or a time picked.
    void reject() override;

    // The check-out sent for time: on the day's date, or on the next date when the time falls
    // before the clock-in (the employee left after midnight).
    static QString checkOutStamp(const QJsonObject &day, const QTime &time);

private:
    QCoro::Task<> pickTime();
    QCoro::Task<> submit();
    void refresh();
    void setError(const QString &error);

    QJsonObject m_day;
    std::optional<QTime> m_chosen;
    std::optional<QTime> m_suggestion;
    send::SendGuard *m_guard = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPushButton *m_timeButton = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_later = nullptr;
    QPushButton *m_send = nullptr;
};
