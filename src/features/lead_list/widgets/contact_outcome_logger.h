#pragma once

// Logging one call attempt of a lead with its outcome, for the lead detail pane. The server
// counts the attempts and decides what follows (another attempt, a number check, nurture or
// loss); its answer is copied onto the pane's lead, patched into the list and told in one
// line, then the pane's timeline and the list reload.
//
// One attempt runs at a time: while it runs, isRunning() holds and a further log is refused,
// so the outcome chips follow runningChanged. An answer that arrives after the pane has gone,
// left view or moved to another lead is dropped.

#include "features/leads/models/lead.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QJsonObject;
class QWidget;
namespace send {
class SendGuard;
}

class ContactOutcomeLogger : public QObject
{
    Q_OBJECT
public:
    // What the detail pane lends to its activities.
    struct Pane
    {
        std::function<std::optional<Lead>()> lead;   // the lead it shows now
        std::function<void(const Lead &)> patchLead; // the list's patch action
        std::function<void()> reloadTimeline;        // starts the pane's timeline load
        std::function<void()> reloadList;            // starts the list's reload
    };

    // Messages show over pane's window; the logger dies with pane.
    ContactOutcomeLogger(QWidget *pane, Pane hooks);

    bool isRunning() const;

    // Sends the outcome code for lead and reports through a snack bar. Does nothing while an
    // attempt runs.
    QCoro::Task<> logContactOutcome(Lead lead, QString outcome);

    // The step every activity of the pane ends with: the timeline and the list reload, neither
    // awaited.
    void refreshAfterActivity() const;

    // lead with the server's decision: status, outcome, attempts, nurture, number check and the
    // next attempt (cleared when the answer has none); the engaged and prospect stages emptied.
    static Lead applyAnswer(const Lead &lead, const QJsonObject &answer);
    // The line that tells the user what the server decided; the next attempt in India time.
    static QString outcomeMessage(const QString &label, const QJsonObject &answer);

signals:
    void runningChanged(bool running);

private:
    QWidget *m_pane = nullptr;
    Pane m_hooks;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
};
