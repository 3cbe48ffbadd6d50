#pragma once

// "Sale Approval List": the share sales the backend returns for approval, newest request
// first, in a table from 600 pixels of width and as cards below that. A sale dated more than 3
// India calendar days back is marked BACKDATED. A pending sale opens the approval detail, from
// which the approver approves it or rejects it with a reason; each decision is sent under a
// blocking loader and reloads the list when it went through.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
namespace send {
class SendGuard;
struct Outcome;
} // namespace send
class QDialog;
class QListView;
class QStackedWidget;
class ResizableDataTable;
class SaleApprovalDetailDialog;
class SaleApprovalModel;
struct CrmOutcome;

class SaleApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "sale_approval_screen_v2";

    explicit SaleApprovalScreen(QWidget *parent = nullptr);
    ~SaleApprovalScreen() override;

    SaleApprovalModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    QListView *cardList() const { return m_cards; }
    bool isLoading() const;
    bool hasLoadError() const;
    LoadedStateView *state() const { return m_state; }
    // The card list shows (the screen is narrower than 600).
    bool isNarrow() const { return m_narrow; }
    // The approval detail while it is open.
    SaleApprovalDetailDialog *detail() const;
    // A decision is being sent.
    bool isDeciding() const { return m_deciding; }

    QCoro::Task<> load();
    // Opens the approval detail of the row (a row of model()).
    QCoro::Task<> openApprovalDetail(int row);
    // Closes the detail and approves the sale.
    QCoro::Task<> approve(qint64 saleId);
    // Asks for a reason and rejects the sale; the detail stays open until it went through.
    QCoro::Task<> reject(qint64 saleId);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLoader();
    void closeLoader();
    // Reports a decision that did not go through; true when the list is to be reloaded
    // (no answer came, so the sale may have been decided).
    // Shows a refusal; true when the decision may have been made (no answer in time).
    bool tellFailure(const send::Outcome &outcome);
    send::SendGuard *decisionGuard(const QString &done);

    SaleApprovalModel *m_model = nullptr;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_views = nullptr;
    ResizableDataTable *m_table = nullptr;
    QListView *m_cards = nullptr;
    QPointer<SaleApprovalDetailDialog> m_detail;
    QPointer<QDialog> m_loaderDialog;
    bool m_narrow = false;
    bool m_deciding = false;
    send::SendGuard *m_approveSend = nullptr;
    send::SendGuard *m_rejectSend = nullptr;
};
