#pragma once

// The payment reversal sheet: the server's preview of reversing one approved payment (the
// entries undone with their contra-voucher lines, the deals whose dues reopen, the warnings,
// a written review), a reason and, where the server asks for it, the user's acknowledgement
// of the warnings; then the reversal itself.

#include "features/deals/widgets/reversal_sheet_frame.h"
#include "features/payments/models/reversal_impact.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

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

class PaymentReversalSheet : public ReversalSheetFrame
{
    Q_OBJECT
public:
    PaymentReversalSheet(const QString &groupCode, qint64 paymentId, QWidget *parent = nullptr);
    ~PaymentReversalSheet() override;

    bool isNoteLoading() const { return m_noteLoading; }
    const std::optional<ReversalImpact> &impact() const { return m_impact; }
    const std::optional<ReversalNote> &note() const { return m_note; }
    // The warnings shown: the preview's, then those a refusal brought that it did not have.
    const QList<ReversalWarning> &warnings() const { return m_warnings; }
    // The acknowledgement is asked for: the preview requires it, or a refusal brought
    // warnings.
    bool asksAcknowledgement() const { return m_asksAcknowledgement; }

    // Fetches the preview, then (when the reversal is allowed) the review note.
    QCoro::Task<> load() override;
    QCoro::Task<> submit() override;

protected:
    bool reversible() const override;
    void render() override;

private:
    QCoro::Task<> loadNote();
    void renderNote();
    QWidget *legCard(const ReversalLeg &leg);
    QWidget *dealRow(const ReversalDeal &deal);

    QString m_groupCode;
    qint64 m_paymentId = 0;
    std::optional<ReversalImpact> m_impact;
    std::optional<ReversalNote> m_note;
    bool m_noteLoading = false;
    QList<ReversalWarning> m_warnings;
    bool m_asksAcknowledgement = false;
    // The review note fills in place when it arrives, without rebuilding the body.
    QWidget *m_noteBlock = nullptr;
};
