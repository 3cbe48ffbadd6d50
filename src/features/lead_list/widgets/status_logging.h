#pragma once

// The detail pane's status logging: the open sub-status pick, the case-form generation, the
// three logging calls that the sub-status strip starts (Engaged, Prospect, Lost), the lost
// reason sheet and the case-form gate that a move to Engaged or Prospect must pass.
//
// One logging call runs at a time: while one runs (its gate dialogs and the reason sheet
// included) further calls do nothing and busyChanged tells the strip to refuse taps. An
// answer that arrives after the pane was given another lead, was closed or is no longer
// live is dropped.

#include "features/leads/models/lead.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class LiveState;
namespace send {
class SendGuard;
}
class QWidget;
class SubStatusStrip;

class StatusLogging : public QObject
{
    Q_OBJECT
public:
    // What the pane hands over from the list.
    struct Actions
    {
        std::function<void(const Lead &)> patch;    // puts the changed lead into the list
        std::function<void()> refreshAfterActivity; // reloads the timeline and the list
        // Opens the follow-up sheet for the lead with a suggested due time; true when saved.
        std::function<QCoro::Task<bool>(const Lead &, QDateTime due)> followUp;
        std::function<void()> reloadTimeline;
    };

    // pane: the detail pane; messages and sheets show over it, and its liveness decides
    // whether answers still count.
    StatusLogging(QWidget *pane, Actions actions, QObject *parent = nullptr);

    // The pane's lead input. Another lead clears the pick and drops pending answers; the same
    // lead with another status clears the pick.
    void setLead(const Lead &lead);

    std::optional<QString> openPick() const { return m_openPick; }
    // Opens the strip of status in pick mode and, after the next frame, asks for it to be
    // brought into view (revealRequested).
    void openSubStatusPick(const QString &status);
    void clearSubStatusPick();

    // Wires a strip of the pane: its Engaged, Prospect and Lost chips log against the lead
    // that currentLead gives, Cancel closes the pick, the strip refuses taps while a log runs
    // and is scrolled into view on revealRequested. Outcome chips are left to the caller.
    void attach(SubStatusStrip *strip, std::function<Lead()> currentLead);

    int caseFormGeneration() const { return m_caseFormGeneration; }
    bool isBusy() const { return m_busy; }

    // Logs status (INTERESTED, FOLLOW_UP, anything else as LOST) with product and detail.
    QCoro::Task<> logWithProduct(Lead lead, QString status, QString product, QString detail);
    QCoro::Task<> logEngaged(Lead lead, QString product, QString detail);
    QCoro::Task<> logProspect(Lead lead, QString product, QString detail);
    QCoro::Task<> logLost(Lead lead, QString product, QString detail);

    // True when every case form the move needs is complete, opening the incomplete ones.
    // stageLabel ends the refusal ("... mark the lead Engaged").
    QCoro::Task<bool> caseFormsReady(Lead lead, QString product, QString stageLabel,
                                     QString detail = {});

    // The reason typed in the lost reason sheet, none when it was closed without one.
    static QCoro::Task<std::optional<QString>> askLostReason(QWidget *context, bool alreadyLost);

    // The next calendar day in India at the present India time of day (to the minute), as
    // an India-time date-time.
    static QDateTime nextIndiaDay(const QDateTime &now);

signals:
    void pickChanged();
    void caseFormGenerationChanged(int generation);
    void busyChanged(bool busy);
    void revealRequested();

private:
    // The stage-specific parts of one logging call.
    struct Step
    {
        // The lead to copy the answer onto, or none to stop (gate refused, sheet closed).
        std::function<QCoro::Task<std::optional<Lead>>()> prepare;
        std::function<QCoro::Task<QJsonObject>()> send;
        // The changed lead and the success text.
        std::function<std::pair<Lead, QString>(const Lead &base, const QJsonObject &answer)> apply;
    };
    // Runs step under the busy flag; the changed lead once patched, else none.
    QCoro::Task<std::optional<Lead>> runLog(Step step);
    QCoro::Task<std::optional<Lead>> runGate(Lead lead, QString product, QString stageLabel,
                                             QString detail);
    bool stillShown(int generation) const;
    void setBusy(bool busy);
    void showSuccess(const QString &text);
    void showFailure(const QString &text, bool failedPrefix = true);
    void placeSaved(Lead &copy, const LeadPlace &place);

    QWidget *m_pane = nullptr;
    LiveState *m_live = nullptr;
    Actions m_actions;
    qint64 m_leadId = 0;
    QString m_leadStatus;
    int m_leadGeneration = 0;
    std::optional<QString> m_openPick;
    int m_caseFormGeneration = 0;
    bool m_busy = false;
    send::SendGuard *m_send = nullptr;
};
