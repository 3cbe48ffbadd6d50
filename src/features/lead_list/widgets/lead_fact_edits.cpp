/*
 * Runs a lead's edits as coroutines that take a copy of the current lead, await a sheet or menu,
 * and hand a changed copy to the patch hook. Remarks and menu picks are sent from here through
 * patchLead, so they share one send guard; the one-field and products sheets return a finished
 * result, and nothing is sent for them here. This object is a child of the pane and can be
 * destroyed during an await, so the code that resumes tests a QPointer to itself before it touches
 * a member. Only then may stillShown be asked whether the pane is live and still on the same lead.
 */
#include "features/lead_list/widgets/lead_fact_edits.h"

#include "core/session/live_state.h"
#include "features/lead_list/services/lead_edit_save.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_inline_edit.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/lead_list/widgets/lead_radio_menu.h"
#include "features/lead_list/widgets/ledger_row_star_menu.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QWidget>
#include <utility>

namespace {

// A failure the pane shows itself: not a time-out (told by the guard) nor a press while a
// save ran (nothing was sent).
bool shownFailure(const send::Outcome &outcome)
{
    return !outcome.timedOut && outcome.kind != send::Outcome::Kind::Ignored;
}

// Status codes as compared with lead.status: Engaged is stored as INTERESTED and Prospect as
// FOLLOW_UP. ASSOCIATE serves both as a client type and as the key into the held items.
const QString kFactsEngaged = QStringLiteral("INTERESTED");
const QString kFactsProspect = QStringLiteral("FOLLOW_UP");
const QString kFactsAssociate = QStringLiteral("ASSOCIATE");
const QString kFactsIepf = QStringLiteral("IEPF");

// Shows a radio menu over the pane; the value picked, none when it closed otherwise.
QCoro::Task<std::optional<QString>> radioPick(QWidget *pane, QString name,
                                              QList<LeadRadioMenu::Item> items, QPoint globalPos)
{
    auto *menu = new LeadRadioMenu(items, pane);
    menu->setObjectName(name);
    std::optional<QString> picked;
    // The lambda writes into a local of this coroutine, so the connection is cut before the
    // coroutine returns; a later signal would otherwise write to a variable that no longer exists.
    // If the menu closes without a pick, the optional stays empty.
    const QMetaObject::Connection pick = QObject::connect(
        menu, &LeadRadioMenu::picked, menu, [&picked](const QString &code) { picked = code; });
    auto closed = lead_radio_menu::shown(menu, globalPos);
    co_await closed;
    QObject::disconnect(pick);
    co_return picked;
}

} // namespace

// The pane is the QObject parent, so this object dies with it. The live state and the send guard
// are children of this object in turn.
LeadFactEdits::LeadFactEdits(QWidget *pane, StatusLogging *logging, Hooks hooks)
    : QObject(pane), m_pane(pane), m_logging(logging), m_live(new LiveState(pane, this)),
      m_hooks(std::move(hooks)),
      m_send(new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")}))
{
    m_send->setShowsErrors(false); // shown in the pane's own look
}

// Sends one PATCH through the shared guard, with a fingerprint made from the lead's id and the
// body. The step captures both by value because it can run after this function has returned. A
// call made while another save runs comes back as Ignored, which callers treat as not ok but do
// not report.
QCoro::Task<send::Outcome> LeadFactEdits::patchLead(qint64 leadId, QJsonObject body)
{
    send::SendStep step =
        lead_send::step([leadId, body] { return LeadsService::updateLead(body, leadId); });
    return m_send->run(lead_send::fingerprint(leadId, body), std::move(step));
}

std::optional<Lead> LeadFactEdits::currentLead() const
{
    return m_hooks.lead ? m_hooks.lead() : std::nullopt;
}

// Reads members, so after an await the caller must first check that this object still exists.
// Comparing ids rather than whole leads lets an answer count when the same lead was changed in the
// meantime, and drops it when the pane moved to another lead.
bool LeadFactEdits::stillShown(qint64 leadId) const
{
    if (!m_pane || !m_live->isLive())
        return false;
    const std::optional<Lead> lead = currentLead();
    return lead && lead->id == leadId;
}

QCoro::Task<> LeadFactEdits::edit(LeadFact fact, QPoint globalPos)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !lead->isEditable())
        co_return;
    // The lock was checked above, before any sheet or menu opens. Sheet edits work on the copy of
    // the lead taken there; the menu and products methods fetch the current lead again themselves.
    switch (fact) {
    case LeadFact::Mobile:
    case LeadFact::AlternateMobile: {
        auto task = editText(*lead, lead_inline_edit::phoneEdit(*lead, fact));
        co_await task;
        break;
    }
    case LeadFact::Email: {
        auto task = editText(*lead, lead_inline_edit::emailEdit(*lead));
        co_await task;
        break;
    }
    case LeadFact::City:
    case LeadFact::State:
    case LeadFact::Pincode: {
        const QString key = fact == LeadFact::City    ? QStringLiteral("city")
                            : fact == LeadFact::State ? QStringLiteral("state")
                                                      : QStringLiteral("pincode");
        auto task = editText(*lead, lead_inline_edit::placeEdit(*lead, key));
        co_await task;
        break;
    }
    // These two facts have no sheet of their own: the full edit form opens at the matching section
    // and does its own saving.
    case LeadFact::OnboardingAs:
        if (m_hooks.openEditForm)
            m_hooks.openEditForm(LeadEditForm::Section::Onboarding);
        break;
    case LeadFact::AssignedTo:
        if (m_hooks.openEditForm)
            m_hooks.openEditForm(LeadEditForm::Section::Assignment);
        break;
    case LeadFact::StarRating: {
        auto task = pickStars(globalPos);
        co_await task;
        break;
    }
    case LeadFact::Product: {
        auto task = editProducts();
        co_await task;
        break;
    }
    case LeadFact::Category: {
        auto task = openCategoryMenu(globalPos);
        co_await task;
        break;
    }
    case LeadFact::Source: {
        auto task = pickSource(globalPos);
        co_await task;
        break;
    }
    // Facts without an edit are listed by name, with no default branch, so a compiler that checks
    // enum switches can point out a newly added fact.
    case LeadFact::ClosedBy:
    case LeadFact::AttemptOutcome:
    case LeadFact::NextAttempt:
        break;
    }
}

QCoro::Task<> LeadFactEdits::editText(Lead lead, LeadTextEdit edit)
{
    if (!m_pane)
        co_return;
    QPointer<LeadFactEdits> self(this);
    auto sheet = lead_inline_edit::editText(m_pane, lead, std::move(edit));
    const std::optional<Lead> updated = co_await sheet;
    // The order matters: stillShown uses members and may run only once self is known to be alive.
    if (!updated || !self || !stillShown(lead.id))
        co_return;
    if (m_hooks.patch)
        m_hooks.patch(*updated);
    if (m_hooks.reloadTimeline)
        m_hooks.reloadTimeline();
}

QCoro::Task<> LeadFactEdits::editRemarks()
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_pane)
        co_return;
    QPointer<LeadFactEdits> self(this);
    auto shown = lead_sheet::showLeadSheet(m_pane, new LeadRemarksSheet(*lead));
    const QVariant result = co_await shown;
    const QString text = result.toString();
    // A sheet closed without an answer gives an invalid QVariant, which converts to an empty
    // string. That case and an empty text both end here with nothing sent.
    if (text.isEmpty() || !self || !stillShown(lead->id))
        co_return;
    // Copied before the send because m_hooks goes away with this object. The copy lets a
    // successful save reach the list even if the pane has been closed by then.
    const std::function<void(const Lead &)> patch = m_hooks.patch;
    QJsonObject body;
    body.insert(QStringLiteral("remarks"), text);
    QCoro::Task<send::Outcome> sending = patchLead(lead->id, body);
    const send::Outcome sent = co_await sending;
    if (!sent.ok()) {
        if (self && stillShown(lead->id) && shownFailure(sent))
            lead_activity_look::showFailure(m_pane, QStringLiteral("Failed to save remarks: ") +
                                                        QStringLiteral("Exception: ") +
                                                        sent.message);
        co_return;
    }
    Lead::Changes changes;
    changes.remarks = text;
    if (patch)
        patch(lead->copyWith(changes));
    // Unlike the list patch, the refresh goes through this object's own hooks, so it runs only
    // while the pane still shows this lead.
    if (self && stillShown(lead->id) && m_hooks.refreshAfterActivity)
        m_hooks.refreshAfterActivity();
}

QCoro::Task<> LeadFactEdits::openCategoryMenu(QPoint globalPos)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_pane)
        co_return;
    QList<LeadRadioMenu::Item> items;
    // The category code is also its label. A lead without a category has no item checked.
    for (const QString &code : LeadFieldOptions::leadCategories())
        items.append({code, code, lead->leadCategory == code});
    QPointer<LeadFactEdits> self(this);
    auto pick = radioPick(m_pane, QStringLiteral("leadCategoryMenu"), items, globalPos);
    const std::optional<QString> picked = co_await pick;
    if (!picked || !self)
        co_return;
    auto change = changeCategory(*lead, *picked);
    co_await change;
}

QCoro::Task<> LeadFactEdits::changeCategory(Lead lead, QString code)
{
    // A missing category counts as an empty string, so picking a category for a lead that has none
    // is sent, while picking the one it already has ends here.
    if (code == lead.leadCategory.value_or(QString()))
        co_return;
    QPointer<LeadFactEdits> self(this);
    const std::function<void(const Lead &)> patch = m_hooks.patch;
    QJsonObject body;
    body.insert(QStringLiteral("lead_category"), code);
    QCoro::Task<send::Outcome> sending = patchLead(lead.id, body);
    const send::Outcome sent = co_await sending;
    if (!sent.ok()) {
        if (self && stillShown(lead.id) && shownFailure(sent))
            lead_activity_look::showFailure(m_pane, QStringLiteral("Failed to update category: ") +
                                                        QStringLiteral("Exception: ") +
                                                        sent.message);
        co_return;
    }
    Lead::Changes changes;
    changes.leadCategory = code;
    if (patch)
        patch(lead.copyWith(changes));
}

QCoro::Task<> LeadFactEdits::pickSource(QPoint globalPos)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_pane)
        co_return;
    QList<LeadRadioMenu::Item> items;
    for (const LeadFieldOption &source : LeadFieldOptions::sources())
        items.append({source.code, source.label, lead->source == source.code});
    QPointer<LeadFactEdits> self(this);
    auto pick = radioPick(m_pane, QStringLiteral("leadSourceMenu"), items, globalPos);
    const std::optional<QString> picked = co_await pick;
    if (!picked || !self || *picked == lead->source.value_or(QString()))
        co_return;
    Lead::Changes changes;
    changes.source = *picked;
    const QJsonObject body{{QStringLiteral("source"), *picked}};
    // The changed copy is built before sending but reaches the list only on success. The last
    // argument completes the failure text, here "Failed to update source: " and the server's
    // message.
    auto save = saveQuick(*lead, body, lead->copyWith(changes), QStringLiteral("source"));
    co_await save;
}

QCoro::Task<> LeadFactEdits::pickStars(QPoint globalPos)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_pane)
        co_return;
    auto *menu = new LedgerRowStarMenu(int(lead->leadStar.value_or(0)), m_pane,
                                       lead_activity_look::color(lead_activity_look::amber));
    menu->setObjectName(QStringLiteral("leadStarMenu"));
    std::optional<int> picked;
    const QMetaObject::Connection pick =
        connect(menu, &LedgerRowStarMenu::picked, menu, [&picked](int stars) { picked = stars; });
    QPointer<LeadFactEdits> self(this);
    auto closed = lead_radio_menu::shown(menu, globalPos);
    co_await closed;
    QObject::disconnect(pick);
    // The menu shows an unrated lead as 0, but this test looks at the optional itself. Picking 3
    // on a lead rated 3 sends nothing; picking 0 on an unrated lead is still sent, because no
    // rating and a rating of 0 are different.
    if (!picked || !self || (lead->leadStar && *lead->leadStar == *picked))
        co_return;
    Lead::Changes changes;
    changes.leadStar = *picked;
    const QJsonObject body{{QStringLiteral("lead_star"), *picked}};
    auto save = saveQuick(*lead, body, lead->copyWith(changes), QStringLiteral("rating"));
    co_await save;
}

QCoro::Task<> LeadFactEdits::saveQuick(Lead lead, QJsonObject body, Lead updated, QString what)
{
    QPointer<LeadFactEdits> self(this);
    const std::function<void(const Lead &)> patch = m_hooks.patch;
    QCoro::Task<send::Outcome> sending = patchLead(lead.id, body);
    const send::Outcome sent = co_await sending;
    if (!sent.ok()) {
        if (self && stillShown(lead.id) && shownFailure(sent))
            lead_activity_look::showFailure(
                m_pane, QStringLiteral("Failed to update ") + what + QStringLiteral(": ") +
                            lead_edit_save::serverMessage(sent.message));
        co_return;
    }
    // Runs without asking whether the lead is still shown: the server has accepted the change, so
    // the list must follow. The timeline belongs to the pane and is reloaded only if the pane
    // still shows this lead.
    if (patch)
        patch(updated);
    if (self && stillShown(lead.id) && m_hooks.reloadTimeline)
        m_hooks.reloadTimeline();
}

QCoro::Task<> LeadFactEdits::editProducts()
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_pane)
        co_return;
    QPointer<LeadFactEdits> self(this);
    auto *sheet = new LeadProductsSheet(*lead);
    // The list was saved but the recovery case was not: the list shows what the server holds.
    connect(sheet, &LeadProductsSheet::productsPatched, this,
            [this, id = lead->id](const QStringList &products) {
                const std::optional<Lead> now = currentLead();
                if (!stillShown(id) || !now || !m_hooks.patch)
                    return;
                Lead::Changes changes;
                changes.products = products;
                m_hooks.patch(now->copyWith(changes));
            });
    auto shown = lead_sheet::showLeadSheet(m_pane, sheet);
    const QVariant result = co_await shown;
    // Validity is tested rather than emptiness, so an empty product list counts as a real answer
    // and clears the products in the list.
    if (!result.isValid() || !self || !stillShown(lead->id))
        co_return;
    Lead::Changes changes;
    changes.products = result.toStringList();
    if (m_hooks.patch)
        m_hooks.patch(lead->copyWith(changes));
    if (m_hooks.reloadTimeline)
        m_hooks.reloadTimeline();
}

// Applies the place to the lead current at the time of the call; with no current lead, nothing
// happens.
void LeadFactEdits::placeSaved(const LeadPlace &place)
{
    const std::optional<Lead> lead = currentLead();
    if (lead && m_hooks.patch)
        m_hooks.patch(place.applyTo(*lead));
}

void LeadFactEdits::emailReported(const QString &email)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_hooks.patch)
        return;
    Lead::Changes changes;
    changes.email = email;
    m_hooks.patch(lead->copyWith(changes));
}

QCoro::Task<> LeadFactEdits::quotePending()
{
    auto task = logQuote(QStringLiteral("QUOTE_PENDING"));
    co_await task;
}

QCoro::Task<> LeadFactEdits::quoteShared()
{
    auto task = logQuote(QStringLiteral("QUOTE_SHARED"));
    co_await task;
}

// The logging object is held by a QPointer, so the step is dropped quietly once that object is
// gone.
QCoro::Task<> LeadFactEdits::logQuote(QString detail)
{
    const std::optional<Lead> lead = currentLead();
    if (!lead || !m_logging)
        co_return;
    auto task = m_logging->logEngaged(*lead, kFactsIepf, std::move(detail));
    co_await task;
}

// Only the held items of the present stage are read. An ASSOCIATE lead at FOLLOW_UP with
// BA_DOCUMENTS_PENDING among its prospect items gives true; with the same entry only among its
// engaged items it gives false. Any other status gives false.
bool LeadFactEdits::baDocumentsPending(const Lead &lead)
{
    if (lead.clientType != kFactsAssociate)
        return false;
    LeadItems held;
    if (lead.status == kFactsEngaged)
        held = lead.engagedHeld();
    else if (lead.status == kFactsProspect)
        held = lead.prospectHeld();
    else
        return false;
    return held.value(kFactsAssociate) == QStringLiteral("BA_DOCUMENTS_PENDING");
}
