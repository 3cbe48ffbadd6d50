#pragma once

// The frame of the transfer desk's upload dialogs: a title with its icon, the body the
// dialog adds, and "Cancel" and "Save". Save sends the upload through the send guard; while it
// runs neither button nor a click outside closes the dialog, so an upload cannot be sent twice.
// The dialog then closes: Accepted when the server stored the file, Unknown when no answer came
// and no check settled it. A refused or failed upload, or a check that finds the file not
// stored, keeps the dialog open with what was typed and picked, says why in it, and offers
// Save again. Typed remarks or a picked file ask before they are discarded.

#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TransferUploadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Failed = 2;
    static constexpr int Unknown = 3;

    TransferUploadDialog(const QString &title, const QString &icon, QWidget *parent = nullptr);

    bool isSending() const;
    const CrmOutcome &outcome() const { return m_outcome; }

    QCoro::Task<> save();
    void reject() override;

protected:
    QVBoxLayout *body() const { return m_body; }
    // A text shown as an error instead of sending; none to send.
    virtual std::optional<QString> refusal() const { return std::nullopt; }
    virtual QCoro::Task<CrmOutcome> send() = 0;
    // The check after a time-out; none leaves such an upload unconfirmed.
    virtual send::CheckStep check() const { return {}; }
    LeaveGuard *leaveGuard() const { return m_leave; }

private:
    QCoro::Task<send::Outcome> sendStep();

    QVBoxLayout *m_body = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_failure = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    CrmOutcome m_outcome;
};
