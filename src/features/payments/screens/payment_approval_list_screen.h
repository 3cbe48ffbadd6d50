#pragma once

// "Payment Approval": the approvers' queue. It loads the payments of one status (Pending at
// first), folds them into payment groups (one per group code and effective payment type),
// oldest request first, and shows one card per group; a card opens the group desk, and a
// decision there reloads the queue. A failed load is shown with a retry, never as an empty
// queue.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LiveState;
class LoadedStateView;
class PaymentGroupFilter;
class PaymentGroupListModel;
class PurchaseListLoader;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

class PaymentApprovalListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentApprovalListScreen(QWidget *parent = nullptr);
    ~PaymentApprovalListScreen() override;

    PaymentGroupListModel *groups() const { return m_groups; }
    PaymentGroupFilter *filtered() const { return m_filter; }
    QListView *cardList() const { return m_cards; }
    QString status() const { return m_status; }
    bool isLoading() const;
    bool hasLoadError() const;

    QCoro::Task<> load();
    // Selects the status segment and loads it; the selected one does nothing.
    void selectStatus(const QString &status);
    void setSearch(const QString &text);
    // Opens the group of the card (a row of filtered()); reloads after a decision.
    QCoro::Task<> openGroup(int row);

signals:
    void loadFinished();

private:
    void setLoading(bool loading);
    void refreshBody();
    void refreshHeader();

    QString m_status = QStringLiteral("PENDING");
    PaymentGroupListModel *m_groups = nullptr;
    PaymentGroupFilter *m_filter = nullptr;
    LiveState *m_live = nullptr;
    PurchaseListLoader *m_loader = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_countCaption = nullptr;
    QLabel *m_total = nullptr;
    QList<QPushButton *> m_segments;
    QLineEdit *m_search = nullptr;
    QListView *m_cards = nullptr;
    QLabel *m_emptyText = nullptr;
    LoadedStateView *m_state = nullptr;
};
