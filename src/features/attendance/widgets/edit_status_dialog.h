#pragma once

// HR sets the status of one employee's day: a stored record has its status and remarks
// corrected; a day nobody clocked in on is marked with the chosen status (no times invented).

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QJsonObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LeaveGuard;
class QPlainTextEdit;
class SearchableDropdown;
class QLabel;

class EditStatusDialog : public WfFormDialog
{
    Q_OBJECT
public:
    explicit EditStatusDialog(const QJsonObject &record, QWidget *parent = nullptr);

    // Opens the dialog over context; true when a change was saved.
    static QCoro::Task<bool> edit(QWidget *context, QJsonObject record);

    QString status() const { return m_status; }
    bool isSaving() const;
    // Cancel, Escape and the backdrop: asks first when something was changed.
    void reject() override;
    // The record's id is not a whole number: there is nothing stored to correct.
    bool noRecord() const { return m_noRecord; }

private:
    QCoro::Task<> save();
    void showSaving();
    void setStatus(const QString &code);

    QJsonObject m_record;
    QString m_status;
    QString m_initialStatus;
    QString m_initialRemarks;
    bool m_noRecord = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    SearchableDropdown *m_statusField = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_icon = nullptr;
};
