/*
 * Runs the lead list's bulk actions: setting a label on the selected leads, adding them to a
 * campaign, and adding the leads that match the current filter. Each action marks itself busy,
 * asks the user for a label or campaign, sends the change through one shared send guard, and then
 * updates the list or shows a message. The busy flag spans the whole action, picker included, so a
 * second one cannot start meanwhile. The screen can be destroyed during any wait, so each
 * coroutine checks a guarded pointer to itself before it touches members again.
 */
#include "features/lead_list/services/lead_bulk_actions.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/role_helper.h"
#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/services/lead_rows_controller.h"
#include "features/lead_list/widgets/campaign_picker_sheet.h"
#include "features/lead_list/widgets/label_swatch_picker.h"
#include "features/lead_list/widgets/lead_filter_controls.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/lead_list/widgets/lead_rows.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/lead.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/lead_send.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>

namespace {

// Keeps the given order. The array goes into the request's fingerprint, so callers pass sorted ids
// to get the same array for the same selection.
QJsonArray idsJson(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// Drops the count that addLeads returns, which leaves a task without a result, as the caller's
// send step expects.
QCoro::Task<> addLeadsTo(qint64 campaignId, QList<qint64> ids)
{
    QCoro::Task<int> adding = CampaignService::addLeads(campaignId, std::move(ids));
    co_await adding;
}

// The count as the answer object {"updated"}.
QCoro::Task<QJsonObject> addByFilterTo(qint64 campaignId, CampaignFilter filter)
{
    QCoro::Task<int> adding = CampaignService::addByFilter(campaignId, std::move(filter));
    const int updated = co_await adding;
    QJsonObject answer;
    answer.insert(QStringLiteral("updated"), updated);
    co_return answer;
}

// The campaign name is substituted last, so a name that contains "%1" is shown as typed. Three
// leads and the name Spring give: Added 3 lead(s) to "Spring".
QString addedText(qsizetype count, const QString &campaign)
{
    return QStringLiteral("Added %1 lead(s) to \"%2\"").arg(count).arg(campaign);
}

// The selected ids in a stable order.
QList<qint64> sortedIds(const QSet<qint64> &ids)
{
    // A QSet has no fixed iteration order, so the same selection could come out differently each
    // time; 42, 7 and 19 become 7, 19, 42.
    QList<qint64> list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Marks the screen's bulk action as running for one scope.
class BusyScope
{
public:
    // Sets the flag at once, and the destructor clears it when the coroutine ends, whether by an
    // early return, an exception or the normal end.
    explicit BusyScope(LeadBulkActions *actions, std::function<void(bool)> set)
        : m_actions(actions), m_set(std::move(set))
    {
        m_set(true);
    }
    ~BusyScope()
    {
        // The stored function captures a raw pointer to the actions object, so it must not be
        // called once that object is gone.
        if (m_actions)
            m_set(false);
    }
    // A copy would clear the flag when it was destroyed, while the action was still running.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QPointer<LeadBulkActions> m_actions;
    std::function<void(bool)> m_set;
};

} // namespace

// The screen is the QObject parent, so this object is destroyed with it.
LeadBulkActions::LeadBulkActions(QWidget *screen, LeadRowsController *rows)
    : QObject(screen), m_screen(screen), m_rows(rows), m_live(new LiveState(screen, this)),
      m_send(new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")}))
{
    m_send->setShowsErrors(false); // shown in the list's own look
}

// Sends one change through the guard and returns whether it succeeded. The failure text is a
// prefix, put before the error that the guard reports.
QCoro::Task<bool> LeadBulkActions::sendOnce(QByteArray fingerprint, send::SendStep step,
                                            QString failure)
{
    QPointer<LeadBulkActions> self(this);
    QCoro::Task<send::Outcome> sending = m_send->run(std::move(fingerprint), std::move(step));
    const send::Outcome sent = co_await sending;
    // The object may have been destroyed during the send, so nothing of it is touched before this
    // check.
    if (!self)
        co_return false;
    // Kept for callers that need more than success or failure, and stored for failed sends too, so
    // it is meaningful only after a true result. An ignored send shows no message but still
    // returns false.
    m_lastReply = sent.reply;
    // A time-out is told by the guard.
    if (!sent.ok() && !sent.timedOut && sent.kind != send::Outcome::Kind::Ignored)
        showMessage(failure + QStringLiteral("Exception: ") + sent.message, true);
    co_return sent.ok();
}

// Ties the actions to a layout's widgets; either argument may be null and is then skipped.
void LeadBulkActions::connectTo(LeadRows *rows, LeadFilterControls *controls)
{
    if (rows) {
        connect(rows, &LeadRows::bulkSetLabelRequested, this, [this] { detach(bulkSetLabel()); });
        connect(rows, &LeadRows::bulkAddToCampaignRequested, this,
                [this] { detach(bulkAddToCampaign()); });
        connect(this, &LeadBulkActions::busyChanged, rows, &LeadRows::setBulkBusy);
        // The signal fires only on a change, so rows connected while an action is running would
        // otherwise look idle until it ends.
        rows->setBulkBusy(m_busy);
    }
    if (controls) {
        // The controls keep this callback as a plain function, which Qt does not disconnect when
        // the actions object dies, hence the guarded pointer.
        QPointer<LeadBulkActions> self(this);
        controls->setAddFilteredAction([self] {
            if (self)
                detach(self->addFilteredLeadsToCampaign());
        });
    }
}

bool LeadBulkActions::isLive() const
{
    return m_live->isLive();
}

// Emits only on a real change, so listeners get one signal when an action starts and one when it
// ends.
void LeadBulkActions::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// A message is dropped when the screen is not live, for example when a reply arrives after the
// user has left it.
void LeadBulkActions::showMessage(const QString &text, bool failure)
{
    if (!isLive())
        return;
    if (failure)
        lead_list_snack::showFailure(m_screen, text);
    else
        lead_list_snack::showInfo(m_screen, text);
}

// Only the criteria copied here narrow the campaign request. A criterion left out would let the
// action add leads that the list is not showing, so a new field in both filters has to be copied
// here as well.
CampaignFilter LeadBulkActions::campaignFilter(const LeadFilter &filter)
{
    CampaignFilter f;
    f.clientTypes = filter.clientTypes;
    f.categories = filter.categories;
    f.stars = filter.stars;
    f.products = filter.products;
    f.labels = filter.labels;
    f.assignedTl = filter.tl;
    f.assignedUser = filter.user;
    return f;
}

// Returns none when the campaigns cannot be loaded, when the screen is gone or no longer live, or
// when the picker gives no campaign. Callers treat these alike and stop silently, since a load
// failure has already been shown here.
QCoro::Task<std::optional<Campaign>> LeadBulkActions::pickOrCreateCampaign()
{
    QPointer<LeadBulkActions> self(this);
    QList<Campaign> campaigns;
    try {
        campaigns = (co_await CampaignService::fetchCampaigns()).items;
    } catch (const std::exception &e) {
        if (self)
            showMessage(QStringLiteral("Failed to load campaigns: ") + lead_list_snack::rendered(e),
                        true);
        co_return std::nullopt;
    }
    if (!self || !isLive())
        co_return std::nullopt;
    // The role is read after the load, so the picker offers creation according to the role at the
    // moment it opens.
    const bool mayCreate = RoleHelper::isAdmin(m_rows->state()->role());
    co_return co_await CampaignPickerSheet::pick(m_screen, std::move(campaigns), mayCreate);
}

QCoro::Task<> LeadBulkActions::bulkSetLabel()
{
    if (m_busy || m_rows->selectedIds().isEmpty())
        co_return;
    QPointer<LeadBulkActions> self(this);
    // Set before the picker opens, not just before the send, so a second bulk action is refused
    // while the user is still choosing.
    const BusyScope busy(this, [this](bool on) { setBusy(on); });
    const std::optional<QString> none;
    const std::optional<QString> picked = co_await LabelSwatchPicker::pick(m_screen, none);
    if (!self || !picked)
        co_return;
    // The picker's answer has three cases: none means it was closed and the action stops above, an
    // empty string means remove the label, and other text is the new colour.
    const std::optional<QString> label =
        picked->isEmpty() ? std::nullopt : std::optional<QString>(*picked);
    // Read after the picker has closed, then fixed: the request, its fingerprint and the update of
    // the list all use this one set of ids.
    const QList<qint64> ids = sortedIds(m_rows->selectedIds());
    send::SendStep step =
        lead_send::step([ids, label] { return CampaignService::bulkSetLabel(ids, label); });
    // Describes the change for the fingerprint. Removing the label is written as an explicit null,
    // which keeps it distinct from setting a colour on the same leads.
    QJsonObject body;
    body.insert(QStringLiteral("lead_ids"), idsJson(ids));
    body.insert(QStringLiteral("label_color"), label ? QJsonValue(*label) : QJsonValue());
    QCoro::Task<bool> sending =
        sendOnce(send::fingerprint(body), std::move(step), QStringLiteral("Failed to set label: "));
    const bool sent = co_await sending;
    if (!self || !sent)
        co_return;
    LeadListState *state = m_rows->state();
    Lead::Changes changes;
    changes.labelColor = label;
    // Removal has its own flag, set exactly when there is no new colour, so the change states it
    // outright.
    changes.clearLabelColor = !label;
    QList<Lead> changed;
    for (qint64 id : ids) {
        // A lead that has left the list since the send is skipped; the server has changed it all
        // the same.
        if (const std::optional<Lead> lead = state->leadById(id))
            changed << lead->copyWith(changes);
    }
    state->patchLeads(changed);
    // The call is a toggle, so without this test it would switch selection mode on if the user had
    // left it during the send.
    if (m_rows->selectionMode())
        m_rows->toggleSelectionMode();
}

QCoro::Task<> LeadBulkActions::bulkAddToCampaign()
{
    if (m_busy || m_rows->selectedIds().isEmpty())
        co_return;
    QPointer<LeadBulkActions> self(this);
    const BusyScope busy(this, [this](bool on) { setBusy(on); });
    const std::optional<Campaign> campaign = co_await pickOrCreateCampaign();
    if (!self || !campaign)
        co_return;
    // The selection is copied after the campaign is chosen, and the success message counts this
    // copy, not the number the server reports.
    const QList<qint64> ids = sortedIds(m_rows->selectedIds());
    const qint64 campaignId = campaign->id;
    send::SendStep step = lead_send::step(
        [campaignId, ids]() -> QCoro::Task<> { return addLeadsTo(campaignId, ids); });
    QJsonObject body;
    body.insert(QStringLiteral("lead_ids"), idsJson(ids));
    QCoro::Task<bool> sending = sendOnce(lead_send::fingerprint(campaignId, body), std::move(step),
                                         QStringLiteral("Failed to add to campaign: "));
    const bool sent = co_await sending;
    if (!self || !sent)
        co_return;
    showMessage(addedText(ids.size(), campaign->name), false);
    if (m_rows->selectionMode())
        m_rows->toggleSelectionMode();
}

// Needs no selection: the request carries the filter and the server decides which leads match, so
// leads not loaded in the list can be added too.
QCoro::Task<> LeadBulkActions::addFilteredLeadsToCampaign()
{
    if (m_busy)
        co_return;
    QPointer<LeadBulkActions> self(this);
    const BusyScope busy(this, [this](bool on) { setBusy(on); });
    const std::optional<Campaign> campaign = co_await pickOrCreateCampaign();
    if (!self || !campaign)
        co_return;
    // Taken once after the campaign is chosen, so the request and its fingerprint describe the
    // same filter even if the user changes it during the send.
    const CampaignFilter filter = campaignFilter(m_rows->state()->filter());
    const qint64 campaignId = campaign->id;
    // An object step is used because the server's count is needed afterwards; addByFilterTo wraps
    // it as "updated", and sendOnce leaves it in m_lastReply.
    send::SendStep step =
        lead_send::objectStep([campaignId, filter] { return addByFilterTo(campaignId, filter); });
    QCoro::Task<bool> sending =
        sendOnce(lead_send::fingerprint(campaignId, filter.toJson()), std::move(step),
                 QStringLiteral("Failed to add filtered leads: "));
    const bool sent = co_await sending;
    // The busy flag keeps other bulk actions from sending in between, so the stored reply still
    // belongs to this request when the count is read.
    if (self && sent)
        showMessage(
            addedText(int(json::integer(m_lastReply, QStringLiteral("updated"))), campaign->name),
            false);
}
