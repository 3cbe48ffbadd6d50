#pragma once

// "Sale Approval Detail": the whole of one sale for an approver, in sections (general, rates,
// taxes, final figures, status and notes), with a warning first for a backdated sale, and
// "Reject" and "Approve" at the foot. The dialog only asks: the queue sends the decision. While
// a decision of the sale runs, both buttons are held.

#include "features/sales/models/share_sale.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QVBoxLayout;

class SaleApprovalDetailDialog : public QDialog
{
    Q_OBJECT
public:
    // ageDays: the sale date's age, shown in the warning when backdated.
    SaleApprovalDetailDialog(const ShareSale &sale, bool backdated, std::optional<int> ageDays,
                             QWidget *parent = nullptr);

    const ShareSale &sale() const { return m_sale; }
    // Holds Approve and Reject while a decision runs.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // Closes without an answer, except while a decision runs.
    void reject() override;

signals:
    void approveRequested(qint64 saleId);
    void rejectRequested(qint64 saleId);

private:
    QWidget *header();
    QWidget *body(bool backdated, std::optional<int> ageDays);
    QWidget *footer();

    ShareSale m_sale;
    bool m_busy = false;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
};
