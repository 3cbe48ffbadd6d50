#pragma once

// One leave request in full: the applicant, dates and length, the reason, why days go
// unpaid, the decision note, the applicant's balance and the pool that funds the leave. While
// the request is pending it offers "Reject" and "Approve", which close the dialog and start the
// given decide operation.

#include <QDialog>
#include <QJsonObject>
#include <functional>
#include <qcoro/qcorotask.h>

class LeaveDetailDialog : public QDialog
{
    Q_OBJECT
public:
    using Decide = std::function<QCoro::Task<>(qint64 id, bool approve)>;

    LeaveDetailDialog(const QJsonObject &request, Decide decide, QWidget *parent = nullptr);

    // "1 day", "2 days", "0.5 days" of a days value.
    static QString daysText(const QJsonValue &days);
    // The label and value of each row, in order.
    const QList<QPair<QString, QString>> &rows() const { return m_rows; }

private:
    void choose(bool approve);

    QJsonObject m_request;
    Decide m_decide;
    QList<QPair<QString, QString>> m_rows;
};

QCoro::Task<> showLeaveDetailDialog(QWidget *context, QJsonObject request,
                                    LeaveDetailDialog::Decide decide);
