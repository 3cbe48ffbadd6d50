#pragma once

// "Pending Leave Approvals": the leave requests waiting for the user's decision, one row each
// with Approve and Reject. It sends nothing itself: each button calls the decision callback and
// the row stays busy until the callback's work has finished.

#include "features/hrms/widgets/dashboard_card_kit.h"

#include <QJsonArray>
#include <QSet>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class QPushButton;

class LeaveApprovalsCard : public DashCard
{
    Q_OBJECT
public:
    using Decide = std::function<QCoro::Task<>(qint64 id, bool approve)>;

    LeaveApprovalsCard(const QJsonArray &requests, Decide decide, QWidget *parent = nullptr);

    // skipped: items of the answer that could not be read, told under the rows.
    void setRequests(const QJsonArray &requests, int skipped = 0);
    int skipped() const { return m_skipped; }
    QJsonArray requests() const { return m_requests; }
    bool isBusy(qint64 id) const { return m_busy.contains(id); }
    // The Approve or Reject button of a request's row.
    QPushButton *button(qint64 id, bool approve) const;

private:
    QCoro::Task<> run(qint64 id, bool approve);
    void rebuild();
    void addSkippedNote();

    QJsonArray m_requests;
    Decide m_decide;
    QSet<qint64> m_busy;
    int m_skipped = 0;
    QVBoxLayout *m_rows = nullptr;
    class QLabel *m_title = nullptr;
};
