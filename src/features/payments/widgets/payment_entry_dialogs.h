#pragma once

// The dialogs of the payment entry: the balance reason of a vendor deal paid in part, the
// message dialog of a failed check or submission, and the green "Success" snack bar. The form
// screen hands them to its PaymentFormController.
//
// Object names: "paymentBalanceDialog" with "paymentBalanceCancel", "paymentBalanceRoundOff",
// "paymentBalanceDiscount", "paymentBalanceToPay", "paymentBalanceNote"; "paymentResultDialog"
// with "paymentResultTitle", "paymentResultMessage", "paymentResultOk".

#include "features/payments/models/payment_entry_types.h"

#include <QPointer>

class QWidget;

class PaymentEntryDialogs : public PaymentEntryPrompts
{
public:
    // Dialogs show over context's window.
    explicit PaymentEntryDialogs(QWidget *context);

    QCoro::Task<std::optional<QString>> askBalanceReason(PaymentBalanceQuestion question) override;
    void showResult(const QString &title, const QString &message) override;
    void showSaved() override;

private:
    QPointer<QWidget> m_context;
};
