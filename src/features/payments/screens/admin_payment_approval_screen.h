#pragma once

// The payment group desk: one payment group (its group code, the side "PAY" or "RECEIVE", and
// the status list it is looked up in) with its basic details, one table row per deal with the
// approved deal's figures and the client stamp duty that rode along, and the payment proofs.
// While the group is pending the approver approves or rejects it as a whole with a bank
// statement narration; the desk then closes with true. An approval refused because stamp duty
// is still to be settled offers the payment form.
//
// A decision's buttons are disabled while it is being sent; when no answer comes the group may
// have been decided, so the desk reads it again before anything else can be sent. A failed
// load is shown with a retry, never as a group that is no longer pending. The user who entered
// the group (as its rows name them) cannot approve it.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class ErrorRetryBlock;
class HeaderIconButton;
class LiveState;
class LoadedStateView;
namespace send {
class SendGuard;
}
class PaymentGroupRowsModel;
class PaymentProofStrip;
class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ResizableDataTable;
struct CrmOutcome;

class AdminPaymentApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "admin_payment_approval_screen";

    AdminPaymentApprovalScreen(QString groupCode, QString paymentType, QString status,
                               QWidget *parent = nullptr);
    ~AdminPaymentApprovalScreen() override;

    QString groupCode() const { return m_groupCode; }
    QString paymentType() const { return m_paymentType; }
    QString status() const { return m_status; }

    bool isLoading() const { return m_loading; }
    bool hasLoadError() const { return m_loadError; }
    // The group has rows in its status list.
    bool hasSummary() const { return !m_rows.isEmpty(); }
    bool isDeciding() const { return m_deciding; }
    // The signed-in user entered this group.
    bool isOwnGroup() const { return m_ownGroup; }
    PaymentGroupRowsModel *rowsModel() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    PaymentProofStrip *proofs() const { return m_proofs; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *rejectButton() const { return m_reject; }
    const QList<QJsonObject> &groupRows() const { return m_rows; }

    QCoro::Task<> load();
    // Asks for the narration and sends the decision for the whole group.
    QCoro::Task<> decide(bool approve);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setLoading(bool loading);
    void showContent();
    void layoutDetails(bool wide);
    void layoutDecision(bool wide);
    void updateDecisionButtons();
    // Shown again after a refusal: typed holds the narration typed before (asked about before it
    // goes) and failure says why it was refused.
    QCoro::Task<std::optional<QString>> askNarration(bool approve, QString typed = {},
                                                     QString failure = {});
    QCoro::Task<> showStampPending(QString message, QStringList deals);
    // Tells why the decision failed; the refusal's text when it was refused (the group still to
    // be decided), none when it may have been decided.
    std::optional<QString> tellFailure(const CrmOutcome &outcome);

    QString m_groupCode;
    QString m_paymentType;
    QString m_status;
    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    bool m_loading = true;
    bool m_loadError = false;
    bool m_deciding = false;
    send::SendGuard *m_decisions = nullptr;
    bool m_ownGroup = false;
    std::optional<QStringList> m_userNames; // read once from the session
    QList<QJsonObject> m_rows;

    HeaderIconButton *m_refresh = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_details = nullptr;
    QVBoxLayout *m_detailsRows = nullptr;
    QList<QLineEdit *> m_fields;
    QLabel *m_paymentsBadge = nullptr;
    QLabel *m_rowsBadge = nullptr;
    QFrame *m_stampNote = nullptr;
    QLabel *m_stampNoteText = nullptr;
    PaymentGroupRowsModel *m_model = nullptr;
    ResizableDataTable *m_table = nullptr;
    PaymentProofStrip *m_proofs = nullptr;
    // The approved deals' failure, told over the rows with its Retry.
    ErrorRetryBlock *m_dealsFailureLine = nullptr;
    QVBoxLayout *m_infoColumn = nullptr;
    QFrame *m_decisionBar = nullptr;
    QBoxLayout *m_decisionLayout = nullptr;
    QWidget *m_amountBox = nullptr;
    QLabel *m_groupAmount = nullptr;
    QLabel *m_ownNote = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
    bool m_wideDetails = true;
    bool m_wideDecision = true;
};
