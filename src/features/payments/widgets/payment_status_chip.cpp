#include "features/payments/widgets/payment_status_chip.h"

#include "features/payments/payment_detail_look.h"

PaymentStatusChip::PaymentStatusChip(const QString &status, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("paymentStatusChip"));
    setTextFormat(Qt::PlainText);
    setText(status);
    setFont(purchase_look::font(purchase_look::smallText, theme::weightBold));
    setStyleSheet(payment_detail_look::statusChipSheet(status));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}
