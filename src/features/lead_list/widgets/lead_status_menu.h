#pragma once

// The status menu of the lead detail pane's header, and the rules a pick from it follows:
// the present status closes an open sub-status pick; a move that needs no product choice is
// logged at once; Lost opens the Lost pick; Attempted, Engaged and Prospect pass the case-form
// gate and are saved with a PATCH of the status; New is saved at once.
//
// One move runs at a time: while one runs (or the pane's status logging runs) the menu does
// not open and further picks do nothing. An answer that arrives after the pane was closed,
// left view or was given another lead is dropped.

#include "features/leads/models/lead.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class LeadDetailHeader;
class LiveState;
namespace send {
class SendGuard;
}
class StatusLogging;

namespace lead_status_menu {

struct Row
{
    QString code;
    QString label;
    bool checked = false;
    bool enabled = true;
    QString reason; // why a disabled row is disabled
};

// The menu's rows for the lead: New, Attempted, Engaged, Prospect, Lost.
QList<Row> rowsFor(const Lead &lead);

// The text of a refused status save: the first usable "status", "error" or "detail" of a JSON
// object answer (a list gives its first element), else the text itself; "Exception: " removed.
QString refusal(const QString &errorText);

} // namespace lead_status_menu

// The pop-up. Rows are buttons named "statusRow_<code>"; a click on an enabled row closes the
// menu and reports the code.
class LeadStatusMenu : public QMenu
{
    Q_OBJECT
public:
    explicit LeadStatusMenu(const Lead &lead, QWidget *parent = nullptr);

signals:
    void picked(const QString &code);
};

class LeadStatusMover : public QObject
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const Lead &)> patch;    // puts the changed lead into the list
        std::function<void()> refreshAfterActivity; // reloads the timeline and the list
        std::function<void()> revealSubStatus;      // scrolls the sub-status strip into view
    };

    // pane: the detail pane (messages show over it; its liveness decides whether answers
    // count). logging: the pane's status logging, which owns the open sub-status pick.
    LeadStatusMover(QWidget *pane, StatusLogging *logging, Actions actions,
                    QObject *parent = nullptr);

    // The pane's lead input; another lead drops pending answers.
    void setLead(const Lead &lead);

    // The header's pill opens the menu for the lead currentLead gives, and follows the busy
    // flag and the open sub-status pick.
    void attach(LeadDetailHeader *header, std::function<Lead()> currentLead);

    // Opens the menu at globalPos (deleted when closed); none while a move runs.
    LeadStatusMenu *openStatusMenu(const Lead &lead, const QPoint &globalPos);

    bool isBusy() const;

    QCoro::Task<> pickStatus(Lead lead, QString code);
    QCoro::Task<> saveStatusNow(Lead lead, QString code);
    // True when the status was saved.
    QCoro::Task<bool> changeStatus(Lead lead, QString code);

    // The lead's copy after its status was saved as code.
    static Lead movedCopy(const Lead &lead, const QString &code);

signals:
    void busyChanged(bool busy);

private:
    // Runs steps unless a move runs, under the busy flag.
    QCoro::Task<> runOnce(std::function<QCoro::Task<>()> steps);
    QCoro::Task<> pickSteps(Lead lead, QString code);
    QCoro::Task<> saveSteps(Lead lead, QString code);
    bool stillShown(int generation) const;
    void setRunning(bool running);

    QWidget *m_pane = nullptr;
    StatusLogging *m_logging = nullptr;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    Actions m_actions;
    qint64 m_leadId = 0;
    int m_leadGeneration = 0;
    bool m_running = false;
};
