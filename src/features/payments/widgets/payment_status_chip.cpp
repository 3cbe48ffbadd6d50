/*
 * Shows a status in a pill, setting the font before the style because the style is worked out from
 * font().
 */
#include "features/payments/widgets/payment_status_chip.h"

#include "features/payments/payment_detail_look.h"

PaymentStatusChip::PaymentStatusChip(const QString &status, QWidget *parent)
    : PillLabel(status, parent)
{
    setObjectName(QStringLiteral("paymentStatusChip"));
    setFont(purchase_look::font(purchase_look::smallText, theme::weightBold));
    setPillStyle(payment_detail_look::statusChipStyle(status, font()));
}
