#pragma once

// The per-deal stamp-duty settlement dialog of the payment form ("Settle with <deal code>"),
// and the settlements that run for one form. The dialog sends nothing: it closes with the
// user's choice, and decision() says what to send; a failed send shows it again (restore()).

#include "features/crm_client/services/crm_result.h"
#include "features/payments/models/payment_entry_types.h"
#include "features/payments/widgets/payment_form_stamp_settle.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class PaymentFormController;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What a closed dialog asks to send.
struct StampSettleRequest
{
    QString paidBy;
    qint64 paise = 0; // above 0, rounded once
    std::optional<qint64> purchaseId;
    std::optional<qint64> saleId;

    PaymentDealKey key() const;
};

// How the answer to a settlement is told: the message, its colour, and whether the deals are
// reloaded (after a success, and when no answer came: the settlement may have been recorded).
struct StampSettleReport
{
    QString message;
    bool success = false;
    bool reload = false;

    static StampSettleReport of(const CrmOutcome &outcome);
};

class StampSettleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StampSettleDialog(const StampSettleTarget &target, QWidget *parent = nullptr);

    const StampSettleTarget &target() const { return m_target; }
    bool isTicked() const;
    void setTicked(bool ticked);
    QString amountText() const;
    void setAmountText(const QString &text);
    QString chosenPayer() const { return m_payer; } // empty for none
    // Chooses a payer among those offered; other codes are ignored.
    void choosePayer(const QString &code);
    // The payer codes offered, in order.
    QStringList offeredPayers() const;

    // The "Settle" button: refused with "Choose who bears the stamp duty." while the box is
    // ticked and no payer is chosen; otherwise the dialog closes, accepted.
    void settle();

    // What to send once the dialog has closed: only when it was accepted with the box ticked,
    // an amount above 0 (rounded to paise; not limited to the pending amount), a payer and a
    // deal id. None in every other case.
    std::optional<StampSettleRequest> decision() const;

    static QString payerMissingMessage();

    // Shown again after a failed send: what was chosen and typed, and why it failed (asked
    // about before Cancel or Escape drops it).
    void restore(const StampSettleRequest &sent, const QString &amountText, const QString &failure);
    QString failureText() const;

private:
    void showDetails(bool shown);

    StampSettleTarget m_target;
    QString m_payer;
    QCheckBox *m_box = nullptr;
    QWidget *m_details = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_failure = nullptr;
    QButtonGroup *m_chips = nullptr;
    QList<QPushButton *> m_chipButtons;
};

// The stamp settlements of one payment form that are waiting for their answer, by deal: a deal
// whose settlement runs cannot be settled again until the answer is in (and, when none came,
// the deals are reloaded). Lives with the form's controller.
namespace send {
class SendGuard;
}

class StampSettleFlights : public QObject
{
    Q_OBJECT
public:
    // The controller's, made on first use.
    static StampSettleFlights *of(PaymentFormController *controller);

    bool isRunning(PaymentDealKey key) const { return m_running.contains(key); }
    // False when a settlement of the deal runs already.
    bool begin(PaymentDealKey key);
    void end(PaymentDealKey key);
    // The send guard of the deal's settlements; its time-outs are told over form.
    send::SendGuard *guard(PaymentDealKey key, QWidget *form);

signals:
    void changed();

private:
    explicit StampSettleFlights(QObject *parent);

    QSet<PaymentDealKey> m_running;
    QHash<PaymentDealKey, send::SendGuard *> m_guards;
};
