#pragma once

// The "Convert to Lead" dialog: the agent names the lead, picks the team leader who owns it
// and a user under that team leader, and the server makes the lead for the chat's number.
// Accepted with leadId() set once the lead exists; a failed conversion stays open with its
// choices. A failed load of the team leaders or of a team leader's users shows its message
// with a retry, never an empty list.
//
//     const std::optional<qint64> id = co_await wa_convert::convertChat(this, phone, title);

#include "features/whatsapp/models/wa_conversation.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LoadedStateView;
class LeaveGuard;
class LiveState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;
namespace send {
class SendGuard;
}

class WaConvertToLeadSheet : public QDialog
{
    Q_OBJECT
public:
    WaConvertToLeadSheet(QString phone, QString suggestedName, QWidget *parent = nullptr);

    std::optional<qint64> leadId() const { return m_leadId; }
    std::optional<qint64> teamLeaderId() const { return m_tlId; }
    std::optional<qint64> userId() const { return m_userId; }
    bool isSubmitting() const { return m_submitting; }

    // Loads the team leaders (the dialog starts it when made; the retry runs it again).
    QCoro::Task<> loadTeamLeaders();
    // Chooses a team leader and loads their users; an answer for an earlier choice is dropped.
    QCoro::Task<> chooseTeamLeader(qint64 id);
    // Sends the conversion when a team leader and a user are chosen.
    QCoro::Task<> submit();

public slots:
    void reject() override; // not while the conversion runs

private:
    void render();
    void fillUsers();

    QString m_phone;
    std::optional<qint64> m_leadId;
    QList<WaAssignee> m_tls;
    QList<WaAssignee> m_teamUsers;
    std::optional<qint64> m_tlId;
    std::optional<qint64> m_userId;
    bool m_loadingTls = true;
    bool m_loadingUsers = false;
    bool m_submitting = false;
    QString m_tlsError;
    QString m_usersError;

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    LoadedStateView *m_tlsState = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_formArea = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_tlBox = nullptr;
    QLabel *m_userLabel = nullptr;
    QComboBox *m_userBox = nullptr;
    LoadedStateView *m_usersState = nullptr;
    QLabel *m_noUsers = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_create = nullptr;
    Spinner *m_createSpinner = nullptr;
};

namespace wa_convert {

// Opens the dialog for the chat of phone with suggestedName as the lead name. When a lead
// comes back and context still stands, shows "Lead created (#<id>)" in green. Gives the new
// lead's id, or nothing when the dialog was closed without one.
QCoro::Task<std::optional<qint64>> convertChat(QWidget *context, QString phone,
                                               QString suggestedName);

} // namespace wa_convert
