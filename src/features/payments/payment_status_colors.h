#pragma once

// The colour of a payment status, in the colours each look gives the statuses.

#include <QRgb>

class QString;

struct PaymentStatusColors
{
    QRgb approved;
    QRgb pending;
    QRgb rejected;
    QRgb reversed;
    QRgb other;
};

// "APPROVED", "PENDING", "REJECTED" and "REVERSED" in their colours; anything else in other.
QRgb paymentStatusColor(const QString &status, const PaymentStatusColors &colors);
