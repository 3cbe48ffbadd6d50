#pragma once

// The payment reversal sheet: the server's preview of reversing one approved payment (the
// entries undone with their contra-voucher lines, the deals whose dues reopen, the warnings,
// a written review), a reason and, where the server asks for it, the user's acknowledgement
// of the warnings; then the reversal itself. It cannot be dismissed from outside while it is
// open, and its buttons are disabled while the reversal is being posted.

#include "features/payments/models/reversal_impact.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Spinner;

namespace payment_reversal_sheet {

// Opens the sheet over context's window for the payment. True when the payment was reversed,
// or when the reversal got no answer in time and may have been posted (the opener reloads
// either way, so nothing can be sent twice); false when the sheet was closed otherwise.
QCoro::Task<bool> showPaymentReversalSheet(QWidget *context, QString groupCode, qint64 paymentId);

// The notice after an accepted reversal: "Reversed. Voucher <code> — no cash leg to contra."
// when no ledger line was posted, else "Reversed. Contra voucher <code> posted (<n> ledger
// line(s))."
QString successNotice(const QJsonObject &reply);

} // namespace payment_reversal_sheet

class PaymentReversalSheet : public QWidget
{
    Q_OBJECT
public:
    PaymentReversalSheet(const QString &groupCode, qint64 paymentId, QWidget *parent = nullptr);
    ~PaymentReversalSheet() override;

    bool isLoading() const { return m_loading; }
    bool isNoteLoading() const { return m_noteLoading; }
    QString loadError() const { return m_loadError; }
    const std::optional<ReversalImpact> &impact() const { return m_impact; }
    const std::optional<ReversalNote> &note() const { return m_note; }
    // The warnings shown: the preview's, then those a refusal brought that it did not have.
    const QList<ReversalWarning> &warnings() const { return m_warnings; }
    // The acknowledgement is asked for: the preview requires it, or a refusal brought
    // warnings.
    bool asksAcknowledgement() const { return m_asksAcknowledgement; }
    bool isAcknowledged() const { return m_acknowledged; }
    bool isPosting() const { return m_posting; }
    QString submitError() const { return m_submitError; }
    // The notice shown after the sheet closed, and whether it tells of an unknown outcome.
    QString notice() const { return m_notice; }
    bool noticeIsWarning() const { return m_noticeWarning; }

    // Fetches the preview, then (when the reversal is allowed) the review note.
    QCoro::Task<> load();
    // Validates the reason and the acknowledgement and posts the reversal.
    QCoro::Task<> submit();

signals:
    // The sheet asks to close: reversed is the result for its opener.
    void closeRequested(bool reversed);

private:
    QCoro::Task<> loadNote();
    void render();
    void renderNote();
    void setSubmitError(const QString &message);
    void revealMessage();
    void setPosting(bool posting);
    void clearBody();
    void addHeading(const QString &text);
    QWidget *banner(const QString &text, QRgb color, const QString &icon);
    QWidget *legCard(const ReversalLeg &leg);
    QWidget *dealRow(const ReversalDeal &deal);
    QWidget *warningRow(const ReversalWarning &warning);
    bool reversible() const;

    QString m_groupCode;
    qint64 m_paymentId = 0;
    std::optional<ReversalImpact> m_impact;
    QString m_loadError;
    bool m_loading = true;
    std::optional<ReversalNote> m_note;
    bool m_noteLoading = false;
    QList<ReversalWarning> m_warnings;
    bool m_asksAcknowledgement = false;
    bool m_acknowledged = false;
    bool m_posting = false;
    QString m_submitError;
    QString m_notice;
    bool m_noticeWarning = false;

    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QVBoxLayout *m_body = nullptr;
    Spinner *m_spinner = nullptr;
    // Kept across renders so that what the user entered stays.
    QWidget *m_noteBlock = nullptr;
    QWidget *m_reasonBlock = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_ackBlock = nullptr;
    QCheckBox *m_ack = nullptr;
    QLabel *m_messageLabel = nullptr;
    QWidget *m_messageBanner = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reverse = nullptr;
    Spinner *m_reverseSpinner = nullptr;
};
