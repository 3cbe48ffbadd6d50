#pragma once

// The maker's entry form: the open balance being settled, the amount, reason, entry date and
// narration, the server's voucher preview as the maker types, and "Raise for approval". The
// form checks nothing itself: the preview and the create reply carry the server's verdict.
// Raising goes through the send guard, so a resend after a time-out carries the same
// idempotency key and never raises a second entry.

#include "features/accounting/journal/journal_record.h"

#include <QDate>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class Spinner;
namespace send {
class SendGuard;
}

class JournalEntryForm : public QWidget
{
    Q_OBJECT
public:
    JournalEntryForm(QJsonObject balance, QList<journal::Reason> reasons,
                     QStringList narrationRequired, QWidget *parent = nullptr);
    ~JournalEntryForm() override;

    // The body of the preview and the create request, from the fields as they stand.
    QJsonObject body() const;
    double openAmount() const;
    QString reason() const { return m_reason; }
    QDate entryDate() const { return m_entryDate; }
    void setEntryDate(const QDate &date);
    bool isPreviewing() const { return m_previewing; }
    bool isSubmitting() const;
    bool hasPreview() const { return m_preview.has_value(); }
    QString errorText() const { return m_error.value_or(QString()); }
    bool canRaise() const;
    // The leave guard of the form's typed input (made on first use).
    LeaveGuard *leaveGuard();

    // The preview request for the fields as they stand; the newest request's reply stands.
    QCoro::Task<> refreshPreview();
    // Raises the entry for approval.
    QCoro::Task<> submit();

signals:
    // The entry was raised (true), or the close button was used (false).
    void finished(bool raised);
    void closeRequested();
    void previewFinished();
    void submitFinished();

private:
    QWidget *buildDealBox();
    QWidget *buildReasons();
    void schedulePreview();
    void chooseReason(const QString &code);
    QCoro::Task<> pickDate();
    void refresh();

    QJsonObject m_balance;
    QList<journal::Reason> m_reasons;
    QStringList m_narrationRequired;
    QString m_reason;
    QDate m_entryDate;
    std::optional<QJsonObject> m_preview;
    std::optional<QString> m_error;
    bool m_previewing = false;
    int m_previewGeneration = 0;

    QTimer *m_debounce = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QLineEdit *m_amount = nullptr;
    QPlainTextEdit *m_narration = nullptr;
    QLabel *m_narrationLabel = nullptr;
    QList<QPushButton *> m_reasonChips;
    QPushButton *m_date = nullptr;
    Spinner *m_previewSpinner = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_previewBox = nullptr;
    QVBoxLayout *m_previewLayout = nullptr;
    QPushButton *m_raise = nullptr;
    Spinner *m_raiseSpinner = nullptr;
};

// Shows the form for the open balance: a dialog at most 620 wide from a window width of 700,
// else a bottom sheet. True when an entry was raised.
QCoro::Task<bool> showJournalEntryForm(QWidget *context, QStringList narrationRequired,
                                       QList<journal::Reason> reasons, QJsonObject balance);
