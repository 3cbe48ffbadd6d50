#pragma once

// The stamp-duty cells of the payment form's deal table: the settle cell, which opens the
// per-deal settlement dialog and sends the settlement, and the settled / pending chips of a
// client sale.

#include <QList>
#include <QString>
#include <optional>

class PaymentFormController;
class QWidget;
struct SharePurchase;
struct ShareSale;

struct StampPayerChoice
{
    QString code;  // "CLIENT", "BA", "COMPANY", "VENDOR"
    QString label; // "Client", "Associate", "Company", "Vendor"
};

// What one deal row gives its settle cell.
struct StampSettleTarget
{
    QString dealCode;
    QList<StampPayerChoice> payers; // in the order offered
    qint64 pendingPaise = 0;        // at least 0
    QString baName;                 // the associate on the deal; empty for none
    QString defaultPayer;           // the payer chosen at first; empty for none
    std::optional<qint64> purchaseId;
    std::optional<qint64> saleId;
};

namespace payment_stamp_settle {

// A client sale received from: pending remaining_stamp (negatives as 0); CLIENT, BA (when the
// sale has an associate who can bear the stamp), COMPANY; no payer chosen.
StampSettleTarget saleTarget(const ShareSale &sale);
// A vendor purchase paid: the controller's settle amount; VENDOR, COMPANY; COMPANY chosen when
// stamp_duty_paid_by is "SELF", else VENDOR.
StampSettleTarget purchaseTarget(const SharePurchase &purchase);

// "Stamp: Settled (Client)", "TDS: Pending".
QString chipText(const QString &label, bool settled, const QString &payer = {});
QWidget *settledChip(const QString &label, bool settled, const QString &payer,
                     QWidget *parent = nullptr);
// The chips of a client sale: "Stamp" over "TDS".
QWidget *saleChips(const ShareSale &sale, QWidget *parent = nullptr);

// A pending amount above 0 gives the "Settle stamp duty" button; else the grey "settled".
// form is the payment form screen: the outcome is shown, and the deals reloaded, only while it
// is still shown.
QWidget *settleCell(PaymentFormController *controller, const StampSettleTarget &target,
                    QWidget *form, QWidget *parent = nullptr);

} // namespace payment_stamp_settle
