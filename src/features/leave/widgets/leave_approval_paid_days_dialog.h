#pragma once

// "How many days are paid?": the approver steps the paid days of a request that the server
// would split into paid and unpaid days; the rest goes in as unpaid leave.

#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "core/widgets/guarded_dialog.h"
#include "features/leave/models/leave_approval_rules.h"

#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

class LeaveApprovalPaidDaysDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    explicit LeaveApprovalPaidDaysDialog(const QJsonObject &entry, QWidget *parent = nullptr);

    const leave_approval::PaidDays &chooser() const { return m_chooser; }
    void stepDown();
    void stepUp();

    // The chosen paid days, or none when cancelled.
    static QCoro::Task<std::optional<double>> ask(QWidget *context, QJsonObject entry);

private:
    void refresh();

    leave_approval::PaidDays m_chooser;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_unpaid = nullptr;
};
