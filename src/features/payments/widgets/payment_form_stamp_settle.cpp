#include "features/payments/widgets/payment_form_stamp_settle.h"

// Placeholder until the settlement dialog lands.

#include "features/deals/models/share_purchase.h"
#include "features/sales/models/share_sale.h"

#include <QLabel>

namespace payment_stamp_settle {

StampSettleTarget saleTarget(const ShareSale &sale)
{
    StampSettleTarget target;
    target.dealCode = sale.saleCode;
    target.saleId = sale.id;
    return target;
}

StampSettleTarget purchaseTarget(const SharePurchase &purchase)
{
    StampSettleTarget target;
    target.purchaseId = purchase.id;
    return target;
}

QString chipText(const QString &label, bool settled, const QString &)
{
    return label + QStringLiteral(": ") +
           (settled ? QStringLiteral("Settled") : QStringLiteral("Pending"));
}

QWidget *settledChip(const QString &label, bool settled, const QString &payer, QWidget *parent)
{
    return new QLabel(chipText(label, settled, payer), parent);
}

QWidget *saleChips(const ShareSale &, QWidget *parent)
{
    return new QLabel(parent);
}

QWidget *settleCell(PaymentFormController *, const StampSettleTarget &, QWidget *, QWidget *parent)
{
    return new QLabel(QStringLiteral("settled"), parent);
}

} // namespace payment_stamp_settle
