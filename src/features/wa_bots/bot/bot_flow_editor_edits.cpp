/*
 * Applies edits to the flow in memory, loads the people it can be assigned to, and saves or closes
 * the editor. Edits are lambdas passed to touch(), which receive the flow to change. Steps refer
 * to one another by key, so removing or renaming one also updates productNext and the next field
 * of steps and options. loadOwners() fetches the leaders and users first, then loadTeam() fetches
 * the members under the chosen leader. save() compares m_edits before and after its wait to decide
 * whether the stored flow may replace the local one.
 */
#include "features/wa_bots/bot/bot_flow_editor_parts.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/scroll_glide.h"
#include "core/widgets/sheet_host.h"
#include "features/leads/models/product_options.h"
#include "features/wa_bots/bot/bot_flow_preview.h"
#include "features/wa_bots/bot/bot_test_chat.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace wa_bots_look;
using namespace bot_flow_editor_parts;

// ---- edits ----

void BotFlowEditorScreen::addStep(const QString &type)
{
    BotStep step;
    // The key is made unique against the present steps, starting from "end" for a closing step and
    // "step" for the others.
    step.key =
        uniqueKey(m_flow.steps, type == kEnd ? QStringLiteral("end") : QStringLiteral("step"));
    step.type = type;
    // Given to every type, because changeType() does not fill it in later.
    step.buttonText = QStringLiteral("Choose");
    step.outcome = type == kEnd ? QStringLiteral("QUALIFIED") : QString();
    // A new step has no options yet, so the fixed ids o1 and o2 cannot clash.
    if (type == kButtons || type == kList)
        step.options = {blankOption(QStringLiteral("o1")), blankOption(QStringLiteral("o2"))};
    touch([step](BotFlow &f) { f.steps.append(step); });
    // The short delay gives the event loop time to lay out the new step, so that the scroll bar's
    // end includes it.
    QTimer::singleShot(30, this, [self = QPointer<BotFlowEditorScreen>(this)] {
        if (!self || !self->m_scroll->isVisible())
            return;
        scroll_glide::toEnd(self->m_scroll->verticalScrollBar(), 300);
    });
}

// Moves a step by delta places and ignores a move past either end. With four steps, index 2 and
// delta -1 give target 1; index 0 and delta -1 give target -1, so nothing happens. Links go by
// key, not position, so they need no update.
void BotFlowEditorScreen::moveStep(int index, int delta)
{
    const int target = index + delta;
    if (index < 0 || index >= m_flow.steps.size() || target < 0 || target >= m_flow.steps.size())
        return;
    touch([index, target](BotFlow &f) { f.steps.move(index, target); });
}

void BotFlowEditorScreen::removeStep(int index)
{
    if (index < 0 || index >= m_flow.steps.size())
        return;
    touch([index](BotFlow &f) {
        // The key is copied first, since the step is gone after removeAt() and the links to it
        // still have to be found.
        const QString gone = f.steps.at(index).key;
        f.steps.removeAt(index);
        // Links to the removed step are emptied, not pointed at its neighbour. If "ask_city" goes,
        // whatever named it as next ends up with an empty next.
        if (f.productNext == gone)
            f.productNext.clear();
        for (BotStep &s : f.steps) {
            if (s.next == gone)
                s.next.clear();
            for (BotOption &o : s.options)
                if (o.next == gone)
                    o.next.clear();
        }
    });
}

// Changes the type and fills in only what is missing. Options are never dropped here, so a list
// with five options that becomes another type and then a list again still has all five. An outcome
// already set is kept as well.
void BotFlowEditorScreen::changeType(int index, const QString &type)
{
    touch([index, type](BotFlow &f) {
        BotStep &s = f.steps[index];
        s.type = type;
        if (s.hasOptions() && s.options.isEmpty())
            s.options = {blankOption(QStringLiteral("o1")), blankOption(QStringLiteral("o2"))};
        if (type == kEnd && s.outcome.isEmpty())
            s.outcome = QStringLiteral("QUALIFIED");
    });
}

// Renames a step and carries its links along. It returns false for a bad index or an unchanged
// key, but does not test whether newKey is well formed or already taken; renameStep() has that
// checked before calling.
bool BotFlowEditorScreen::applyRename(int index, const QString &newKey)
{
    if (index < 0 || index >= m_flow.steps.size())
        return false;
    const QString old = m_flow.steps.at(index).key;
    if (newKey == old)
        return false;
    // The old key is captured by value because the first line of the lambda overwrites it in the
    // step.
    touch([index, old, newKey](BotFlow &f) {
        f.steps[index].key = newKey;
        if (f.productNext == old)
            f.productNext = newKey;
        // The loop also visits the renamed step, so one that leads back to itself keeps doing so.
        for (BotStep &s : f.steps) {
            if (s.next == old)
                s.next = newKey;
            for (BotOption &o : s.options)
                if (o.next == old)
                    o.next = newKey;
        }
    });
    return true;
}

void BotFlowEditorScreen::addOption(int stepIndex)
{
    touch([stepIndex](BotFlow &f) {
        BotStep &s = f.steps[stepIndex];
        // The id is worked out from the step's options as they stand before the new one is
        // appended.
        s.options.append(blankOption(uniqueOptionId(s)));
    });
}

void BotFlowEditorScreen::removeOption(int stepIndex, int optionIndex)
{
    // The last option cannot be removed: two options can become one, but a further call returns
    // here.
    if (m_flow.steps.at(stepIndex).options.size() <= 1)
        return;
    touch(
        [stepIndex, optionIndex](BotFlow &f) { f.steps[stepIndex].options.removeAt(optionIndex); });
}

// ---- owners ----

QCoro::Task<> BotFlowEditorScreen::loadOwners()
{
    QPointer<BotFlowEditorScreen> self(this);
    try {
        QCoro::Task<WaAssignable> fetching = WhatsAppInboxService::fetchAssignable();
        WaAssignable people = co_await std::move(fetching);
        // A reply that arrives after the screen has gone, or when m_live is no longer live, is
        // dropped before any member changes.
        if (!self || !m_live->isLive())
            co_return;
        m_tls = people.tls;
        m_users = people.users;
        m_ownersFailure.clear();
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        // The stored team leader and owner still show and a save keeps them.
        m_ownersFailure = app_messages::userErrorText(e);
        refreshPeople();
        co_return;
    }
    refreshPeople();
    if (!m_flow.products.isEmpty())
        rebuildProducts();
    // Without a chosen leader there is no team to fetch. Otherwise the team is loaded after the
    // leader lists are in place.
    if (m_flow.assignTl) {
        QCoro::Task<> next = loadTeam(*m_flow.assignTl);
        co_await std::move(next);
    }
}

QCoro::Task<> BotFlowEditorScreen::loadTeam(qint64 teamLeaderId)
{
    QPointer<BotFlowEditorScreen> self(this);
    m_membersLoading = true;
    m_teamFailure.clear();
    // The refresh runs on the next turn of the event loop, when the loading flag is already set.
    // With this as context, Qt drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { refreshPeople(); });
    try {
        QCoro::Task<QList<WaAssignee>> fetching =
            WhatsAppInboxService::fetchUsersUnderTl(teamLeaderId);
        QList<WaAssignee> members = co_await std::move(fetching);
        if (!self || !m_live->isLive())
            co_return;
        // A late list for a team leader no longer chosen is dropped.
        if (m_flow.assignTl == teamLeaderId)
            m_members = members;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Errors follow the same rule as lists: if leader 7 was requested and 9 has been chosen
        // since, a failure for 7 is not shown.
        if (m_flow.assignTl == teamLeaderId)
            m_teamFailure = app_messages::userErrorText(e);
    }
    m_membersLoading = false;
    refreshPeople();
}

// ---- save, AI, leaving ----

QCoro::Task<> BotFlowEditorScreen::save()
{
    if (m_busy || m_loading)
        co_return;
    QPointer<BotFlowEditorScreen> self(this);
    // Both checks run before stopping, so a nameless flow without steps shows two messages at
    // once.
    QStringList notes;
    if (m_flow.name.trimmed().isEmpty())
        notes << QStringLiteral("Give the flow a name.");
    if (m_flow.steps.isEmpty())
        notes << QStringLiteral("Add at least one step.");
    if (!notes.isEmpty()) {
        setErrors(notes);
        scrollTop();
        co_return;
    }
    m_busy = true;
    setErrors({});
    refreshBar();
    // The counter and a full copy are taken before the wait, so typing during the save cannot
    // alter what is sent and can be noticed afterwards.
    const int editsAtStart = m_edits;
    const BotFlow sending = m_flow;
    try {
        QCoro::Task<BotFlow> saving = BotFlowService::save(sending);
        const BotFlow saved = co_await std::move(saving);
        if (!self || !m_live->isLive())
            co_return;
        m_busy = false;
        m_savedOnce = true;
        // An equal counter means nothing was edited meanwhile, so the stored flow replaces the
        // local one and the editor becomes clean. If it went from 4 to 6, the local flow stays and
        // m_dirty is left alone, so the later edits still count as unsaved.
        if (m_edits == editsAtStart) {
            m_flow = saved;
            m_dirty = false;
            m_leave->markClean();
            ++m_revision;
            rebuild();
        } else {
            // Typed while the save ran: keep it, and the record learns its id.
            m_flow.id = saved.id;
            m_flow.assignToName = saved.assignToName;
            m_flow.assignTlName = saved.assignTlName;
        }
        refreshBar();
        toast(this,
              saved.isActive ? QStringLiteral("Saved -- this flow is live")
                             : QStringLiteral("Saved"),
              darkGreen);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        showFailure(e);
        scrollTop();
    }
}

QCoro::Task<> BotFlowEditorScreen::leave()
{
    QPointer<BotFlowEditorScreen> self(this);
    if (m_dirty) {
        // The guard is brought in line with m_dirty before it is asked to confirm. Declining
        // returns with the editor still open and the edits kept.
        m_leave->markDirty();
        QCoro::Task<bool> asking = m_leave->confirm();
        const bool discard = co_await std::move(asking);
        if (!self || !discard)
            co_return;
    }
    // Marked clean before the route closes, so the guard no longer holds unsaved changes the user
    // has agreed to drop.
    m_leave->markClean();
    // The route's result tells the opener whether at least one save succeeded, even if later edits
    // were discarded.
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, m_savedOnce);
}
