#include "features/lead_list/services/lead_rows_controller.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/widgets/label_swatch_picker.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace {

// A failure as the list's snack bars show it: the exception as it renders itself.
QString rendered(const std::exception &e)
{
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

} // namespace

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
    if (!m_selectedIds.remove(id))
        m_selectedIds.insert(id);
    emit selectionChanged();
}

bool LeadRowsController::allVisibleSelected() const
{
    const QList<Lead> visible = m_state->visible();
    if (visible.isEmpty())
        return false;
    for (const Lead &lead : visible) {
        if (!m_selectedIds.contains(lead.id))
            return false;
    }
    return true;
}

void LeadRowsController::toggleSelectAll()
{
    const bool all = allVisibleSelected();
    for (const Lead &lead : m_state->visible()) {
        if (all)
            m_selectedIds.remove(lead.id);
        else
            m_selectedIds.insert(lead.id);
    }
    emit selectionChanged();
}

int LeadRowsController::beginEdit(const QString &field, qint64 id)
{
    return ++m_edits[field + u'#' + QString::number(id)];
}

bool LeadRowsController::isNewestEdit(const QString &field, qint64 id, int edit) const
{
    return m_edits.value(field + u'#' + QString::number(id)) == edit;
}

QCoro::Task<> LeadRowsController::setLeadStar(Lead lead, int stars)
{
    const QString field = QStringLiteral("lead_star");
    const int edit = beginEdit(field, lead.id);
    QPointer<LeadRowsController> self(this);
    try {
        QJsonObject body{{field, stars}};
        co_await LeadsService::updateLead(std::move(body), lead.id);
        if (!self || !isNewestEdit(field, lead.id, edit))
            co_return;
        Lead::Changes changes;
        changes.leadStar = stars;
        m_state->patchLead(m_state->leadById(lead.id).value_or(lead).copyWith(changes));
    } catch (const std::exception &e) {
        if (self && isLive())
            emit failed(QStringLiteral("Failed to set rating: ") + rendered(e));
    }
}

QCoro::Task<> LeadRowsController::pickLabelForLead(Lead lead)
{
    QPointer<LeadRowsController> self(this);
    const std::optional<QString> current = lead.labelColor;
    const std::optional<QString> picked = co_await LabelSwatchPicker::pick(m_screen, current);
    if (!self || !picked)
        co_return;
    const std::optional<QString> label =
        picked->isEmpty() ? std::nullopt : std::optional<QString>(*picked);
    co_await setLeadLabel(std::move(lead), label);
}

QCoro::Task<> LeadRowsController::setLeadLabel(Lead lead, std::optional<QString> label)
{
    const QString field = QStringLiteral("label_color");
    const int edit = beginEdit(field, lead.id);
    QPointer<LeadRowsController> self(this);
    try {
        QJsonObject body{{field, label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null)}};
        co_await LeadsService::updateLead(std::move(body), lead.id);
        if (!self || !isNewestEdit(field, lead.id, edit))
            co_return;
        Lead::Changes changes;
        changes.labelColor = label;
        changes.clearLabelColor = !label;
        m_state->patchLead(m_state->leadById(lead.id).value_or(lead).copyWith(changes));
    } catch (const std::exception &e) {
        if (self && isLive())
            emit failed(QStringLiteral("Failed to set label: ") + rendered(e));
    }
}
