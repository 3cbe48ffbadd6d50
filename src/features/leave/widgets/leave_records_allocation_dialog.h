#pragma once

// HR changes how many days one leave type grants an employee for a year, with a reason the
// employee is told. The total moves in half days and never drops below the days taken.

#include "core/widgets/guarded_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class LeaveRecordsAllocationDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    LeaveRecordsAllocationDialog(const QJsonObject &balanceRow, int year, QWidget *parent = nullptr);

    // The accepted change ("allocated" and "remarks"), once Save passed its checks.
    std::optional<leave_records::AllocationResult> result() const { return m_result; }
    QString errorText() const;
    QString outcomeText() const;

    void step(double delta);
    void save();

    // Shows the dialog for the row and answers its result; none when cancelled.
    // With send, Save sends while the dialog stays open (leave_override_form::submit).
    static QCoro::Task<std::optional<leave_records::AllocationResult>>
    ask(QWidget *context, QJsonObject balanceRow, int year,
        leave_override_form::Sender<leave_records::AllocationResult> send = {});

private:
    void refreshOutcome();
    void setError(const QString &error);

    leave_records::AllocationChange m_change;
    QLineEdit *m_days = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_outcome = nullptr;
    QLabel *m_error = nullptr;
    std::optional<leave_records::AllocationResult> m_result;
};
