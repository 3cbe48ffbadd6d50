/*
 * Stacks the associate card, the facts grid, the sub-status strip and the case blocks of one lead
 * in a single column. A lead enters through setLead at once, or through beginLead and then
 * repeated buildStep calls, where the other blocks wait until the grid is complete. All blocks
 * read the shared m_lead. Signals from the logging object refresh the strip or the case blocks on
 * their own, while edits requested in the grid go to the edits object. Both helpers may be null.
 */
#include "features/lead_list/widgets/lead_overview.h"

#include "core/async.h"
#include "core/theme/palette.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/route_gate.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_case_blocks.h"
#include "features/lead_list/widgets/lead_fact_edits.h"
#include "features/lead_list/widgets/lead_facts_grid.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/lead_list/widgets/sub_status_strip.h"
#include "features/lead_list/widgets/sub_status_strip_look.h"
#include "features/leads/models/product_options.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A finished task, for a callback whose target is gone.
QCoro::Task<> lead_overview_noop()
{
    co_return;
}

} // namespace

namespace {

// A case block whose form is not in this build: shown, disabled, with the reason.
QWidget *unavailableBlock(const QString &title)
{
    // Created without a parent; spaced() gives it one.
    auto *button = new QPushButton(title);
    button->setObjectName(QStringLiteral("caseFormUnavailable"));
    button->setEnabled(false);
    button->setToolTip(route_gate::defaultReason());
    return button;
}

// Compared with lead.status as exact, case-sensitive text.
const QString kOverviewEngaged = QStringLiteral("INTERESTED");
const QString kOverviewProspect = QStringLiteral("FOLLOW_UP");
const QString kOverviewLost = QStringLiteral("LOST");

constexpr int kAssociateBelow = 20;
constexpr int kStripAbove = 10;
constexpr int kUnlistedAbove = 16;
constexpr int kRecoveryAbove = 24;
constexpr int kCardRadius = 10;
constexpr qreal kAssociateNameSize = 13;
constexpr int kBadgeIconSize = 18;
constexpr QRgb kCardFill = palette::slate100;
constexpr QRgb kCardBorder = palette::slate200;
constexpr QRgb kCodeChipFill = palette::hazeBlue;

QVBoxLayout *column(QWidget *w)
{
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A block with space above it.
QWidget *spaced(QWidget *block, int above, QWidget *parent)
{
    // The gap lives inside the box, so hiding or deleting the box removes block and space
    // together. The block is reparented here, which is why callers can pass one that has no parent
    // yet.
    auto *box = new QWidget(parent);
    QVBoxLayout *layout = column(box);
    layout->addSpacing(above);
    block->setParent(box);
    layout->addWidget(block);
    return box;
}

QWidget *associateCard(const Lead &lead, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("associateCard"));
    // The object name in the selector keeps the background and border off the labels inside the
    // card. The two-string arg() fills %1 and %2, and the following call fills %3 with the radius.
    card->setStyleSheet(
        QStringLiteral("QFrame#associateCard { background: %1; border: 1px solid %2;"
                       " border-radius: %3px; }")
            .arg(sub_status_look::rgba(QColor::fromRgba(kCardFill)),
                 sub_status_look::rgba(QColor::fromRgba(kCardBorder)))
            .arg(kCardRadius));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(lead_activity_look::iconLabel(
        QStringLiteral("badge"), lead_activity_look::color(lead_activity_look::muted),
        kBadgeIconSize, card));
    auto *name = lead_activity_look::label(lead.associateName.value_or(QString()).trimmed(),
                                           lead_activity_look::ink, kAssociateNameSize,
                                           theme::weightSemiBold, card);
    name->setObjectName(QStringLiteral("associateName"));
    row->addWidget(name, 1);
    const QString code = lead.associateBaCode.value_or(QString()).trimmed();
    // A missing or whitespace-only code leaves the chip out and the name takes the whole row.
    if (!code.isEmpty()) {
        auto *chip = new QFrame(card);
        chip->setObjectName(QStringLiteral("associateCodeChip"));
        chip->setStyleSheet(
            QStringLiteral("QFrame#associateCodeChip { background: %1; border: none;"
                           " border-radius: 6px; }")
                .arg(sub_status_look::rgba(QColor::fromRgba(kCodeChipFill))));
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 2, 4, 2);
        TextStyle style;
        style.font = lead_activity_look::font(11, theme::weightSemiBold);
        style.color = QColor::fromRgba(palette::brandBlue);
        auto *copy = new CopyableCode(code, QStringLiteral("Associate code"), style,
                                      QStringLiteral("-"), 13, chip);
        copy->setObjectName(QStringLiteral("associateCode"));
        chipRow->addWidget(copy);
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    return card;
}

} // namespace

namespace lead_overview {

QWidget *sectionLabel(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("sectionLabel"));
    QVBoxLayout *layout = column(box);
    layout->addWidget(lead_activity_look::caption(text, lead_activity_look::captionSize, box));
    layout->addSpacing(lead_activity_look::captionBelow);
    return box;
}

// The status decides which held list counts: INTERESTED reads engagedHeld, FOLLOW_UP reads
// prospectHeld. Under any other status the answer is false, whatever those lists contain.
bool holds(const Lead &lead, const QString &product)
{
    if (lead.status == kOverviewEngaged)
        return lead.engagedHeld().contains(product);
    if (lead.status == kOverviewProspect)
        return lead.prospectHeld().contains(product);
    return false;
}

// Pending documents block only the route through the lead's products. An INTERESTED lead whose
// engagedHeld contains UNLISTED_SHARE shows the card even while documents are pending.
bool showsUnlistedCard(const Lead &lead)
{
    return (!LeadFactEdits::baDocumentsPending(lead) &&
            ProductOptions::isUnlisted(lead.products)) ||
           holds(lead, QStringLiteral("UNLISTED_SHARE"));
}

// The two routes look for different names: RECOVERY among the products, which pending documents
// suppress, or IEPF among the held ones, which they do not.
bool showsRecoverySection(const Lead &lead)
{
    return (!LeadFactEdits::baDocumentsPending(lead) &&
            lead.products.contains(QStringLiteral("RECOVERY"))) ||
           holds(lead, QStringLiteral("IEPF"));
}

} // namespace lead_overview

// Builds the fixed frame once, in display order. The associate box and the strip start hidden and
// the case block column starts empty, since no lead is set yet; the refresh methods fill them
// later.
LeadOverview::LeadOverview(QWidget *pane, StatusLogging *logging, LeadFactEdits *edits,
                           QWidget *parent, bool gridInSteps)
    : QWidget(parent), m_pane(pane), m_logging(logging), m_edits(edits)
{
    setObjectName(QStringLiteral("leadOverview"));
    QVBoxLayout *layout = column(this);

    m_associate = new QWidget(this);
    m_associate->setObjectName(QStringLiteral("overviewAssociate"));
    m_associateLayout = column(m_associate);
    m_associate->hide();
    layout->addWidget(m_associate);

    layout->addWidget(lead_overview::sectionLabel(QStringLiteral("Lead details"), this));
    m_grid = new LeadFactsGrid(
        m_lead, gridInSteps ? LeadFactsGrid::Build::InSteps : LeadFactsGrid::Build::AtOnce, this);
    layout->addWidget(m_grid);
    connect(m_grid, &LeadFactsGrid::leadPatched, this, &LeadOverview::leadPatched);
    connect(m_grid, &LeadFactsGrid::activityLogged, this, &LeadOverview::activityLogged);
    // Without an edits object the grid's edit requests have no receiver. Using m_edits as the
    // connection context drops the connection when it is destroyed, so the captured pointer is not
    // used afterwards.
    if (m_edits) {
        connect(m_grid, &LeadFactsGrid::editRequested, m_edits,
                [edits = m_edits](LeadFact fact, const QPoint &globalPos) {
                    // The slot cannot await, so detach lets the edit run on by itself.
                    detach(edits->edit(fact, globalPos));
                });
        connect(m_grid, &LeadFactsGrid::remarksRequested, m_edits,
                [edits = m_edits] { detach(edits->editRemarks()); });
    }

    m_strip = new SubStatusStrip(this);
    m_stripBox = spaced(m_strip, kStripAbove, this);
    m_stripBox->setObjectName(QStringLiteral("overviewStrip"));
    m_stripBox->hide();
    layout->addWidget(m_stripBox);

    auto *blocks = new QWidget(this);
    blocks->setObjectName(QStringLiteral("overviewCaseBlocks"));
    m_blocksLayout = column(blocks);
    layout->addWidget(blocks);

    if (m_logging) {
        // The getter reads m_lead at the time of the call, so the logging object gets the lead
        // shown then, not the one from construction.
        m_logging->attach(m_strip, [this] { return m_lead; });
        connect(m_logging, &StatusLogging::pickChanged, this, [this] { refreshStrip(); });
        connect(m_logging, &StatusLogging::caseFormGenerationChanged, this,
                [this] { refreshCaseBlocks(); });
    }
}

// Returns false while the grid still has steps left. Once it is complete, the blocks held back by
// beginLead are refreshed; std::exchange clears the flag, so further calls do not refresh them
// again.
bool LeadOverview::buildStep()
{
    if (!m_grid->buildStep())
        return false;
    if (std::exchange(m_leadPending, false))
        refreshAll();
    return true;
}

// Returns true if the grid took the lead in one go. On false, the caller has to keep calling
// buildStep until it returns true, since the associate card and the other blocks are not refreshed
// here.
bool LeadOverview::beginLead(const Lead &lead)
{
    m_lead = lead;
    m_hasLead = true;
    m_leadPending = !m_grid->beginLead(lead);
    if (!m_leadPending)
        refreshAll();
    return !m_leadPending;
}

void LeadOverview::setLead(const Lead &lead)
{
    m_lead = lead;
    m_hasLead = true;
    // Cancels a refresh left over from beginLead, because everything is refreshed below.
    m_leadPending = false;
    m_grid->setLead(lead);
    refreshAll();
}

void LeadOverview::refreshAll()
{
    refreshAssociate();
    refreshStrip();
    refreshCaseBlocks();
}

void LeadOverview::refreshAssociate()
{
    // The card is rebuilt on each refresh, so the old widgets go first, even when the new lead has
    // no associate.
    clearLayout(m_associateLayout, LayoutClear::HideAndDeleteLater);
    const bool shown = !m_lead.associateName.value_or(QString()).trimmed().isEmpty();
    m_associate->setVisible(shown);
    if (!shown)
        return;
    m_associateLayout->addWidget(
        lead_overview::sectionLabel(QStringLiteral("Associate"), m_associate));
    m_associateLayout->addWidget(associateCard(m_lead, m_associate));
    m_associateLayout->addSpacing(kAssociateBelow);
}

void LeadOverview::refreshStrip()
{
    // A pick change can arrive before the first lead.
    if (!m_hasLead)
        return;
    // The strip's status is worked out from the lead, whether it is lost, and the pick currently
    // open in the logging object, if there is one. No status hides the whole box, and the strip
    // keeps its old content unseen.
    const std::optional<QString> status =
        sub_status_strip::stripStatus(m_lead, m_lead.status == kOverviewLost,
                                      m_logging ? m_logging->openPick() : std::optional<QString>());
    if (status)
        m_strip->setContent(m_lead, *status);
    m_stripBox->setVisible(status.has_value());
}

// Reconciles the two case blocks with the current lead. A block that already exists for the same
// lead id and generation is left alone, so a refresh does not discard its form; it also means the
// factory receives m_lead only when the block is created.
void LeadOverview::refreshCaseBlocks()
{
    if (!m_hasLead)
        return;
    const int generation = m_logging ? m_logging->caseFormGeneration() : 0;
    // Takes the member pointer by reference and nulls it, so the code below sees the slot as
    // empty. Deletion waits for the event loop, since a refresh may have been started from inside
    // the block; hiding removes it from view until then.
    auto drop = [this](QWidget *&block) {
        if (!block)
            return;
        m_blocksLayout->removeWidget(block);
        block->hide();
        block->deleteLater();
        block = nullptr;
    };
    // Another lead or a new form generation discards both blocks. For example, lead 7 going from
    // generation 0 to 1 drops them here, and the branches below build new ones if they still
    // apply.
    if (m_lead.id != m_blocksLeadId || generation != m_blocksGeneration) {
        drop(m_unlisted);
        drop(m_recovery);
        m_blocksLeadId = m_lead.id;
        m_blocksGeneration = generation;
    }

    const auto &unlistedFactory = lead_case_blocks::unlistedCardFactory();
    if (!lead_overview::showsUnlistedCard(m_lead)) {
        drop(m_unlisted);
    } else if (!m_unlisted && !unlistedFactory) {
        // The placeholder fills the slot too, so later refreshes keep it until it is dropped like
        // a real card.
        m_unlisted =
            spaced(unavailableBlock(QStringLiteral("Unlisted share case")), kUnlistedAbove, this);
        m_unlisted->setObjectName(QStringLiteral("unlisted_case_%1").arg(generation));
        // Index 0 keeps this block above the recovery block, whichever was created first.
        m_blocksLayout->insertWidget(0, m_unlisted);
    } else if (!m_unlisted) {
        // The card may call back after the edits object is gone; the QPointer is null then and the
        // call does nothing.
        QPointer<LeadFactEdits> edits(m_edits);
        auto placeSaved = [edits](const LeadPlace &place) {
            if (edits)
                edits->placeSaved(place);
        };
        // If the factory returns null the slot stays empty, and the next refresh asks it again.
        if (QWidget *card = unlistedFactory(m_lead, placeSaved, nullptr)) {
            m_unlisted = spaced(card, kUnlistedAbove, this);
            m_unlisted->setObjectName(QStringLiteral("unlisted_case_%1").arg(generation));
            m_blocksLayout->insertWidget(0, m_unlisted);
        }
    }

    const auto &recoveryFactory = lead_case_blocks::recoverySectionFactory();
    if (!lead_overview::showsRecoverySection(m_lead)) {
        drop(m_recovery);
    } else if (!m_recovery && !recoveryFactory) {
        m_recovery = spaced(unavailableBlock(QStringLiteral("Recovery of shares case")),
                            kRecoveryAbove, this);
        m_recovery->setObjectName(QStringLiteral("recovery_case_%1").arg(generation));
        // Appended at the end, so it stays below the unlisted block.
        m_blocksLayout->addWidget(m_recovery);
    } else if (!m_recovery) {
        QPointer<LeadFactEdits> edits(m_edits);
        // Guards the refresh callback in the same way, as the section may outlive this widget's
        // interest in it through pending work.
        QPointer<LeadOverview> self(this);
        lead_case_blocks::RecoveryCallbacks callbacks;
        callbacks.refresh = [self] {
            if (self)
                emit self->activityLogged();
        };
        callbacks.placeSaved = [edits](const LeadPlace &place) {
            if (edits)
                edits->placeSaved(place);
        };
        callbacks.emailReported = [edits](const QString &email) {
            if (edits)
                edits->emailReported(email);
        };
        // The section awaits the status change it asked for.
        callbacks.quotePending = [edits]() -> QCoro::Task<> {
            return edits ? edits->quotePending() : lead_overview_noop();
        };
        callbacks.quoteShared = [edits]() -> QCoro::Task<> {
            return edits ? edits->quoteShared() : lead_overview_noop();
        };
        // The callbacks are complete before the section is built, so it can use them from its
        // first moment; a null section leaves the slot open for the next refresh.
        if (QWidget *section = recoveryFactory(m_lead, callbacks, nullptr)) {
            m_recovery = spaced(section, kRecoveryAbove, this);
            m_recovery->setObjectName(QStringLiteral("recovery_case_%1").arg(generation));
            m_blocksLayout->addWidget(m_recovery);
        }
    }
}
