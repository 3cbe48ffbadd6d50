#pragma once

// The detail of one profile edit request: every changed field with its value before and after,
// and, when the server lets the signed-in user decide it, Approve and Reject (with a reason).
// The user never decides an edit of their own, whatever the server's flag says. The dialog
// accepts after a decision went through and rejects when closed; its messages go to onSnack.

#include "core/send/send_guard.h"

#include <QDialog>
#include <QJsonObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class LiveState;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class EditApprovalDetailDialog : public QDialog
{
    Q_OBJECT
public:
    // text, error
    using Snack = std::function<void(const QString &, bool)>;

    EditApprovalDetailDialog(qint64 editRequestId, Snack onSnack, QWidget *parent = nullptr);
    ~EditApprovalDetailDialog() override;

    bool isLoading() const { return !m_detail && m_error.isEmpty(); }
    bool isBusy() const;
    QString errorText() const { return m_error; }
    // Approve and Reject are offered.
    bool canDecide() const;

    QCoro::Task<> approveEdit();
    // Asks for a reason first; a blank one sends nothing. A refused or failed send asks again
    // with the reason typed and why.
    QCoro::Task<> rejectEdit();

    // Closing is refused while a decision is being sent.
    void reject() override;

signals:
    void loaded();

private:
    QCoro::Task<> fetch();
    void showDetail();
    QWidget *body(const QJsonObject &detail);
    // The refusal's text when the edit is still to be decided (refused or failed); none when it
    // went, or may have.
    QCoro::Task<std::optional<QString>> decide(bool approve, QString reason);

    qint64 m_id = 0;
    Snack m_onSnack;
    LiveState *m_live = nullptr;
    std::optional<QJsonObject> m_detail;
    QString m_error;
    send::SendGuard *m_send = nullptr;

    QWidget *m_titleArea = nullptr;
    QScrollArea *m_scroll = nullptr;
    LoadedStateView *m_state = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_reject = nullptr;
    QPushButton *m_approve = nullptr;
};
