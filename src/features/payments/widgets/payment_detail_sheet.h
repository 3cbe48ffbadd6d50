#pragma once

// One payment of the register in a sheet: every field grouped by theme, the payment proof,
// and, for a user allowed to, the reversal of an approved payment. The sheet shows the
// payment as it was when opened and never changes it.

#include "features/payments/models/share_payment.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace payment_detail_sheet {

// Whether the user may reverse payments: the CRM permission "reverse_payment" (a super user
// and the CRM role ADMIN hold every CRM permission).
QCoro::Task<bool> canReversePayments();

// Opens the detail sheet of payment over context's window. True when the payment was reversed
// from it (or the reversal's outcome is unknown after a time-out): the opener reloads. False
// when the sheet was closed otherwise.
QCoro::Task<bool> openPaymentDetail(QWidget *context, SharePayment payment, bool canReverse);

} // namespace payment_detail_sheet

class PaymentDetailSheet : public QWidget
{
    Q_OBJECT
public:
    // opener: where the reversal sheet opens and its notice shows (this sheet when null).
    PaymentDetailSheet(const SharePayment &payment, bool canReverse, QWidget *opener = nullptr,
                       QWidget *parent = nullptr);
    ~PaymentDetailSheet() override;

    const SharePayment &payment() const { return m_payment; }
    // "Reverse this payment" is offered: allowed, "APPROVED" and an id.
    bool offersReversal() const;
    bool isReversing() const { return m_reversing; }

    // Opens the reversal sheet; closes this sheet with true once the payment was reversed.
    QCoro::Task<> reverse();
    // Opens the payment proof.
    QCoro::Task<> openProof();

signals:
    void closeRequested(bool reversed);

private:
    void addSection(const QString &title);
    void addRow(const QString &label, QWidget *value);
    void addText(const QString &label, const QString &value, bool emphasised = false);
    void addOptional(const QString &label, const std::optional<QString> &value);
    void addCode(const QString &label, const QString &value, const QString &copyLabel);
    void addMoney(const QString &label, qint64 paise, bool emphasised = false);

    SharePayment m_payment;
    bool m_canReverse = false;
    QPointer<QWidget> m_opener;
    bool m_reversing = false;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_reverse = nullptr;
};
