#pragma once

// The amber band of the lead detail pane for a lead whose number waits for a team leader's
// check. It says so and, for a TL or an ADMIN, offers the two answers: the number is fine
// (the lead goes back to its assignee as New) or wrong (the lead is lost, after a
// confirmation). While an answer is being sent both buttons are disabled, so a number is
// answered once.

#include "features/leads/models/lead.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeadActionButton;
class LiveState;
namespace send {
class SendGuard;
}

class NumberCheckBar : public QWidget
{
    Q_OBJECT
public:
    NumberCheckBar(const Lead &lead, const QString &lmsRole, QWidget *parent = nullptr);

    // Whether the role may answer a number check: "TL" or "ADMIN".
    static bool mayAnswer(const QString &lmsRole);
    // The band's line: the outcome's label and what happens next for this user.
    static QString headline(const Lead &lead, bool mayAnswer);
    // The lead after the server's answer to a check.
    static Lead answered(const Lead &lead, const QJsonObject &answer);
    // The success message of an answer.
    static QString successText(const Lead &lead, bool valid);

    bool isAnswering() const { return m_answering; }

    // Sends one answer; the wrong number only once the user confirms it.
    QCoro::Task<> answer(bool valid);

signals:
    // The lead as the server now has it, for the list and the pane.
    void leadPatched(const Lead &lead);
    // An answer was saved: the pane reloads its timeline and the list. Emitted after
    // leadPatched while the bar still exists: a pane that drops the bar on the patch deletes
    // it later (deleteLater).
    void activityLogged();

private:
    void setAnswering(bool answering);

    Lead m_lead;
    bool m_answering = false;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LeadActionButton *m_wrong = nullptr;
    LeadActionButton *m_fine = nullptr;
};
