#pragma once

// "Purchase Details": one pending share purchase for an approver, in cards (deal, vendor,
// product, charges, net payments), with the charge edit (stamp duty payer and vendor TDS mode,
// for holders of "edit_pending_buy_charges" while the purchase is pending), "Approve" and
// "Reject" (held while the charge form is open or saving). Closes with true after a decision. The
// net payments come from the one purchase arithmetic, so they agree with the purchase form.

#include "core/net/error_text.h"
#include "features/deals/models/purchase_arithmetic.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct CrmOutcome;
class LiveState;
namespace send {
class SendGuard;
}
class QComboBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Spinner;

class PurchaseApproveDetail : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kEditPermission[] = "edit_pending_buy_charges";

    // record: the queue's object of the purchase; a saved charge edit is written into it, so
    // the queue that shares it shows the change without a reload.
    explicit PurchaseApproveDetail(std::shared_ptr<QJsonObject> record, QWidget *parent = nullptr);
    explicit PurchaseApproveDetail(const QJsonObject &record, QWidget *parent = nullptr);
    ~PurchaseApproveDetail() override;

    QJsonObject record() const { return *m_record; }
    std::shared_ptr<QJsonObject> sharedRecord() const { return m_record; }

    bool canEditCharges() const { return m_canEdit; }
    bool isEditing() const { return m_editing; }
    // A decision (approve or reject) is being sent.
    bool isBusy() const;
    bool isSavingCharges() const { return m_saving; }
    QString chosenPayer() const { return m_payer; }
    QString chosenMode() const { return m_mode; }
    // The record's vendor_tds_mode when it is one of the three modes, else "AUTO".
    QString tdsMode() const;
    purchase_arithmetic::PurchaseFigures figures() const;

    QCoro::Task<> loadEditChargesPermission();
    void startEditCharges();
    void cancelEditCharges();
    QCoro::Task<> saveCharges();
    QCoro::Task<> approve();
    // Asks for the reason ("Reject Purchase"), then rejects; a refused or failed send brings the
    // dialog back with the reason and why.
    QCoro::Task<> showRejectDialog();
    // The refusal's text when the purchase is still to be decided; none otherwise.
    QCoro::Task<std::optional<QString>> doReject(QString reason);

signals:
    // A saved charge edit changed the record.
    void recordChanged(const QJsonObject &record);
    // The purchase was approved or rejected; the screen closes with true.
    void decided();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Layout { Mobile, Tablet, Desktop };

    // What a decision tells: its message on success (in red for a rejection), what the
    // purchase may or may not have been when no answer came, and the text of a refusal
    // without the server's own message.
    struct Decision
    {
        QString success;
        bool successInRed = false;
        QString done;
        QString failure;
        net::Typed typed = net::Typed::Nothing; // what an unsent decision leaves of the typing
    };
    // Sends the decision on the purchase (request gets its id) with the buttons waiting; on
    // success decided() is emitted and the screen closes with true. The refusal's text when it
    // was refused or failed (the purchase still to be decided); none otherwise.
    QCoro::Task<std::optional<QString>>
    decide(std::function<QCoro::Task<CrmOutcome>(qint64 id)> request, Decision decision);

    void build();
    void rebuildBody();
    // Approve and Reject are open: no decision is running and the charge form is closed.
    bool canDecide() const;
    void refreshActions();
    void showMessage(const QString &text, bool error);
    Layout layoutFor(int width) const;

    QWidget *dealCard();
    QWidget *vendorCard();
    QWidget *productCard();
    QWidget *chargesCard();
    QWidget *chargesReadOnly();
    QWidget *chargesEditForm();
    QWidget *paymentCard();

    std::shared_ptr<QJsonObject> m_record;
    LiveState *m_live = nullptr;
    bool m_canEdit = false;
    bool m_editing = false;
    bool m_saving = false;
    // One guard per decision, so a time-out names it ("... may or may not have been approved").
    send::SendGuard *m_approveSend = nullptr;
    send::SendGuard *m_rejectSend = nullptr;
    send::SendGuard *m_chargesSend = nullptr;
    QString m_payer;
    QString m_mode;
    Layout m_layout = Layout::Mobile;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
    Spinner *m_approveSpinner = nullptr;
    Spinner *m_rejectSpinner = nullptr;
};
