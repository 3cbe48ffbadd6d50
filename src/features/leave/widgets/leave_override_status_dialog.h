#pragma once

// HR sets a leave request's or short leave's status to any other status, with a reason the
// employee is told.

#include "core/widgets/guarded_dialog.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QJsonObject>
#include <QMap>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;

class LeaveOverrideStatusDialog : public GuardedDialog<WfFormDialog>
{
    Q_OBJECT
public:
    struct Result
    {
        QString status;
        QString remarks;
    };

    LeaveOverrideStatusDialog(const QJsonObject &record, bool isShort, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    void choose(const QString &status);
    QString errorText() const;
    void save();
    std::optional<Result> result() const { return m_result; }

    // With send, Save sends while the dialog stays open (leave_override_form::submit).
    static QCoro::Task<std::optional<Result>> ask(QWidget *context, QJsonObject record,
                                                  bool isShort,
                                                  leave_override_form::Sender<Result> send = {});

private:
    QString m_current;
    QString m_status;
    bool m_isShort = false;
    QButtonGroup *m_group = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_error = nullptr;
    std::optional<Result> m_result;
};
