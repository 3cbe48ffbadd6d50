/*
 * Handles what the user does to lead rows: tapping, selecting several, and editing the star rating
 * or label in place. A tap either opens the lead through the shared list state or, in selection
 * mode, toggles its id in the selected set. Both edits go through sendEdit(), and the shared state
 * is patched only after the server accepted the change, so a refused edit leaves the rows as they
 * were. The coroutines check after each wait that the controller still exists before touching its
 * members.
 */
#include "features/lead_list/services/lead_rows_controller.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/widgets/label_swatch_picker.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <exception>

LeadRowsController::LeadRowsController(QWidget *screen, LeadListState *state)
    : QObject(screen), m_screen(screen), m_state(state), m_live(new LiveState(screen, this))
{}

bool LeadRowsController::isLive() const
{
    return m_live->isLive();
}

void LeadRowsController::tapRow(const Lead &lead)
{
    if (m_selectionMode) {
        toggleLeadSelected(lead.id);
        return;
    }
    detach(WhatsAppLeadAlerts::seen(lead.id));
    m_state->markOpened(lead);
    m_state->openLead(lead, m_compact);
}

void LeadRowsController::toggleSelectionMode()
{
    m_selectionMode = !m_selectionMode;
    if (!m_selectionMode)
        m_selectedIds.clear();
    emit selectionChanged();
}

void LeadRowsController::toggleLeadSelected(qint64 id)
{
    // remove() returns false when the id was not in the set, so a single call both deselects and
    // tells whether to insert.
    if (!m_selectedIds.remove(id))
        m_selectedIds.insert(id);
    emit selectionChanged();
}

bool LeadRowsController::allVisibleSelected() const
{
    // Read in place: the shown rows can be a hundred thousand leads.
    const LeadFilterProxy *rows = m_state->rows();
    // Without the row check an empty list would pass the loop below and count as fully selected.
    if (rows->rowCount() == 0 || m_selectedIds.isEmpty())
        return false;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (!m_selectedIds.contains(rows->leadAtRow(row).id))
            return false;
    }
    return true;
}

void LeadRowsController::toggleSelectAll()
{
    // Decided once before the loop, which changes the set it depends on. With rows 1, 2, 3 and
    // only 1 selected, the first call selects all three and the next removes them; selected ids
    // that the filter hides are left alone.
    const bool all = allVisibleSelected();
    const LeadFilterProxy *rows = m_state->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const qint64 id = rows->leadAtRow(row).id;
        if (all)
            m_selectedIds.remove(id);
        else
            m_selectedIds.insert(id);
    }
    emit selectionChanged();
}

QCoro::Task<bool> LeadRowsController::sendEdit(qint64 leadId, QString field, QJsonValue value,
                                               QString failure)
{
    // One guard per row and field: a row's edit waits for its answer, other rows go on.
    const QString key = field + u'#' + QString::number(leadId);
    // A reference to the map's own slot, so the guard created below is kept for later edits of the
    // same field and lead. Do not use it after the co_await: another edit may have added an entry
    // by then.
    send::SendGuard *&guard = m_sends[key];
    if (!guard)
        guard = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    guard->setShowsErrors(false); // the screen shows failed()
    QPointer<LeadRowsController> self(this);
    QJsonObject body;
    body.insert(field, value);
    send::SendStep step =
        lead_send::step([leadId, body] { return LeadsService::updateLead(body, leadId); });
    QCoro::Task<send::Outcome> sending =
        guard->run(lead_send::fingerprint(leadId, body), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return false;
    // A time-out is told by the guard.
    if (!sent.ok() && !sent.timedOut && sent.kind != send::Outcome::Kind::Ignored && isLive())
        emit failed(failure + QStringLiteral("Exception: ") + sent.message);
    // False also covers a timed-out or ignored send, so callers patch nothing in those cases.
    co_return sent.ok();
}

QCoro::Task<> LeadRowsController::setLeadStar(Lead lead, int stars)
{
    QPointer<LeadRowsController> self(this);
    const QString field = QStringLiteral("lead_star");
    const QString failure = QStringLiteral("Failed to set rating: ");
    const bool accepted = co_await sendEdit(lead.id, field, stars, failure);
    if (!self || !accepted)
        co_return;
    Lead::Changes changes;
    changes.leadStar = stars;
    // The lead is looked up again because it may have changed during the wait; patching the copy
    // passed in would undo that. The copy serves only when the state no longer holds the lead.
    m_state->patchLead(m_state->leadById(lead.id).value_or(lead).copyWith(changes));
}

QCoro::Task<> LeadRowsController::pickLabelForLead(Lead lead)
{
    QPointer<LeadRowsController> self(this);
    const std::optional<QString> current = lead.labelColor;
    const std::optional<QString> picked = co_await LabelSwatchPicker::pick(m_screen, current);
    if (!self || !picked)
        co_return;
    // No value from the picker ends the edit above, while an empty string means removing the
    // label.
    const std::optional<QString> label =
        picked->isEmpty() ? std::nullopt : std::optional<QString>(*picked);
    co_await setLeadLabel(std::move(lead), label);
}

QCoro::Task<> LeadRowsController::setLeadLabel(Lead lead, std::optional<QString> label)
{
    QPointer<LeadRowsController> self(this);
    const QJsonValue value = label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null);
    const QString field = QStringLiteral("label_color");
    const QString failure = QStringLiteral("Failed to set label: ");
    const bool accepted = co_await sendEdit(lead.id, field, value, failure);
    if (!self || !accepted)
        co_return;
    Lead::Changes changes;
    changes.labelColor = label;
    // An unset labelColor is also what a star edit leaves, so removal needs its own flag.
    changes.clearLabelColor = !label;
    m_state->patchLead(m_state->leadById(lead.id).value_or(lead).copyWith(changes));
}
