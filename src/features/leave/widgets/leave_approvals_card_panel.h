#pragma once

// The HRMS home's card of leave requests waiting on the approver: one row each with "Reject"
// and "Approve"; a tap on a row opens the leave detail dialog. It sends nothing itself: every
// decision goes through the home's decide operation, and the row stays busy until that has
// finished (the home then builds a new card from its reloaded queue).

#include <QJsonArray>
#include <QSet>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

class LeaveApprovalsCardPanel : public QWidget
{
    Q_OBJECT
public:
    using Decide = std::function<QCoro::Task<>(qint64 id, bool approve)>;

    LeaveApprovalsCardPanel(const QJsonArray &requests, Decide decide, QWidget *parent = nullptr);

    bool isBusy(qint64 id) const { return m_busy.contains(id); }
    QPushButton *button(qint64 id, bool approve) const;
    // The summary line of a request's row: type · from → to · days.
    static QString summaryLine(const QJsonObject &request);

    QCoro::Task<> decide(qint64 id, bool approve);
    QCoro::Task<> openDetail(QJsonObject request);

private:
    void rebuild();

    QJsonArray m_requests;
    Decide m_decide;
    QSet<qint64> m_busy;
    QVBoxLayout *m_rows = nullptr;
};
