#pragma once

// The frame of the transfer desk's upload dialogs: a title with its icon, the body the
// dialog adds, and "Cancel" and "Save". Save sends the upload; while it runs neither button
// nor a click outside closes the dialog, so an upload cannot be sent twice. The dialog then
// closes: Accepted when the server stored the file, Failed otherwise (outcome() says why).

#include "features/crm_client/services/crm_result.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

class TransferUploadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Failed = 2;

    TransferUploadDialog(const QString &title, const QString &icon, QWidget *parent = nullptr);

    bool isSending() const { return m_sending; }
    const CrmOutcome &outcome() const { return m_outcome; }

    QCoro::Task<> save();
    void reject() override;

protected:
    QVBoxLayout *body() const { return m_body; }
    // A text shown as an error instead of sending; none to send.
    virtual std::optional<QString> refusal() const { return std::nullopt; }
    virtual QCoro::Task<CrmOutcome> send() = 0;

private:
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    bool m_sending = false;
    CrmOutcome m_outcome;
};
