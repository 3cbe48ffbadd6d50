#pragma once

// The detail pane's edits of a lead's facts, where the facts grid and the header ask for them:
// the one-field sheets (numbers, e-mail, place), the remarks and products sheets, the source,
// category and star menus, the edit form for "Onboarding As" and "Assigned to", and the
// callbacks the case forms hand back (a saved place, a reported e-mail, the quotation steps).
//
// Every edit sends first and then patches the list with the changed copy of the lead. A sheet
// whose answer comes back after the pane was closed, left view or was given another lead
// patches nothing; a menu edit's success still patches the list, without a message.

#include "core/send/send_guard.h"
#include "features/lead_list/models/lead_fact_cells.h"
#include "features/lead_list/widgets/lead_edit_form.h"
#include "features/leads/models/lead.h"

#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QWidget;
class StatusLogging;
struct LeadTextEdit;

class LeadFactEdits : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<std::optional<Lead>()> lead; // the pane's current lead
        // Puts the changed lead into the list. May run after the pane is gone (a menu edit's
        // answer), so it must not go through the pane.
        std::function<void(const Lead &)> patch;
        std::function<void()> reloadTimeline;
        std::function<void()> refreshAfterActivity; // timeline and list
        std::function<void(LeadEditForm::Section)> openEditForm;
    };

    // pane: messages and sheets show over it; its liveness decides whether answers count.
    // logging: the pane's status logging (the quotation steps log Engaged through it).
    LeadFactEdits(QWidget *pane, StatusLogging *logging, Hooks hooks);

    // The edit of one fact of the grid; menus open at globalPos. Facts of a locked lead and
    // facts without an edit do nothing.
    QCoro::Task<> edit(LeadFact fact, QPoint globalPos);
    QCoro::Task<> editRemarks();
    QCoro::Task<> openCategoryMenu(QPoint globalPos);
    QCoro::Task<> pickSource(QPoint globalPos);
    QCoro::Task<> pickStars(QPoint globalPos);
    QCoro::Task<> editProducts();
    // Sends the category unless the lead has it; the timeline is not reloaded.
    QCoro::Task<> changeCategory(Lead lead, QString code);
    // The shared save of the menus; what names the fact in a failure ("rating").
    QCoro::Task<> saveQuick(Lead lead, QJsonObject body, Lead updated, QString what);

    // Case-form callbacks: nothing is sent, the form saved it already.
    void placeSaved(const LeadPlace &place);
    void emailReported(const QString &email);
    // Log the lead Engaged for IEPF with QUOTE_PENDING or QUOTE_SHARED.
    QCoro::Task<> quotePending();
    QCoro::Task<> quoteShared();

    // An ASSOCIATE lead holding BA_DOCUMENTS_PENDING for ASSOCIATE at its present stage
    // (Engaged or Prospect).
    static bool baDocumentsPending(const Lead &lead);

private:
    QCoro::Task<> editText(Lead lead, LeadTextEdit edit);
    QCoro::Task<> logQuote(QString detail);
    QCoro::Task<send::Outcome> patchLead(qint64 leadId, QJsonObject body);
    bool stillShown(qint64 leadId) const;
    std::optional<Lead> currentLead() const;

    QPointer<QWidget> m_pane;
    QPointer<StatusLogging> m_logging;
    LiveState *m_live = nullptr;
    Hooks m_hooks;
    send::SendGuard *m_send = nullptr; // the quick PATCHes: one at a time
};
