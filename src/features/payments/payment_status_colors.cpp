/*
 * Picks a status colour by exact, case-sensitive text match from the set the caller passes, so
 * "approved" or "PENDING " falls through to colors.other.
 */
#include "features/payments/payment_status_colors.h"

#include <QString>

QRgb paymentStatusColor(const QString &status, const PaymentStatusColors &colors)
{
    if (status == QLatin1String("APPROVED"))
        return colors.approved;
    if (status == QLatin1String("PENDING"))
        return colors.pending;
    if (status == QLatin1String("REJECTED"))
        return colors.rejected;
    if (status == QLatin1String("REVERSED"))
        return colors.reversed;
    return colors.other;
}
